#include "cover/PlayerArt.h"

#include "platform/RegularFile.h"

#include <QDir>
#include <QUrl>

namespace {

// "data:" and the media type with its parameters fit well within this; a longer head is no picture's.
constexpr qsizetype kMaxDataHead = 256;

bool startsWithScheme(QStringView text, QLatin1StringView scheme)
{
    return text.startsWith(scheme, Qt::CaseInsensitive);
}

}  // namespace

PlayerArt::Source PlayerArt::classify(const QString& artUrl)
{
    const QStringView text = QStringView(artUrl).trimmed();
    if (text.isEmpty())
        return {};
    if (startsWithScheme(text, QLatin1StringView("data:")))
        return {Kind::Data, text.toString()};
    if (startsWithScheme(text, QLatin1StringView("http://")) || startsWithScheme(text, QLatin1StringView("https://"))) {
        const QUrl url(text.toString(), QUrl::TolerantMode);
        if (!url.isValid() || url.host().isEmpty())
            return {};
        return {Kind::Web, url.toString(QUrl::FullyEncoded)};
    }
    if (startsWithScheme(text, QLatin1StringView("file:"))) {
        const QUrl url(text.toString(), QUrl::TolerantMode);
        const QString host = url.host();
        // A file on another machine is not ours to read; "localhost" is this one.
        if (!url.isValid() || (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0))
            return {};
        // The host is checked above; what is left is this machine's path, which under Windows starts with its
        // drive ("file:///C:/Music/a.jpg" is C:/Music/a.jpg, not /C:/Music/a.jpg).
        QUrl local = url;
        local.setHost(QString());
        const QString path = local.toLocalFile();
        if (!QDir::isAbsolutePath(path))
            return {};
        return {Kind::File, path};
    }
    // Some players hand over a bare path.
    if (text.startsWith(QLatin1Char('/')))
        return {Kind::File, text.toString()};
    return {};
}

QByteArray PlayerArt::readFile(const QString& path, qint64 maxBytes)
{
    return RegularFile::read(path, maxBytes);
}

QByteArray PlayerArt::decodeData(QStringView uri, qint64 maxBytes)
{
    if (!startsWithScheme(uri, QLatin1StringView("data:")) || maxBytes <= 0)
        return {};
    const qsizetype comma = uri.left(kMaxDataHead).indexOf(QLatin1Char(','));
    if (comma < 0)
        return {};
    // data:[<media type>][;<parameter>]*;base64,<payload>
    const QStringView head = uri.mid(5, comma - 5);
    const QList<QStringView> parts = head.split(QLatin1Char(';'));
    if (parts.size() < 2 || parts.last().trimmed().compare(QLatin1String("base64"), Qt::CaseInsensitive) != 0)
        return {};
    const QStringView type = parts.first().trimmed();
    if (!type.isEmpty() && !type.startsWith(QLatin1String("image/"), Qt::CaseInsensitive))
        return {};

    // Four characters carry three bytes; allow some line breaks and percent-escaped padding on top.
    const QStringView payload = uri.mid(comma + 1);
    const qint64 maxEncoded = (maxBytes + 2) / 3 * 4;
    if (payload.size() > maxEncoded + maxEncoded / 32 + 64)
        return {};
    QByteArray encoded = payload.toLatin1();
    if (encoded.contains('%'))
        encoded = QByteArray::fromPercentEncoding(encoded);
    encoded.removeIf([](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
    const auto options =
        (encoded.contains('-') || encoded.contains('_')) ? QByteArray::Base64UrlEncoding : QByteArray::Base64Encoding;
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(encoded, options | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty() || decoded.decoded.size() > maxBytes)
        return {};
    return decoded.decoded;
}
