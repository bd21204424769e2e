/*
 * Maps numeric genre codes to names through a fixed table indexed by code. genreName checks the
 * range before indexing, so any code outside the table, negative or too large, gives an empty
 * string rather than reading past it.
 */
#include "tags/GenreTable.h"

#include <array>

namespace GenreTable {

namespace {

// Indexed by code; the spaced separators are this program's own spellings. Code 123 is left without a name.
constexpr std::array<const char*, kCodeCount> kNames = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro - Techno", "Ambient", "Trip Hop", "Vocal",
    "Jazz - Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip", "Gospel",
    "Noise", "Alt.Rock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop", "Instrumental Rock",
    "Ethnic", "Gothic", "Darkwave", "Techno - Industrial", "Electronic", "Pop / Folk", "Eurodance", "Dream",
    "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40", "Christian Rap", "Pop / Funk", "Jungle",
    "Native American", "Cabaret", "New Wave", "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo - fi", "Tribal",
    "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock 'n'Roll", "Hard Rock", "Folk", "Folk / Rock",
    "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival", "Celtic", "Bluegrass", "Avantgarde",
    "Gothic Rock", "Progressive Rock", "Psychedelic Rock", "Symphonic Rock", "Slow Rock", "Big Band", "Chorus",
    "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony",
    "Booty Bass", "Primus", "Pr0n Groove", "Satire", "Slow Jam", "Club", "Tango", "Samba", "Folklore", "Ballad",
    "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet", "Punk Rock", "Drum Solo", "", "Euro - House",
    "Dance Hall", "Goa", "Drum & Bass", "Club - House", "Hardcore", "Terror", "Indie", "BritPop", "Afro-Punk",
    "Polsk Punk", "Beat", "Christian Gangsta Rap", "Heavy Metal", "Black Metal", "Crossover",
    "Contemporary Christian", "Christian Rock", "Merengue", "Salsa", "Thrash Metal", "Anime", "JPop", "Synthpop",
};

}  // namespace

// Code 17 gives "Rock" and code 0 "Blues"; code 123 gives an empty string, the same answer as an
// out-of-range code, so a caller cannot tell the two apart.
QString genreName(int genre)
{
    // kCodeCount bounds both this check and the table's declared size.
    if (genre < 0 || genre >= kCodeCount)
        return {};
    // The cast to size_t comes only after the check above has ruled out negatives; Latin-1
    // decoding reads each name byte for byte.
    return QString::fromLatin1(kNames[static_cast<std::size_t>(genre)]);
}

}  // namespace GenreTable
