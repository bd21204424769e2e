#include "player/mpris/CmusStatus.h"

#include <QList>

#include <optional>

namespace CmusStatus {

namespace {

// cmus writes a backslash as two and a line break as backslash-n, and nothing else escaped. Anything else
// after a backslash, or one ending the line, is not cmus's writing: no guess at what it meant.
std::optional<QByteArray> unescaped(const QByteArray& text)
{
    QByteArray plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != '\\') {
            plain += text.at(i);
            continue;
        }
        if (++i == text.size())
            return std::nullopt;
        if (text.at(i) == '\\')
            plain += '\\';
        else if (text.at(i) == 'n')
            plain += '\n';
        else
            return std::nullopt;
    }
    return plain;
}

}  // namespace

Status parse(const QByteArray& output)
{
    Status status;
    const QList<QByteArray> lines = output.split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype space = line.indexOf(' ');
        const QByteArray field = line.left(space);
        // A stream is "stream http://…", which names no file; "set" lines are cmus's options.
        if (space < 0 || (field != "status" && field != "file" && field != "duration" && field != "tag"))
            continue;
        // Spaces and carriage returns at either end belong to the value: cmus's MPRIS tells them too.
        const std::optional<QByteArray> value = unescaped(line.mid(space + 1));
        if (!value)
            return {};
        if (field == "status")
            status.status = QString::fromUtf8(*value);
        else if (field == "file")
            status.file = value->startsWith('/') ? *value : QByteArray();
        else if (field == "duration") {
            bool ok = false;
            const int seconds = value->toInt(&ok);
            status.durationSeconds = ok && seconds >= 0 ? seconds : -1;
        } else if (value->startsWith("title "))
            status.title = QString::fromUtf8(value->mid(6));
        else if (value->startsWith("artist "))
            status.artist = QString::fromUtf8(value->mid(7));
        else if (value->startsWith("album "))
            status.album = QString::fromUtf8(value->mid(6));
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
