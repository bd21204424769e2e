#include "web/WebSearchStart.h"

#include "web/AlbumCoverCache.h"
#include "web/sources/SearchMemory.h"

#include "settings/Schema.h"
#include "platform/AppContext.h"
#include "platform/AppState.h"
#include "platform/OrvError.h"
#include "platform/Platform.h"
#include "platform/PathUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace WebSearchStart {

using WebCoverRules::UserAnswer;

SearchMemory& searchMemory()
{
    static SearchMemory memory;
    return memory;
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

    // Without a song file there is no folder to save into (an empty folder would mean the working folder, and a
    // stream names none): the album's cover is searched by what the player tells and kept in the cache.
    const QString songFolder = PathUtils::folderOfPath(link.songPath);
    const bool hasFolder = QDir::isAbsolutePath(songFolder);
    const QString saveTo =
        hasFolder ? songFolder + WebCoverRules::kTargetName
                  : AlbumCoverCache::fileFor(AlbumCoverCache::defaultFolder(), link.playerArtist, link.playerAlbum);
    if (saveTo.isEmpty() || (!hasFolder && !QDir().mkpath(QFileInfo(saveTo).path())))
        return nullptr;
    // What the search memory knows the place by: the folder, or the album's file.
    const QString place = hasFolder ? songFolder : saveTo;
    if (searchRunsInto(context.state, saveTo))
        return nullptr;
    if (link.automatic && searchMemory().searchedRecently(place))
        return nullptr;
    bool confirmed = true;
    QString keywords;
    CoverSourceChain::Request sourceRequest;
    const QString songFile = link.playingFile ? link.playingFile() : link.songPath;
    const bool byFolder = hasFolder && Schema::raw(platform.settings, Schema::FolderName) == QLatin1String("1");
    AlbumTags tags;
    if (!byFolder) {
        tags = link.tags ? *link.tags : AlbumTags::read(songFile);
        // Without tags the keywords would be a lone space, which finds nothing: the player's metadata does.
        if (tags.leadArtist().trimmed().isEmpty() && tags.album.trimmed().isEmpty())
            tags = {link.playerArtist, {}, link.playerAlbum};
        keywords = tags.leadArtist() + QLatin1Char(' ') + tags.album;
        sourceRequest = {tags.leadArtist(), tags.album, {}, {tags.artist}};
    } else {
        keywords = WebCoverRules::keywordsFromFolder(songFolder);
        // The tags are not searched by here, but a found album must still be the song's artist's.
        try {
            tags = link.tags ? *link.tags : AlbumTags::read(songFile);
        } catch (const OrvError&) {
            tags = {};
        }
        sourceRequest.keywords = keywords;
    }
    // Words searched instead of artist and album (the folder's, or typed): the artists the song is known by.
    const QStringList knownArtists{tags.leadArtist(), tags.artist, link.playerArtist,
                                   WebCoverRules::artistFromFolder(songFolder)};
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
        QObject::connect(search, &WebCoverSearch::finished, search, [search, place](WebCoverSearch::Outcome end) {
            if (end == WebCoverSearch::Outcome::NoCover && search->someSourceAnswered())
                searchMemory().rememberNothingFound(place);
            else if (end == WebCoverSearch::Outcome::Saved)
                searchMemory().forget(place);
        });
    }
    context.state.webSearches.append(search);
    search->run();
    return search;
}

}  // namespace WebSearchStart
