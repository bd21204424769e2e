#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

// One album a web source found.
struct CoverCandidate {
    QString artist;  // as credited, joined with the credit's join phrases
    QString album;
    QUrl image;              // empty for MusicBrainz, whose image comes from the Cover Art Archive
    QString releaseGroupId;  // MusicBrainz only; always a lower-case MBID
    int score = -1;          // the service's own relevance (0-100) where it gives one
    bool compilation = false;
};

// What a reply said: the albums found (none is a valid answer), or why there are none.
struct SourceReply {
    enum class Status {
        Ok,            // a reply of the expected shape; candidates may be empty
        Malformed,     // not JSON
        OtherShape,    // JSON, but not the shape this service answers with
        ServiceError,  // the service's own error body
        Quota,         // Deezer's error code 4: too many requests
        TooLarge,      // longer than kMaxReplyBytes
    };
    Status status = Status::Malformed;
    QList<CoverCandidate> candidates;
    QString message;  // the service's error text, when it sent one

    bool ok() const { return status == Status::Ok; }
};

// The JSON replies of the web cover sources, turned into candidates. Pure: bytes in, values out; any input,
// however broken, gives a reply with a status.
namespace SourceReplies {

inline constexpr qsizetype kMaxReplyBytes = 2 * 1024 * 1024;
// A search asks for a few; a reply with more is cut, not refused.
inline constexpr qsizetype kMaxCandidates = 100;

// A release-group search: release-groups[] with id, title, artist-credit[] (name or artist.name, then
// joinphrase), score and secondary-types ("Compilation"). The {error, help} envelope is a service error.
// Entries without a title or a well-formed id are passed over.
SourceReply musicBrainz(const QByteArray& json);

// A Cover Art Archive listing: one candidate whose image is the first front image's 1200 px thumbnail, else its
// "large" thumbnail, else the image itself. No front image: Ok without candidates.
SourceReply coverArtListing(const QByteArray& json);

// An album search: data[] with title, artist.name, cover_xl (record_type "compile" marks a compilation). Entries
// of another type (the track search's) are passed over. {error: {code, message}} in a 200 is a service error,
// or Quota for code 4.
SourceReply deezer(const QByteArray& json);

// An album search: results[] with collectionName, artistName and artworkUrl100 made 1200 px. Records whose
// wrapperType is not "collection" are passed over.
SourceReply iTunes(const QByteArray& json);

// ".../100x100bb.jpg" becomes ".../1200x1200bb.jpg"; a URL of another form stays as it is.
QUrl iTunesArtwork(const QString& artworkUrl100);

}  // namespace SourceReplies
