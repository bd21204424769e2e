// Whether a found album is the song's album: the normalising rules, the table of real-looking pairs that fixed
// the similarity threshold (with the known traps), and the rule for keywords the user typed.
#include "web/sources/AlbumMatch.h"

#include "TestRegistry.h"

#include <QtTest>

class SourceAlbumMatchTest : public QObject {
    Q_OBJECT
private slots:
    void normalise_data();
    void normalise();
    void pairs_data();
    void pairs();
    void betterMatchesScoreHigher();
    void hugeTextIsCut();
    void keywords_data();
    void keywords();
};

// The rows pin down the rules: lower case; accents dropped; ø, æ and ß spelled out as o, ae and
// ss; full-width forms and ligatures folded. Apostrophes, straight or curly, vanish inside words,
// while other punctuation splits them ("m.A.A.d" gives "m a a d"). "the", "and" and "&" are
// dropped unless nothing else would be left. Edition notes are removed, whether bracketed or after
// a dash.
void SourceAlbumMatchTest::normalise_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normalised");
    QTest::newRow("marks and case") << QStringLiteral("Björk – Homogenic") << QStringLiteral("bjork homogenic");
    QTest::newRow("letters without decomposition")
        << QStringLiteral("Røyksopp Ærø Straße") << QStringLiteral("royksopp aero strasse");
    QTest::newRow("compatibility forms") << QStringLiteral("Ｆｉｎｅ ﬁne") << QStringLiteral("fine fine");
    QTest::newRow("apostrophes dropped, punctuation splits")
        << QStringLiteral("Sgt. Pepper’s Lonely-Hearts") << QStringLiteral("sgt peppers lonely hearts");
    // Both "the"s and the "&" go, leaving the two remaining words.
    QTest::newRow("the and and dropped") << QStringLiteral("The Mamas & the Papas") << QStringLiteral("mamas papas");
    // Dropping "the" here would leave an empty title, so both words stay.
    QTest::newRow("nothing but the") << QStringLiteral("The The") << QStringLiteral("the the");
    QTest::newRow("bracketed deluxe") << QStringLiteral("Nevermind (Super Deluxe Edition)")
                                      << QStringLiteral("nevermind");
    QTest::newRow("bracketed remaster with year")
        << QStringLiteral("Abbey Road [2019 Remaster]") << QStringLiteral("abbey road");
    QTest::newRow("trailing remastered with year")
        << QStringLiteral("Rumours - Remastered 2004") << QStringLiteral("rumours");
    QTest::newRow("trailing deluxe edition") << QStringLiteral("Lover Deluxe Edition") << QStringLiteral("lover");
    // "Disc 2" goes as a note, and the leading "The" goes as well.
    QTest::newRow("disc and cd") << QStringLiteral("The Wall (Disc 2)") << QStringLiteral("wall");
    // A disc number stuck to "CD" is still a note.
    QTest::newRow("cd glued") << QStringLiteral("Mellon Collie CD1") << QStringLiteral("mellon collie");
    QTest::newRow("explicit") << QStringLiteral("good kid, m.A.A.d city [Explicit]")
                              << QStringLiteral("good kid m a a d city");
    // Several notes in a row, in brackets and after a dash, are all removed.
    QTest::newRow("several notes") << QStringLiteral("Nevermind (Remastered) [Explicit] - Deluxe")
                                   << QStringLiteral("nevermind");
    QTest::newRow("store suffix") << QStringLiteral("Cinta Yang Diam - Single") << QStringLiteral("cinta yang diam");
    // A bracket that is no edition note keeps its words and loses only the brackets; the
    // apostrophe in "What's" vanishes and "the" is dropped.
    QTest::newRow("other brackets stay") << QStringLiteral("(What's the Story) Morning Glory?")
                                         << QStringLiteral("whats story morning glory");
    // Removing the note would leave nothing, so the note is kept as the title.
    QTest::newRow("a title that is only a note stays") << QStringLiteral("Deluxe") << QStringLiteral("deluxe");
    QTest::newRow("anniversary") << QStringLiteral("Nevermind (20th Anniversary Edition)")
                                 << QStringLiteral("nevermind");
    QTest::newRow("trailing anniversary") << QStringLiteral("Rumours - 35th Anniversary") << QStringLiteral("rumours");
    QTest::newRow("expanded and reissue")
        << QStringLiteral("Tapestry [Expanded] (2008 Reissue)") << QStringLiteral("tapestry");
    // Text made only of punctuation keeps it, so such a title is not emptied.
    QTest::newRow("punctuation alone stays") << QStringLiteral("÷") << QStringLiteral("÷");
    // The spaces between the marks are dropped and the marks joined up.
    QTest::newRow("punctuation alone, spaces dropped") << QStringLiteral(" ! ! ! ") << QStringLiteral("!!!");
    QTest::newRow("empty") << QString() << QString();
}

