#include "player/mpris/CmusStatus.h"

#include <QList>

namespace CmusStatus {

namespace {

QString textAfter(const QByteArray& line, qsizetype at)
{
    return QString::fromUtf8(line.mid(at)).trimmed();
}

}  // namespace

Status parse(const QByteArray& output)
{
    Status status;
    const QList<QByteArray> lines = output.split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith("status "))
            status.status = textAfter(line, 7);
        else if (line.startsWith("file /"))  // a stream is "stream http://…", which names no file
            status.file = line.mid(5);
        else if (line.startsWith("duration ")) {
            bool ok = false;
            const int seconds = line.mid(9).trimmed().toInt(&ok);
            status.durationSeconds = ok && seconds >= 0 ? seconds : -1;
        } else if (line.startsWith("tag title "))
            status.title = textAfter(line, 10);
        else if (line.startsWith("tag artist "))
            status.artist = textAfter(line, 11);
        else if (line.startsWith("tag album "))
            status.album = textAfter(line, 10);
    }
    return status;
}

bool describes(const Status& status, const MprisRules::TrackMeta& meta)
{
    if (status.status.isEmpty() || status.file.isEmpty())
        return false;
    // cmus gives its MPRIS length in whole seconds; an unknown one (0, or -1 from cmus) compares as unknown.
    const int64_t metaSeconds = meta.lengthUs / 1'000'000;
    const int64_t statusSeconds = status.durationSeconds > 0 ? status.durationSeconds : 0;
    return status.title == meta.title && status.artist == meta.artists.value(0) && status.album == meta.album &&
           statusSeconds == metaSeconds;
}

QString fileUrlOf(const QByteArray& nativePath)
{
    if (!nativePath.startsWith('/'))
        return {};
    return QStringLiteral("file://") + QString::fromLatin1(nativePath.toPercentEncoding("/"));
}

}  // namespace CmusStatus
