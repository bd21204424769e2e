#pragma once

#include "cover/WebCoverSearch.h"
#include "tags/AlbumTags.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

struct AppContext;
class SearchMemory;
class QWidget;

// Starting a web cover search, and the small rules around it: the request, the keywords, the download log.
namespace WebCoverRules {

inline const QString kTargetName = QStringLiteral("folder.jpg");
inline const QString kLogFileName = QStringLiteral("ORV-Log.txt");
inline const QString kAcceptQuestion = QStringLiteral("Accept current cover?");

// The ItemSearch request. The keywords and the subscription key are percent-encoded, so no tag text can add
// or change a query parameter. Answers an invalid URL when the service URL is not plain http or https.
QUrl requestUrl(const QString& serviceUrl, const QString& subscriptionId, const QString& keywords);

// The song's album artist (else its artist) and album, apart, as AlbumTags reads them (MP3: the ID3v2 tag,
// else both empty the ID3v1 tag; FLAC, Ogg, MP4 by TagLib). Raises what AlbumTags raises (a file that cannot
// be opened, or is no regular file).
struct ArtistAlbum {
    QString artist;
    QString album;
};
ArtistAlbum artistAlbumFromTags(const QString& songFile);
// Artist, a space, album, as artistAlbumFromTags() reads them.
QString keywordsFromTags(const QString& songFile);
// The name of the song's own folder (the folder given with or without its trailing separator), without what
// names no album: a year before it or between artist and album ("2003 - Elephant"), and bracketed notes of a
// year or of the files' format ("[FLAC]", "(24bit-96kHz)"). A name that is nothing but a year stays.
QString keywordsFromFolder(const QString& songFolder);
// The name of the folder above the song's, cleaned alike: the artist, in a library sorted by artist.
QString artistFromFolder(const QString& songFolder);

// One line of ORV-Log.txt: the quoted local short date and long time (the date alone at midnight), " - ",
// the saved file's path, then CR LF.
QString downloadLogLine(const QDateTime& when, const QString& savedFile, const QLocale& locale = QLocale::system());
// Appends one line, creating the file when missing; raises OrvError when the file cannot be written.
void appendDownloadLog(const QString& logFile, const QString& line);

// True unless the system's network information says the machine is disconnected (no backend: online).
bool isOnline();

// The user's answer in the Cover Search dialog: search or not, and the keywords as left in the box.
struct UserAnswer {
    bool confirmed = false;
    QString keywords;
};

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
    // Keeps the window's copies of the keywords and the target file up to date.
    std::function<void(const QString& queryString, const QString& saveTo)> publish;
    WebCoverSearch::CoverHooks hooks;
    QWidget* window = nullptr;  // owns the search and the Cover Search dialog
    // With "Prompt" "1": asks the user about the keywords; nothing when the dialog went away unanswered.
    std::function<std::optional<UserAnswer>(const QString& keywords)> askUser;
    // Started by a song change rather than by the user: a folder whose search found nothing lately is not
    // searched again.
    bool automatic = false;
};

// Starts one search: target "folder.jpg" in the song's folder, keywords from the tags or the folder's
// name, the Cover Search dialog when "Prompt" is "1", then run. The live sources get the tags' artist and
// album apart, or the keywords when they came from the folder's name or the user edited them. Answers the
// running search (it deletes itself when it ends), or null when none was started (also when no song is known,
// or an automatic search finds the folder searched in vain lately). Raises what the tag readers raise.
WebCoverSearch* startWebSearch(AppContext& context, const CoverWindowLink& link);

// The folders whose automatic search found nothing lately, shared by the whole run.
SearchMemory& searchMemory();

}  // namespace WebCoverRules
