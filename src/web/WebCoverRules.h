#pragma once

#include "tags/AlbumTags.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QUrl>

// The small rules around a web cover search: the request, the keywords from tags or folder names, the download
// log, the network check. No search object is known here: the search uses these rules, not the other way round.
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

// The user's answer in the Cover Search dialog: search or not, and the keywords as left in the box.
struct UserAnswer {
    bool confirmed = false;
    QString keywords;
};

}  // namespace WebCoverRules
