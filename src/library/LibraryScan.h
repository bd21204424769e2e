#pragma once

#include "library/AlbumOutcome.h"
#include "library/CoverPresence.h"
#include "library/LibraryAlbum.h"

#include <QList>
#include <QString>

#include <functional>

// Finds the albums of a library that want a cover: walks the folders, reads the songs' tags, groups them into albums
// and settles at once every album that needs no web source (it has a cover, shares its folder with another album,
// has no names to search by, was searched in vain lately, or its folder cannot be written). The rest stay pending.
class LibraryScan {
public:
    struct Entry {
        LibraryAlbum album;
        AlbumOutcome outcome;
    };
    struct Options {
        CoverPresence::Rules presence;
        // True when the folder's search found nothing lately (the search memory); empty: never.
        std::function<bool(const QString& folder)> searchedRecently;
    };

    explicit LibraryScan(Options options);

    // Adds the albums of `root` and below. `stopped` is asked between folders; `progress` hears of each folder.
    void scan(const QString& root, const std::function<bool()>& stopped = {},
              const std::function<void(int folders, int songs)>& progress = {});

    const QList<Entry>& entries() const { return m_entries; }
    QList<Entry>& entries() { return m_entries; }
    int songs() const { return m_songs; }
    int folders() const { return m_folders; }

private:
    void judge(Entry& entry, int albumsInFolder) const;

    Options m_options;
    CoverPresence m_presence;
    QList<Entry> m_entries;
    int m_songs = 0;
    int m_folders = 0;
};
