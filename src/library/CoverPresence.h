#pragma once

#include "library/LibraryAlbum.h"

#include <QString>

class ISettingsStore;

// Whether an album shows a cover already, by the rules the cover window uses: its folder's picture ("folder.jpg" or
// the user's own name with "Scan" "Pattern", else any picture of the folder), else the picture inside its first song
// when "EmbeddedCover" is on. An album that has one is left alone.
class CoverPresence {
public:
    struct Rules {
        QString scan;      // "Pattern", or anything else for any picture
        QString altCover;  // the user's own cover file name
        bool embedded = true;

        static Rules fromStore(const ISettingsStore& store);
    };

    explicit CoverPresence(Rules rules)
        : m_rules(std::move(rules))
    {
    }

    // What serves as the album's cover ("folder.jpg", "embedded picture"), empty when nothing does. Raises OrvError
    // when the folder cannot be listed.
    QString coverOf(const LibraryAlbum& album) const;

private:
    Rules m_rules;
};
