/*
 * Keeps running counts of settled albums and turns them into console output through
 * FetchProgressText. The calls come in order: reading during the scan, begin once with the scanned
 * entries, started and settled for each album, and end last. On a terminal, m_barShown records
 * whether the current line holds a bar that must be cleared with a carriage return and clear-line
 * before anything else is printed.
 */
#include "library/FetchConsole.h"

#include "platform/ConsoleOutput.h"

#include <QDir>

#include <cstdio>

namespace {

// Before any album has been asked: MusicBrainz's pace, and a little for the picture.
constexpr qint64 kFirstGuessMs = 1500;

void complain(const QString& folder, const QString& reason)
{
    std::fprintf(stderr, "orvella: %s: %s\n", qUtf8Printable(QDir::toNativeSeparators(folder)), qUtf8Printable(reason));
}

}  // namespace

FetchConsole::FetchConsole(bool dryRun)
    : m_dryRun(dryRun)
    , m_terminal(ConsoleOutput::isTerminal())
{
}

void FetchConsole::reading(int folders, int songs)
{
    // At most one redraw per 100 ms, since the scan may report every song; when output is not a
    // terminal nothing is printed.
    if (!m_terminal || (m_lastReading.isValid() && m_lastReading.elapsed() < 100))
        return;
    m_lastReading.start();
    std::printf("\r\033[KReading the library: %d folders, %d songs", folders, songs);
    std::fflush(stdout);
    m_barShown = true;
}

void FetchConsole::count(const AlbumOutcome& outcome)
{
    switch (outcome.kind) {
    case AlbumOutcome::Kind::Found:
        ++m_counts.found;
        break;
    case AlbumOutcome::Kind::NotFound:
        ++m_counts.notFound;
        break;
    case AlbumOutcome::Kind::Skipped:
        ++m_counts.skipped;
        break;
    case AlbumOutcome::Kind::Error:
        ++m_counts.errors;
        break;
    case AlbumOutcome::Kind::Pending:
        // Pending is not settled, so it leaves done unchanged.
        return;
    }
    ++m_counts.done;
}

void FetchConsole::begin(const QList<LibraryScan::Entry>& entries, bool musicBrainzAsked)
{
    m_musicBrainz = musicBrainzAsked;
    // total counts every entry; done then counts those whose outcome the scan already set.
    m_counts = {0, int(entries.size()), 0, 0, 0, 0};
    for (const LibraryScan::Entry& entry : entries) {
        count(entry.outcome);
        if (entry.outcome.kind == AlbumOutcome::Kind::Error)
            complain(entry.album.folder, entry.outcome.reason);
    }
    writeLine(FetchProgressText::estimate(m_counts.total - m_counts.done, m_counts.done, musicBrainzAsked, m_dryRun));
}

void FetchConsole::started(const LibraryScan::Entry& entry, qint64 askedMs, int asked)
{
    // Time per album is the mean of the albums asked so far, or a guess before any, halved without
    // MusicBrainz: 3 asked in 4500 ms gives 1500 ms, and 10 albums left make 15 s.
    const qint64 perAlbum = asked > 0 ? askedMs / asked : (m_musicBrainz ? kFirstGuessMs : kFirstGuessMs / 2);
    redraw(FetchProgressText::albumName(entry.album), (m_counts.total - m_counts.done) * perAlbum / 1000);
}

void FetchConsole::settled(const LibraryScan::Entry& entry)
{
    count(entry.outcome);
    writeLine(FetchProgressText::plainLine(m_counts, entry.album, entry.outcome, m_dryRun));
    if (entry.outcome.kind == AlbumOutcome::Kind::Error)
        complain(entry.album.folder, entry.outcome.reason);
}

void FetchConsole::end(qint64 seconds, bool stopped)
{
    if (m_terminal && m_barShown)
        std::printf("\r\033[K");
    m_barShown = false;
    std::printf("%s\n", qUtf8Printable(FetchProgressText::summary(m_counts, seconds, m_dryRun, stopped)));
    std::fflush(stdout);
}

void FetchConsole::redraw(const QString& current, qint64 secondsLeft)
{
    if (!m_terminal)
        return;
    const QString bar = FetchProgressText::progressBar(m_counts, current, secondsLeft, ConsoleOutput::columns());
    std::printf("\r\033[K%s", qUtf8Printable(bar));
    std::fflush(stdout);
    m_barShown = true;
}

void FetchConsole::writeLine(const QString& line)
{
    if (m_terminal && m_barShown)
        std::printf("\r\033[K");
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
    if (m_terminal) {
        m_barShown = false;
        // After each written line the bar is drawn again with no album name and with -1, which
        // leaves out the time left.
        redraw({}, -1);
    }
}