void SourceAlbumMatchTest::normalise()
{
    QFETCH(QString, text);
    QFETCH(QString, normalised);
    QCOMPARE(AlbumMatch::normalise(text), normalised);
}

// The table behind kSimilarity. The near misses that must stay apart sit between 0.75 and 0.84 ("Blue"/"Blues",
// "Music"/"Musica"), the typos that must pass at 0.86 and above; numbers and the various-artists rule catch
// what a ratio alone would let through ("Led Zeppelin II"/"III" is 0.93).
void SourceAlbumMatchTest::pairs_data()
{
    // compilation says whether the found album is marked as a compilation; accepted is the
    // expected verdict.
    QTest::addColumn<QString>("wantArtist");
    QTest::addColumn<QString>("wantAlbum");
    QTest::addColumn<QString>("gotArtist");
    QTest::addColumn<QString>("gotAlbum");
    QTest::addColumn<bool>("compilation");
    QTest::addColumn<bool>("accepted");

    // The lambda takes ok before compilation so most rows can leave compilation at false, but it
    // streams compilation first to match the column order.
    auto row = [](const char* name, const char* wa, const char* wl, const char* ga, const char* gl, bool ok,
                  bool compilation = false) {
        QTest::newRow(name) << QString::fromUtf8(wa) << QString::fromUtf8(wl) << QString::fromUtf8(ga)
                            << QString::fromUtf8(gl) << compilation << ok;
    };
    // Agree
    row("identical", "Daft Punk", "Discovery", "Daft Punk", "Discovery", true);
    row("case and marks", "Bjork", "Post", "Björk", "Post", true);
    row("marks the other way", "Björk", "Homogenic", "Bjork", "HOMOGENIC", true);
    // The slash between the letters joins them, so "AC/DC", "ACDC" and "AC-DC" all compare equal.
    row("AC/DC as ACDC", "AC/DC", "Back in Black", "ACDC", "Back In Black", true);
    row("AC/DC as AC-DC", "AC-DC", "Highway to Hell", "AC/DC", "Highway To Hell", true);
    row("leading the", "Beatles", "Revolver", "The Beatles", "Revolver", true);
    row("ampersand and and", "Simon and Garfunkel", "Bookends", "Simon & Garfunkel", "Bookends", true);
    row("apostrophes", "Guns N Roses", "Appetite for Destruction", "Guns N' Roses", "Appetite For Destruction", true);
    row("remaster on the found side", "Fleetwood Mac", "Rumours", "Fleetwood Mac", "Rumours (2004 Remaster)", true);
    row("deluxe on the song side", "Lorde", "Melodrama (Deluxe)", "Lorde", "Melodrama", true);
    row("disc in the tag", "Pink Floyd", "The Wall CD 1", "Pink Floyd", "The Wall", true);
    row("explicit", "Kendrick Lamar", "DAMN.", "Kendrick Lamar", "DAMN. [Explicit]", true);
    row("iTunes single", "Difki Khalif & Ariel NOAH", "Cinta Yang Diam", "Difki Khalif & Ariel NOAH",
        "Cinta Yang Diam - Single", true);
    // An artist written "Last, First" is matched against "First Last".
    row("name turned round", "Ellington, Duke", "Blues in Orbit", "Duke Ellington", "Blues In Orbit", true);
    row("typo in a long name (0.89)", "Metalica", "Master of Puppets", "Metallica", "Master of Puppets", true);
    row("swapped letters (0.88)", "Led Zeppelin", "Physical Grafitti", "Led Zeppelin", "Physical Graffiti", true);
    // Both sides say various artists and the found album is a compilation, so the title alone must
    // match, odd symbols and all.
    row("various artists with itself", "Various Artists", "Chiptunes = WIN \\m|♥|m/", "Various Artists",
        "Chiptunes = WIN \\m|♥|m/", true, true);
    // With the compilation flag, a song tagged "VA" accepts a found album under any artist name;
    // row 427 below is the same pair without the flag, and is refused.
    row("various artists with a compilation", "VA", "Pure Moods", "Enigma", "Pure Moods", true, true);
    row("the band The The", "The The", "Soul Mining", "The The", "Soul Mining", true);
    // Stay apart
    row("You is not You Should Know", "Alanis Morissette", "You", "Alanis Morissette", "You Should Know", false);
    row("other album of the same artist", "Daft Punk", "Discovery", "Daft Punk", "Homework", false);
    // The long soundtrack subtitle is no edition note, so the titles stay too far apart.
    row("same artist, soundtrack edition", "Daft Punk", "TRON: Legacy", "Daft Punk",
        "TRON: Legacy - The Complete Edition (Original Motion Picture Soundtrack)", false);
    // A volume number differs, and the ratio alone would let the pair pass.
    row("next volume", "Led Zeppelin", "Led Zeppelin II", "Led Zeppelin", "Led Zeppelin III", false);
    // A numbered title against an unnumbered one is refused as well.
    row("volume against none", "Led Zeppelin", "Led Zeppelin", "Led Zeppelin", "Led Zeppelin IV", false);
    row("numbered volume", "Kill Bill", "Vol. 1", "Kill Bill", "Vol. 2", false);
    row("one letter in a short name (0.8)", "Joni Mitchell", "Blue", "Joni Mitchell", "Blues", false);
    row("one letter in a short name (0.83)", "Madonna", "Music", "Madonna", "Musica", false);
    row("same album, other artist", "Daft Punk", "Discovery", "Electric Light Orchestra", "Discovery", false);
    row("various artists is not one artist", "Various Artists", "Pure Moods", "Enigma", "Pure Moods", false);
    // A single artist on the song side refuses a compilation found under Various Artists.
    row("one artist is not various artists", "Enigma", "MCMXC a.D.", "Various Artists", "MCMXC a.D.", false, true);
    // An empty artist or an empty album in the tag is never accepted, even when the other field
    // matches exactly.
    row("no artist in the tag", "", "Discovery", "Daft Punk", "Discovery", false);
    row("no album in the tag", "Daft Punk", "", "Daft Punk", "Discovery", false);
    row("other punctuation", "!!!", "???", "!!!", "!?!", false);
    // How songs are tagged: guests in the credit, the band beside its leader, edition notes, punctuation
    row("feat. in the song's credit", "Daft Punk feat. Pharrell Williams", "Random Access Memories", "Daft Punk",
        "Random Access Memories", true);
    row("ft. in the found credit", "Eminem", "Recovery", "Eminem ft. Rihanna", "Recovery", true);
    row("slash between the song's artists", "Daft Punk/Pharrell Williams", "Random Access Memories", "Daft Punk",
        "Random Access Memories", true);
    // A band credited beside its leader still matches the leader alone, from either side.
    row("the band on the found side", "Bob Marley", "Exodus", "Bob Marley & The Wailers", "Exodus", true);
    row("the band on the song side", "Bob Marley & The Wailers", "Exodus", "Bob Marley", "Exodus (Deluxe Edition)",
        true);
    // The guest cut from the song's credit cannot stand in for the main artist.
    row("a guest is not the album's artist", "Daft Punk feat. Pharrell Williams", "Get Lucky", "Pharrell Williams",
        "Get Lucky", false);
    // Unlike "Daft Punk/Pharrell Williams", "AC/DC" is one name: the slash does not split it into
    // a main artist "AC".
    row("AC/DC is one name", "AC/DC", "Powerage", "AC", "Powerage", false);
    row("anniversary edition", "Nirvana", "Nevermind", "Nirvana", "Nevermind (20th Anniversary Edition)", true);
    // "÷" is kept as a title, so the deluxe edition matches it, while "x" and "Divide" do not.
    row("division sign", "Ed Sheeran", "÷", "Ed Sheeran", "÷ (Deluxe)", true);
    row("division sign is not multiply", "Ed Sheeran", "÷", "Ed Sheeran", "x", false);
    row("division sign is not every album", "Ed Sheeran", "÷", "Ed Sheeran", "Divide", false);
    // An artist name made of punctuation still has to match as it stands; any other name is
    // refused.
    row("band of exclamation marks", "!!!", "Myth Takes", "!!!", "Myth Takes", true);
    row("exclamation marks are not any band", "!!!", "Myth Takes", "Chk Chk Chk", "Myth Takes", false);
}

