#pragma once

#include <QString>
#include <QStringList>

// Whether an album a web source found is the album a song belongs to. Pure text rules, no I/O.
//
// Both sides are normalised alike, then compared. Equal after normalising, or equal as a set of words
// ("Ellington, Duke" against "Duke Ellington"), is a match. Otherwise the letters and digits with the spaces
// taken out must be at least kSimilarity alike (Levenshtein ratio) and carry the same numbers, so a typo in a
// long title passes while "You" never matches "You Should Know" and "Led Zeppelin II" never "Led Zeppelin III".
namespace AlbumMatch {

// One edit in seven characters: "Metalica" passes, "Blue" against "Blues" does not.
inline constexpr double kSimilarity = 0.85;

// NFKD without combining marks, case-folded, a few letters that do not decompose spelled out (ø, æ, ß, …),
// bracketed or trailing edition notes removed ("(Deluxe Edition)", "- Remastered 2011", "[Explicit]",
// "CD 2", iTunes' " - Single" and " - EP"), apostrophes dropped, other punctuation turned into spaces, the
// standalone words "the" and "and" (and "&") dropped unless nothing else is left. Words are separated by one space.
QString normalise(const QString& text);

// The words of the normalised text.
QStringList words(const QString& text);

// Levenshtein ratio of two texts, 1 - distance / longer length; 1 for two empty texts.
double similarity(const QString& a, const QString& b);

// True when two names (artists, or albums) agree by the rules above. Empty after normalising never agrees.
bool sameName(const QString& want, const QString& got);

// "Various Artists" and its short windows.
bool isVariousArtists(const QString& artist);

// The song's artist and album against a found one; both must agree. A song credited to various artists matches
// only a found album credited so too or marked as a compilation, and a found album credited to various artists
// never stands for one artist's album. An empty artist or album on either side never matches.
bool accepts(const QString& wantArtist, const QString& wantAlbum, const QString& gotArtist, const QString& gotAlbum,
             bool gotCompilation = false);

// How good an accepted match is, for choosing among several: 2 equal after normalising, 1 the same words,
// otherwise the lower of the two similarities; -1 when not accepted.
double score(const QString& wantArtist, const QString& wantAlbum, const QString& gotArtist, const QString& gotAlbum,
             bool gotCompilation = false);

// The rule for keywords the user typed: every word of them (normalised) appears among the words of the found
// artist and album together, edition notes kept there so a typed "Deluxe" can be found. Two neighbouring
// found words joined also count as one ("ACDC" in "AC/DC"). No words typed never matches.
bool containsKeywords(const QString& keywords, const QString& gotArtist, const QString& gotAlbum,
                      const QStringList& knownArtists = {});

}  // namespace AlbumMatch
