#pragma once

#include "web/sources/SourceClock.h"

#include <QHash>
#include <QString>

// Album folders whose automatic web search found nothing lately, so that the next song of the same album does
// not search again: a twelve-song album without a cover anywhere costs one search, not twelve. Kept in a small
// file (written whole or not at all); a missing or damaged file is an empty memory. The user's own searches
// (double click, tray) ask nobody here.
class SearchMemory {
public:
    static constexpr qint64 kForgetAfterMs = 24 * 60 * 60 * 1000;
    // The oldest entries give way beyond this many folders.
    static constexpr int kMaxFolders = 2000;

    // Reads the file once; a later remember() writes it again.
    explicit SearchMemory(QString filePath = defaultPath(), SourceClock clock = SourceClocks::wall());

    // $XDG_CACHE_HOME/Orvella/web-search-misses.json (~/.cache/... when the variable is not set).
    static QString defaultPath();

    // True when an automatic search for this folder found nothing less than kForgetAfterMs ago.
    bool searchedRecently(const QString& folder) const;
    // Notes a search that found nothing; answers false when the file could not be written (the note holds for
    // this run all the same).
    bool rememberNothingFound(const QString& folder);
    // A cover was found after all (or the user asked for a search): the folder is searched again next time.
    bool forget(const QString& folder);

private:
    void load();
    bool save();
    void dropStale();

    QString m_filePath;
    SourceClock m_clock;
    QHash<QString, qint64> m_misses;  // folder -> when its search found nothing (ms since the epoch)
};