void SourceAlbumMatchTest::pairs()
{
    QFETCH(QString, wantArtist);
    QFETCH(QString, wantAlbum);
    QFETCH(QString, gotArtist);
    QFETCH(QString, gotAlbum);
    QFETCH(bool, compilation);
    QFETCH(bool, accepted);
    QCOMPARE(AlbumMatch::accepts(wantArtist, wantAlbum, gotArtist, gotAlbum, compilation), accepted);
}

// score gives the strength of an accepted match and -1.0 for a refused one. Words in a different
// order score below an exact match, and a one-letter typo in the artist scores lower still, though
// still at or above kSimilarity.
void SourceAlbumMatchTest::betterMatchesScoreHigher()
{
    const QString artist = QStringLiteral("Metallica");
    const double exact = AlbumMatch::score(artist, QStringLiteral("Load"), artist, QStringLiteral("Load"));
    const double reordered = AlbumMatch::score(artist, QStringLiteral("Load Re"), artist, QStringLiteral("Re Load"));
    const double typo =
        AlbumMatch::score(QStringLiteral("Metalica"), QStringLiteral("Load"), artist, QStringLiteral("Load"));
    QVERIFY(exact > reordered);
    QVERIFY(reordered > typo);
    QVERIFY(typo >= AlbumMatch::kSimilarity);
    // "Load" against "Reload" is refused outright, so the score is -1.0, not a low ratio.
    QCOMPARE(AlbumMatch::score(artist, QStringLiteral("Load"), artist, QStringLiteral("Reload")), -1.0);
}

