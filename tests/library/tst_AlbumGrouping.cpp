// The songs of one folder grouped into albums: by their tags, compilations and discs kept together, several albums
// apart, and a guess from the folder's names when there are no tags.
#include "library/AlbumGrouping.h"

#include "TestRegistry.h"

#include <QtTest>

namespace {

// "file|artist|album|album artist|year" per song.
QList<AlbumGrouping::Song> songsOf(const QStringList& rows, const QString& folder)
{
    // Each row becomes one song whose path is the folder plus the first column; QStringList::value
    // answers an empty string for a missing column, so a row like "4.mp3||||" is a song with no
    // tags at all.
    QList<AlbumGrouping::Song> songs;
    for (const QString& row : rows) {
        const QStringList f = row.split(QLatin1Char('|'));
        // The tag columns go in as 1, 3, 2, 4, that is artist, album artist, album, year, so the
        // row's album and album-artist columns trade places on the way in.
        songs.append({folder + QLatin1Char('/') + f.value(0), {f.value(1), f.value(3), f.value(2), f.value(4)}});
    }
    return songs;
}

// "artist / album / year / songs [guessed]" per album.
QStringList described(const QList<LibraryAlbum>& albums)
{
    QStringList out;
    // A guessed album of two songs with no year reads "Daft Punk / Discovery /  / 2 guessed": the
    // empty year leaves two spaces between the slashes, and %5 stays empty for albums taken from
    // tags.
    for (const LibraryAlbum& album : albums)
        out.append(QStringLiteral("%1 / %2 / %3 / %4%5")
                       .arg(album.artist, album.album, album.year)
                       .arg(album.songs.size())
                       .arg(album.fromFolder ? QStringLiteral(" guessed") : QString()));
    return out;
}

}  // namespace

class AlbumGroupingTest : public QObject {
    Q_OBJECT
private slots:
    void groups_data();
    void groups();
    void compilationKeepsItsTrackArtists();
};

void AlbumGroupingTest::groups_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("songs");
    QTest::addColumn<QStringList>("albums");

    // Most rows use this folder; its parent and its own name are what the untagged rows guess
    // artist and album from.
    const QString album = QStringLiteral("/music/Daft Punk/Discovery");
    QTest::newRow("one tagged album") << album
                                      << QStringList{"01.mp3|Daft Punk|Discovery||2001", "02.mp3|Daft Punk|Discovery||"}
                                      << QStringList{"Daft Punk / Discovery / 2001 / 2"};
    // The album artist tag names the album even though the first song credits another artist, and
    // no year on any song leaves the year column empty.
    QTest::newRow("album artist before the track's")
        << album
        << QStringList{"01.mp3|Daft Punk feat. Romanthony|Discovery|Daft Punk|",
                       "02.mp3|Daft Punk|Discovery|Daft Punk|"}
        << QStringList{"Daft Punk / Discovery /  / 2"};
    // Titles that differ only in case or a trailing "(CD n)" join one album, which keeps the first
    // song's spelling.
    QTest::newRow("case and disc notes are one album")
        << album << QStringList{"a.mp3|X|Album (CD 1)||", "b.mp3|X|album (CD 2)||", "c.mp3|X|Album||"}
        << QStringList{"X / Album (CD 1) /  / 3"};
    // Differing track artists with no album artist make a compilation credited to "Various
    // Artists".
    QTest::newRow("compilation without album artist")
        << album << QStringList{"1.mp3|A|Hits||", "2.mp3|B|Hits||", "3.mp3|C|Hits||"}
        << QStringList{"Various Artists / Hits /  / 3"};
    // One takes its year from its only dated song; its undated song does not clear it.
    QTest::newRow("several albums in one folder")
        << album << QStringList{"1.mp3|A|One||1990", "2.mp3|B|Two||", "3.mp3|A|One||"}
        << QStringList{"A / One / 1990 / 2", "B / Two /  / 1"};
    QTest::newRow("same title, other album artists")
        << album << QStringList{"1.mp3|A|Greatest Hits|A|", "2.mp3|B|Greatest Hits|B|"}
        << QStringList{"A / Greatest Hits /  / 1", "B / Greatest Hits /  / 1"};
    // A song with no tags goes to the album with the most songs, One, bringing it to three.
    QTest::newRow("untagged song joins the largest album")
        << album << QStringList{"1.mp3|A|One||", "2.mp3|A|One||", "3.mp3|B|Two||", "4.mp3||||"}
        << QStringList{"A / One /  / 3", "B / Two /  / 1"};
    // With no tags at all, the parent folder gives the artist and the folder the album, and the
    // album is marked guessed.
    QTest::newRow("no tags: album under its artist's folder")
        << album << QStringList{"1.mp3||||", "2.mp3||||"} << QStringList{"Daft Punk / Discovery /  / 2 guessed"};
    // A folder named "Artist - Album" is split at the dash, and the bracketed "[FLAC]" is dropped
    // from the album.
    QTest::newRow("no tags: artist - album folder")
        << QStringLiteral("/music/Daft Punk - Discovery [FLAC]") << QStringList{"1.mp3||||"}
        << QStringList{"Daft Punk / Discovery /  / 1 guessed"};
    // A leading "1998 - " in the folder name is not taken as part of the album, and no year is
    // guessed from it.
    QTest::newRow("no tags: year before the album")
        << QStringLiteral("/music/Air/1998 - Moon Safari") << QStringList{"1.mp3||||"}
        << QStringList{"Air / Moon Safari /  / 1 guessed"};
    // When the parent folder is the library root /music, no artist is guessed.
    QTest::newRow("no tags right under the library: no artist")
        << QStringLiteral("/music/Discovery") << QStringList{"1.mp3||||"} << QStringList{" / Discovery /  / 1 guessed"};
    // A tagged album without artist is not guessed from the folder: the artist stays empty and no
    // guessed mark appears.
    QTest::newRow("album without artist keeps its album")
        << album << QStringList{"1.mp3||Discovery||"} << QStringList{" / Discovery /  / 1"};
    QTest::newRow("no songs") << album << QStringList{} << QStringList{};
}

void AlbumGroupingTest::groups()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, songs);
    QFETCH(QStringList, albums);
    const QList<LibraryAlbum> grouped = AlbumGrouping::group(folder, QStringLiteral("/music"), songsOf(songs, folder));
    QCOMPARE(described(grouped), albums);
    // Each album keeps the folder it was found in and lists its songs in sorted order.
    for (const LibraryAlbum& one : grouped) {
        QCOMPARE(one.folder, folder);
        QVERIFY(std::is_sorted(one.songs.cbegin(), one.songs.cend()));
    }
}

// The artists a compilation's tracks name are the ones a found album may be credited to.
void AlbumGroupingTest::compilationKeepsItsTrackArtists()
{
    const QString folder = QStringLiteral("/music/Hits");
    const QList<LibraryAlbum> albums = AlbumGrouping::group(
        folder, QStringLiteral("/music"),
        songsOf({"1.mp3|Daft Punk|Discovery|Daft Punk|", "2.mp3|Daft Punk feat. Romanthony|Discovery|Daft Punk|",
                 "3.mp3|DAFT PUNK|Discovery|Daft Punk|"},
                folder));
    // "DAFT PUNK" differs from the album artist only in case and is left out, while the featuring
    // credit is kept, so exactly one other artist remains.
    QCOMPARE(albums.size(), 1);
    QCOMPARE(albums.first().otherArtists, QStringList{QStringLiteral("Daft Punk feat. Romanthony")});
}

#include "tst_AlbumGrouping.moc"
ORVELLA_TEST(AlbumGroupingTest)
