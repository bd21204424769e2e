/*
 * Builds the ItemSearch request URL, derives search keywords from a song's tags or folder names,
 * and writes download log lines. Folder names are cleaned by two expressions, bracketed notes
 * first and then a leading or middle year, falling back to the raw name when nothing is left. Log
 * lines use the locale's short date and its long time form without the zone, and are appended as
 * UTF-8.
 */
#include "web/WebCoverRules.h"

#include "web/DownloadPolicy.h"
#include "platform/OrvError.h"
#include "platform/PathUtils.h"
#include "tags/AlbumTags.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace WebCoverRules {

namespace {

QByteArray encoded(const QString& text)
{
    return QUrl::toPercentEncoding(text);
}

// The locale's long time form without the time zone the C++ locale data adds to it.
QString longTimeFormat(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        // 't' outside quotes is the zone field: "HH:mm:ss t" keeps "HH:mm:ss " and simplified()
        // drops the trailing space; a quoted 't' is literal text and stays.
        if (!quoted && c == QLatin1Char('t'))
            continue;
        kept += c;
    }
    return kept.simplified();
}

}  // namespace

QUrl requestUrl(const QString& serviceUrl, const QString& subscriptionId, const QString& keywords)
{
    QString base = serviceUrl.trimmed();
    // Trailing slashes go so the appended "/onca/xml" never gives a double slash.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl service(base, QUrl::StrictMode);
    // A query or fragment on the base would end up before the appended path, so such a service
    // answers an empty URL.
    if (!DownloadPolicy::isFetchable(service) || service.hasQuery() || service.hasFragment())
        return {};
    const QByteArray url = service.toEncoded() +
                           "/onca/xml?Service=AWSECommerceService&SubscriptionId=" + encoded(subscriptionId) +
                           "&Operation=ItemSearch&Keywords=" + encoded(keywords) +
                           "&SearchIndex=Music&ResponseGroup=Small,Images&&ItemPage=1";
    return QUrl::fromEncoded(url, QUrl::StrictMode);
}

ArtistAlbum artistAlbumFromTags(const QString& songFile)
{
    const AlbumTags tags = AlbumTags::read(songFile);
    return {tags.leadArtist(), tags.album};
}

QString keywordsFromTags(const QString& songFile)
{
    const ArtistAlbum found = artistAlbumFromTags(songFile);
    return found.artist + QLatin1Char(' ') + found.album;
}

namespace {

// The folder's path without its trailing separator, and where its own name begins.
// A bracketed note that names no album: a year, or the files' format, bit depth, sample rate, bit rate, medium.
const QRegularExpression& folderNote()
{
    // Matches a whole bracketed group of listed tokens, numbers and separators: "Elephant [FLAC
    // 24bit]" becomes "Elephant"; a bracket holding any other word is kept.
    static const QRegularExpression re(
        QStringLiteral(
            R"(\s*[\(\[\{]\s*(((19|20)\d\d|flac|mp3|aac|ogg|opus|alac|m4a|wav|ape|wv|dsd|sacd|web|vinyl|lp|cd|)"
            R"(lossless|hi-?res|v0|v2|vbr|cbr|\d+\s*(bit|khz|kbps|k)|\d+(\.\d+)?|[-,;/ ])+)\s*[\)\]\}])"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// A year before the name ("2003 - ", "(2003) ", "[2003] ") or between artist and album (" - 2003 - ").
const QRegularExpression& folderYear()
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\((19|20)\d\d\)|\[(19|20)\d\d\]|(19|20)\d\d\s*[-–—_.])\s*(?=\S)|)"
                       R"((?<=\s)[-–—]\s+(19|20)\d\d\s+(?=[-–—]\s))"));
    return re;
}

QString albumOfFolderName(const QString& name)
{
    QString cleaned = name;
    cleaned.remove(folderNote());
    // Notes go first, so "(2003)" is already removed as a note; the year expression then only
    // meets bare years.
    cleaned.remove(folderYear());
    cleaned = cleaned.simplified();
    // "1999" is an album too.
    return cleaned.isEmpty() ? name : cleaned;
}

}  // namespace

QString keywordsFromFolder(const QString& songFolder)
{
    const QString folder = PathUtils::stripBackslash(songFolder);
    return albumOfFolderName(PathUtils::lastPartOf(folder));
}

QString artistFromFolder(const QString& songFolder)
{
    QString folder = PathUtils::stripBackslash(songFolder);
    // Cutting at the last separator leaves the parent folder's path; std::max keeps the length
    // from going below zero.
    folder.truncate(std::max<qsizetype>(PathUtils::lastSeparator(folder), 0));
    const QString parent = PathUtils::lastPartOf(folder);
    // A drive ("C:") names no artist.
    return parent.endsWith(QLatin1Char(':')) ? QString() : albumOfFolderName(parent);
}

QString downloadLogLine(const QDateTime& when, const QString& savedFile, const QLocale& locale)
{
    const QTime time = when.time();
    // Only the exact start of the day counts; a time of 00:00:01 is still written.
    const bool midnight = time.hour() == 0 && time.minute() == 0 && time.second() == 0;
    QString stamp = locale.toString(when.date(), QLocale::ShortFormat);
    if (!midnight)
        stamp += QLatin1Char(' ') + locale.toString(time, longTimeFormat(locale));
    // CR LF ends every line whatever the platform.
    return QLatin1Char('"') + stamp + QStringLiteral(" - ") + savedFile + QLatin1Char('"') + QStringLiteral("\r\n");
}

void appendDownloadLog(const QString& logFile, const QString& line)
{
    QFile file(logFile);
    const QByteArray bytes = line.toUtf8();
    // A short write counts as a failure just like a file that cannot be opened.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size())
        throw OrvError(75, QStringLiteral("Path/File access error: ") + logFile);
    file.close();
}

}  // namespace WebCoverRules