// A reply may hold a megabyte-long "title" of spaces and brackets: only its start is looked at.
void SourceAlbumMatchTest::hugeTextIsCut()
{
    // "Discovery", then 1024 * 1024 = 1048576 spaces, then an unclosed "(x" at the very end.
    const QString huge = QStringLiteral("Discovery") + QString(1024 * 1024, QLatin1Char(' ')) + QStringLiteral("(x");
    QCOMPARE(AlbumMatch::normalise(huge), QStringLiteral("discovery"));
    // The cut-down title still matches the album, as if the padding were not there.
    QVERIFY(AlbumMatch::accepts(QStringLiteral("Daft Punk"), QStringLiteral("Discovery"), QStringLiteral("Daft Punk"),
                                huge));
    // The same text used as typed keywords still needs "discovery" in the found album, and
    // "Homework" has no such word.
    QVERIFY(!AlbumMatch::containsKeywords(huge, QStringLiteral("Daft Punk"), QStringLiteral("Homework")));
}

// Every typed word must appear as a whole word, in any order, in the normalised found artist and
// album; "the" may be left out, and "ACDC" matches "AC/DC". A typed edition word must be present
// too, and typing nothing accepts nothing.
void SourceAlbumMatchTest::keywords_data()
{
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<QString>("gotArtist");
    QTest::addColumn<QString>("gotAlbum");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("known");  // artists known from the tags or the folder's parent
    QTest::newRow("all words, any order") << QStringLiteral("discovery daft punk") << QStringLiteral("Daft Punk")
                                          << QStringLiteral("Discovery") << true << QStringList{};
    QTest::newRow("a word missing") << QStringLiteral("Daft Punk Homework") << QStringLiteral("Daft Punk")
                                    << QStringLiteral("Discovery") << false << QStringList{};
    QTest::newRow("typed edition word must be there")
        << QStringLiteral("Nirvana Nevermind Deluxe") << QStringLiteral("Nirvana") << QStringLiteral("Nevermind")
        << false << QStringList{};
    QTest::newRow("typed edition word found") << QStringLiteral("Nirvana Nevermind Deluxe") << QStringLiteral("Nirvana")
                                              << QStringLiteral("Nevermind (Deluxe Edition)") << true << QStringList{};
    QTest::newRow("whole words only") << QStringLiteral("You") << QStringLiteral("Alanis Morissette")
                                      << QStringLiteral("Youth") << false << QStringList{};
    QTest::newRow("marks and punctuation") << QStringLiteral("bjork homogenic") << QStringLiteral("Björk")
                                           << QStringLiteral("Homogénic!") << true << QStringList{};
    QTest::newRow("joined neighbours") << QStringLiteral("ACDC Powerage") << QStringLiteral("AC/DC")
                                       << QStringLiteral("Powerage") << true << QStringList{};
    QTest::newRow("the is not needed") << QStringLiteral("The Beatles Help") << QStringLiteral("Beatles")
                                       << QStringLiteral("Help!") << true << QStringList{};
    QTest::newRow("nothing typed") << QStringLiteral(" - ") << QStringLiteral("Daft Punk")
                                   << QStringLiteral("Discovery") << false << QStringList{};
    // Without the artist in the words, the found album's artist must be the one known
    const QStringList queen{QStringLiteral("Queen")};
    // The words hold no artist, so the found artist must be one of the known ones: ABBA is not
    // Queen.
    QTest::newRow("another artist's greatest hits") << QStringLiteral("Greatest Hits") << QStringLiteral("ABBA")
                                                    << QStringLiteral("Greatest Hits") << false << queen;
    QTest::newRow("the known artist's greatest hits") << QStringLiteral("Greatest Hits") << QStringLiteral("Queen")
                                                      << QStringLiteral("Greatest Hits") << true << queen;
    // Keywords without an artist are refused when no artist is known.
    QTest::newRow("no artist known") << QStringLiteral("Gold") << QStringLiteral("ABBA") << QStringLiteral("Gold")
                                     << false << QStringList{};
    // A known list holding "Music" does not vouch for Pearl Jam.
    QTest::newRow("a folder of folders is no artist")
        << QStringLiteral("Live") << QStringLiteral("Pearl Jam") << QStringLiteral("Live") << false
        << QStringList{QStringLiteral("Music")};
    // A known credit with a guest still counts, through its main artist.
    QTest::newRow("known by the album's main credit")
        << QStringLiteral("Random Access Memories") << QStringLiteral("Daft Punk")
        << QStringLiteral("Random Access Memories") << true
        << QStringList{QStringLiteral("Daft Punk feat. Pharrell Williams")};
    // Volume numbers must agree here too: the typed 2 refuses a found 3, even though the other
    // found words are ignored.
    QTest::newRow("the next volume") << QStringLiteral("Volume 2") << QStringLiteral("Kill Bill")
                                     << QStringLiteral("Volume 3 (Disc 2)") << false
                                     << QStringList{QStringLiteral("Kill Bill")};
    QTest::newRow("the same volume") << QStringLiteral("Volume 2") << QStringLiteral("Kill Bill")
                                     << QStringLiteral("Volume 2") << true << QStringList{QStringLiteral("Kill Bill")};
    // The typed words name no volume, so a found album numbered IV is refused.
    QTest::newRow("a volume against none") << QStringLiteral("Led Zeppelin") << QStringLiteral("Led Zeppelin")
                                           << QStringLiteral("Led Zeppelin IV") << false << QStringList{};
}

void SourceAlbumMatchTest::keywords()
{
    QFETCH(QString, keywords);
    QFETCH(QString, gotArtist);
    QFETCH(QString, gotAlbum);
    QFETCH(bool, accepted);
    QFETCH(QStringList, known);
    QCOMPARE(AlbumMatch::containsKeywords(keywords, gotArtist, gotAlbum, known), accepted);
}

ORVELLA_TEST(SourceAlbumMatchTest)
#include "tst_SourceAlbumMatch.moc"
