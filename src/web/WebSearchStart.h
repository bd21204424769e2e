#pragma once

#include "web/WebCoverRules.h"
#include "web/WebCoverSearch.h"
#include "tags/AlbumTags.h"

#include <QString>

#include <functional>
#include <optional>

struct AppContext;
class SearchMemory;
class QWidget;

// Starts one web cover search for a song: where its picture goes, its keywords, the Cover Search dialog, the
// folders searched in vain lately.
namespace WebSearchStart {

// What a search needs from the cover window when it starts.
struct CoverWindowLink {
    QString songPath;  // the playing file's path as the window holds it
    // The album artist and album as the player tells them: the keywords when the song's tags give none
    // (formats the tag readers do not read, streams).
    QString playerArtist;
    QString playerAlbum;
    std::function<QString()> playingFile;  // the playing file read again for its tags; songPath when empty
    // The song's tags read already (off the interface thread): the song file is then not opened here.
    std::optional<AlbumTags> tags;
    // Told the keywords and the target file each time they are settled (before and after the dialog).
    std::function<void(const QString& queryString, const QString& saveTo)> publish;
    WebCoverSearch::CoverHooks hooks;
    QWidget* window = nullptr;  // owns the search and the Cover Search dialog
    // With "Prompt" "1": asks the user about the keywords; nothing when the dialog went away unanswered.
    std::function<std::optional<WebCoverRules::UserAnswer>(const QString& keywords)> askUser;
    // Started by a song change rather than by the user: a folder whose search found nothing lately is not
    // searched again.
    bool automatic = false;
};

// Starts one search: target "folder.jpg" in the song's folder (for a song without a folder, the album's
// file in the album cover cache, searched by the player's album artist and album), keywords from the tags or
// the folder's name, the Cover Search dialog when "Prompt" is "1", then run. The live sources get the tags' artist and
// album apart, or the keywords when they came from the folder's name or the user edited them. Answers the
// running search (it deletes itself when it ends), or null when none was started (also when no song is known,
// or an automatic search finds the folder searched in vain lately). Raises what the tag readers raise.
WebCoverSearch* startWebSearch(AppContext& context, const CoverWindowLink& link);

// The folders whose automatic search found nothing lately, shared by the whole run.
SearchMemory& searchMemory();

}  // namespace WebSearchStart
