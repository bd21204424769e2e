#pragma once

#include "library/FetchProgressText.h"
#include "library/LibraryScan.h"

#include <QElapsedTimer>
#include <QList>

// Tells a person (or a log) how a library fetch goes: on a terminal one line redrawn in place, with each album asked
// written above it; elsewhere one plain line per album asked. Problems go to standard error, naming the folder.
class FetchConsole {
public:
    explicit FetchConsole(bool dryRun);

    void reading(int folders, int songs);
    // Counts what the scan settled and says how long the rest will take.
    void begin(const QList<LibraryScan::Entry>& entries, bool musicBrainzAsked);
    void started(const LibraryScan::Entry& entry, qint64 askedMs, int asked);
    void settled(const LibraryScan::Entry& entry);
    void end(qint64 seconds, bool stopped);

private:
    void count(const AlbumOutcome& outcome);
    void redraw(const QString& current, qint64 secondsLeft);
    void writeLine(const QString& line);

    bool m_dryRun;
    bool m_terminal;
    bool m_barShown = false;
    bool m_musicBrainz = false;
    FetchProgressText::Counts m_counts;
    QElapsedTimer m_lastReading;
};
