/*
 * Builds every console line of a fetch from counts and album data, keeping no state of its own.
 * estimate opens the run, progressBar and plainLine report each album, and summary closes it, all
 * reusing duration, albumName and the counted and plural helpers.
 */
#include "library/FetchProgressText.h"

#include <QDir>
#include <QFileInfo>

namespace FetchProgressText {

namespace {

constexpr int kBarWidth = 20;

QString counted(const Counts& counts)
{
    QString text = QStringLiteral("found %1 · not found %2 · skipped %3")
                       .arg(counts.found)
                       .arg(counts.notFound)
                       .arg(counts.skipped);
    if (counts.errors > 0)
        text += QStringLiteral(" · errors %1").arg(counts.errors);
    return text;
}

QString plural(int count, const char* one, const char* many)
{
    // Only exactly one takes the singular, so 0 reads "0 albums".
    return QString::number(count) + QLatin1Char(' ') + QString::fromUtf8(count == 1 ? one : many);
}

}  // namespace

QString duration(qint64 seconds)
{
    // Negative seconds print as "0 s"; up to 89 s the exact figure is shown.
    if (seconds < 90)
        return QStringLiteral("%1 s").arg(qMax<qint64>(seconds, 0));
    // Minutes round to the nearest: 90 s gives 2 min, 149 s gives 2 min, 150 s gives 3 min.
    const qint64 minutes = (seconds + 30) / 60;
    if (minutes < 90)
        return QStringLiteral("%1 min").arg(minutes);
    // From 90 minutes on, hours and the minutes left over: 5400 s is 90 min, shown as "1 h 30
    // min".
    return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60);
}

QString albumName(const LibraryAlbum& album)
{
    // Without an album name only the folder's last part is shown; artist and year are ignored.
    if (album.album.isEmpty())
        return QFileInfo(album.folder).fileName();
    QString name = album.artist.isEmpty() ? album.album : album.artist + QStringLiteral(" – ") + album.album;
    if (!album.year.isEmpty())
        name += QStringLiteral(" (%1)").arg(album.year);
    return name;
}

QString estimate(int toAsk, int settled, bool musicBrainzAsked, bool dryRun)
{
    QString text = QStringLiteral("%1 to look up, %2 settled already")
                       .arg(plural(toAsk, "album", "albums"), QString::number(settled));
    if (toAsk == 0)
        return text + QLatin1Char('.');
    if (musicBrainzAsked)
        text += QStringLiteral(": about %1 for %2 at one MusicBrainz request a second")
                    .arg(duration(toAsk), plural(toAsk, "album", "albums"));
    if (dryRun)
        text += QStringLiteral(" (dry run: nothing is written)");
    return text + QLatin1Char('.');
}

QString progressBar(const Counts& counts, const QString& current, qint64 secondsLeft, int columns)
{
    // With nothing to do the bar is full; otherwise done scales to 20 cells, rounded down, so 7 of
    // 30 fills 4.
    const int filled = counts.total > 0 ? int(qint64(kBarWidth) * counts.done / counts.total) : kBarWidth;
    QString line = QLatin1Char('[') + QString(filled, QLatin1Char('#')) +
                   QString(kBarWidth - filled, QLatin1Char('.')) +
                   QStringLiteral("] %1/%2  ").arg(counts.done).arg(counts.total) + counted(counts);
    if (secondsLeft >= 0)
        line += QStringLiteral("  ~%1 left").arg(duration(secondsLeft));
    if (!current.isEmpty())
        line += QStringLiteral("  ") + current;
    // A line as wide as columns or wider is cut to columns − 2 characters plus an ellipsis; a
    // width of one or less leaves it whole.
    return columns > 1 && line.size() >= columns ? line.left(columns - 2) + QStringLiteral("…") : line;
}

QString plainLine(const Counts& counts, const LibraryAlbum& album, const AlbumOutcome& outcome, bool dryRun)
{
    QString line = QStringLiteral("%1/%2 ").arg(counts.done).arg(counts.total);
    const QString name = albumName(album);
    switch (outcome.kind) {
    case AlbumOutcome::Kind::Found:
        line += (dryRun ? QStringLiteral("would fetch ") : QStringLiteral("found ")) + name +
                QStringLiteral(" from %1 (%2×%3)")
                    .arg(outcome.source)
                    .arg(outcome.pictureSize.width())
                    .arg(outcome.pictureSize.height());
        if (dryRun)
            line += QStringLiteral(" into ") + QDir(album.folder).filePath(QStringLiteral("folder.jpg"));
        return line;
    case AlbumOutcome::Kind::NotFound:
        return line + QStringLiteral("not found ") + name + QStringLiteral(": ") + outcome.reason;
    case AlbumOutcome::Kind::Skipped:
        return line + QStringLiteral("skipped ") + name + QStringLiteral(": ") + outcome.reason;
    case AlbumOutcome::Kind::Error:
        // Errors name the folder, with native separators, instead of the album.
        return line + QStringLiteral("error ") + QDir::toNativeSeparators(album.folder) + QStringLiteral(": ") +
               outcome.reason;
    case AlbumOutcome::Kind::Pending:
        break;
    }
    return line + name;
}

QString summary(const Counts& counts, qint64 seconds, bool dryRun, bool stopped)
{
    // A stopped run says how many of the total were settled; a finished one gives the total alone.
    QString text = stopped ? QStringLiteral("Stopped after %1 of %2 albums").arg(counts.done).arg(counts.total)
                           : QStringLiteral("Done: %1").arg(plural(counts.total, "album", "albums"));
    text += QStringLiteral(" in %1: ").arg(duration(seconds)) + counted(counts);
    if (dryRun)
        text += QStringLiteral(" (dry run: nothing was written)");
    return text + QLatin1Char('.');
}

}  // namespace FetchProgressText
