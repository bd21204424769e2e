/*
 * Turns scanned entries into CSV text, a header and then one line per entry. It writes the text
 * through QSaveFile, so the file on disk is replaced only by a complete report.
 */
#include "library/FetchReport.h"

#include <QDir>
#include <QSaveFile>
#include <QStringList>

namespace FetchReport {

namespace {

QString field(const QString& text)
{
    // A field is quoted only when it holds a comma, a quote or a line break, and inner quotes are
    // doubled: a"b becomes "a""b".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

QString header()
{
    return QStringLiteral("folder,artist,album,outcome,source,picture size,reason");
}

QString line(const LibraryScan::Entry& entry)
{
    const AlbumOutcome& outcome = entry.outcome;
    const QString size =
        outcome.pictureSize.isValid()
            ? QStringLiteral("%1x%2").arg(outcome.pictureSize.width()).arg(outcome.pictureSize.height())
            : QString();
    // An entry still pending because the run stopped before reaching it is reported as skipped,
    // with its own reason.
    const QString kind =
        outcome.kind == AlbumOutcome::Kind::Pending ? QStringLiteral("skipped") : AlbumOutcome::kindName(outcome.kind);
    const QString reason =
        outcome.kind == AlbumOutcome::Kind::Pending ? QStringLiteral("stopped before its turn") : outcome.reason;
    const QStringList fields{QDir::toNativeSeparators(entry.album.folder),
                             entry.album.artist,
                             entry.album.album,
                             kind,
                             outcome.source,
                             size,
                             reason};
    QStringList quoted;
    for (const QString& text : fields)
        quoted.append(field(text));
    return quoted.join(QLatin1Char(','));
}

bool write(const QString& path, const QList<LibraryScan::Entry>& entries, QString* problem)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *problem = file.errorString();
        return false;
    }
    QByteArray text = header().toUtf8() + "\r\n";
    for (const LibraryScan::Entry& entry : entries)
        text += line(entry).toUtf8() + "\r\n";
    // A short write or a failed commit both fail; without a commit QSaveFile leaves any earlier
    // file at the path unchanged.
    if (file.write(text) != text.size() || !file.commit()) {
        *problem = file.errorString();
        return false;
    }
    return true;
}

}  // namespace FetchReport
