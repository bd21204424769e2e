#pragma once

#include <QString>
#include <QUrl>

// The request URLs of the web cover sources. Every value from a tag or the user is percent-encoded, so no
// text can add or change a query parameter or a path segment. Each answers an invalid URL when the base URL
// is not usable (isUsableBase).
namespace SourceRequests {

// How many results a search asks for: enough for the right album to be among them, few enough to stay small.
inline constexpr int kSearchLimit = 10;

// A plain http or https URL with a host, without a query or a fragment; trailing slashes are ignored.
bool isUsableBase(const QString& base);

// Backslash before each character Lucene's query syntax gives a meaning to, so a value stays one term.
QString luceneEscape(const QString& value);

// <base>/ws/2/release-group/?query=releasegroup:"<album>" AND artist:"<artist>"&fmt=json&limit=<limit>
QUrl musicBrainzSearch(const QString& base, const QString& artist, const QString& album, int limit = kSearchLimit);
// The user's keywords, each word searched in the title and the credited artist.
QUrl musicBrainzKeywordSearch(const QString& base, const QString& keywords, int limit = kSearchLimit);
// <base>/release-group/<mbid>/front-1200: the archive redirects to the front image's 1200 px thumbnail.
// An id that is not a lower-case MBID gives an invalid URL.
QUrl coverArtFront(const QString& base, const QString& releaseGroupId);
// <base>/release-group/<mbid>: the archive redirects to the JSON listing of the chosen release's images.
QUrl coverArtListing(const QString& base, const QString& releaseGroupId);
// <base>/search/album?q=artist:"<artist>" album:"<album>"&limit=<limit>
QUrl deezerSearch(const QString& base, const QString& artist, const QString& album, int limit = kSearchLimit);
QUrl deezerKeywordSearch(const QString& base, const QString& keywords, int limit = kSearchLimit);
// <base>/search?term=<term>&entity=album&limit=<limit>
QUrl iTunesSearch(const QString& base, const QString& term, int limit = kSearchLimit);

// True for the 36-character lower-case form of a MusicBrainz id.
bool isMbid(const QString& id);

}  // namespace SourceRequests
