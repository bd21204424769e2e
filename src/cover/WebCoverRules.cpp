#include "cover/WebCoverRules.h"

#include "cover/DownloadPolicy.h"
#include "cover/sources/SearchMemory.h"

#include "settings/Schema.h"
#include "platform/AppContext.h"
#include "platform/AppState.h"
#include "platform/OrvError.h"
#include "platform/Platform.h"
#include "platform/PathUtils.h"
#include "platform/ErrorLog.h"
#include "tags/AlbumTags.h"

#include <QDir>
#include <QFile>
#include <QNetworkInformation>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>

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
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl service(base, QUrl::StrictMode);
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

SearchMemory& searchMemory()
{
    static SearchMemory memory;
    return memory;
}

namespace {

// The folder's path without its trailing separator, and where its own name begins.
// A bracketed note that names no album: a year, or the files' format, bit depth, sample rate, bit rate, medium.
const QRegularExpression& folderNote()
{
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
    folder.truncate(std::max<qsizetype>(PathUtils::lastSeparator(folder), 0));
    const QString parent = PathUtils::lastPartOf(folder);
    // A drive ("C:") names no artist.
    return parent.endsWith(QLatin1Char(':')) ? QString() : albumOfFolderName(parent);
}

QString downloadLogLine(const QDateTime& when, const QString& savedFile, const QLocale& locale)
{
    const QTime time = when.time();
    const bool midnight = time.hour() == 0 && time.minute() == 0 && time.second() == 0;
    QString stamp = locale.toString(when.date(), QLocale::ShortFormat);
    if (!midnight)
        stamp += QLatin1Char(' ') + locale.toString(time, longTimeFormat(locale));
    return QLatin1Char('"') + stamp + QStringLiteral(" - ") + savedFile + QLatin1Char('"') + QStringLiteral("\r\n");
}

void appendDownloadLog(const QString& logFile, const QString& line)
{
    QFile file(logFile);
    const QByteArray bytes = line.toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size())
        throw OrvError(75, QStringLiteral("Path/File access error: ") + logFile);
    file.close();
}

bool isOnline()
{
    // Loading a backend talks to the system once; later calls only read its answer.
    static const bool loaded = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    const QNetworkInformation* info = loaded ? QNetworkInformation::instance() : nullptr;
    if (info == nullptr)
        return true;
    return info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

namespace {

// A search still running into that folder: a second one (a double click while the first waits, the next
// song of the same album) would save the same cover again as folder(1).jpg.
bool searchRunsInto(AppState& state, const QString& saveTo)
{
    state.webSearches.removeIf([](const QPointer<QObject>& search) { return search.isNull(); });
    return std::any_of(state.webSearches.cbegin(), state.webSearches.cend(), [&saveTo](const QPointer<QObject>& o) {
        const auto* search = qobject_cast<const WebCoverSearch*>(o.data());
        return search != nullptr && search->outcome() == WebCoverSearch::Outcome::Running && search->saveTo() == saveTo;
    });
}

}  // namespace

WebCoverSearch* startWebSearch(AppContext& context, const CoverWindowLink& link)
{
    const Platform& platform = context.platform;
    const bool hadWindow = link.window != nullptr;
    const QPointer<QWidget> window = link.window;

    // Without a song file there is no folder to save into: an empty folder would mean the working folder,
    // and a stream names none.
    const QString songFolder = PathUtils::folderOfPath(link.songPath);
    if (!QDir::isAbsolutePath(songFolder))
        return nullptr;
    const QString saveTo = songFolder + kTargetName;
    if (searchRunsInto(context.state, saveTo))
        return nullptr;
    if (link.automatic && searchMemory().searchedRecently(songFolder))
        return nullptr;
    bool confirmed = true;
    QString keywords;
    CoverSourceChain::Request sourceRequest;
    const QString songFile = link.playingFile ? link.playingFile() : link.songPath;
    const bool byFolder = Schema::raw(platform.settings, Schema::FolderName) == QLatin1String("1");
    AlbumTags tags;
    if (!byFolder) {
        tags = link.tags ? *link.tags : AlbumTags::read(songFile);
        // Without tags the keywords would be a lone space, which finds nothing: the player's metadata does.
        if (tags.leadArtist().trimmed().isEmpty() && tags.album.trimmed().isEmpty())
            tags = {link.playerArtist, {}, link.playerAlbum};
        keywords = tags.leadArtist() + QLatin1Char(' ') + tags.album;
        sourceRequest = {tags.leadArtist(), tags.album, {}, {tags.artist}};
    } else {
        keywords = keywordsFromFolder(songFolder);
        // The tags are not searched by here, but a found album must still be the song's artist's.
        try {
            tags = link.tags ? *link.tags : AlbumTags::read(songFile);
        } catch (const OrvError&) {
            tags = {};
        }
        sourceRequest.keywords = keywords;
    }
    // Words searched instead of artist and album (the folder's, or typed): the artists the song is known by.
    const QStringList knownArtists{tags.leadArtist(), tags.artist, link.playerArtist, artistFromFolder(songFolder)};
    if (link.publish)
        link.publish(keywords, saveTo);

    if (Schema::raw(platform.settings, Schema::Prompt) == QLatin1String("1")) {
        const std::optional<UserAnswer> answer = link.askUser ? link.askUser(keywords) : std::nullopt;
        if (!answer)
            return nullptr;
        confirmed = answer->confirmed;
        if (answer->keywords != keywords)
            sourceRequest = {{}, {}, answer->keywords, {}};
        keywords = answer->keywords;
        if (hadWindow && window == nullptr)
            return nullptr;
        if (link.publish)
            link.publish(keywords, saveTo);
    }
    if (!confirmed || keywords.isEmpty())
        return nullptr;

    if (!sourceRequest.keywords.isEmpty())
        sourceRequest.otherArtists = knownArtists;
    auto* search = new WebCoverSearch(platform, WebCoverSearch::Options::fromSettings(platform), link.hooks, keywords,
                                      saveTo, window);
    search->setSourceRequest(sourceRequest);
    QObject::connect(search, &WebCoverSearch::finished, search, &QObject::deleteLater);
    if (link.automatic) {
        // "Nothing" from the sources that answered is remembered; one that could not be reached is no answer,
        // or a dead host would have every song of a coverless album search again.
        QObject::connect(search, &WebCoverSearch::finished, search, [search, songFolder](WebCoverSearch::Outcome end) {
            if (end == WebCoverSearch::Outcome::NoCover && search->someSourceAnswered())
                searchMemory().rememberNothingFound(songFolder);
            else if (end == WebCoverSearch::Outcome::Saved)
                searchMemory().forget(songFolder);
        });
    }
    context.state.webSearches.append(search);
    search->run();
    return search;
}

}  // namespace WebCoverRules
