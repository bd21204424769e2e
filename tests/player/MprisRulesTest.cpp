/*
 * Checks the MPRIS rules used to follow a media player on the session bus. It covers building
 * captions from track metadata, reading metadata maps whatever their value types, turning file
 * URLs into paths, reading positions from track ids and program names from paths, and choosing
 * which bus player to follow. It also covers how PlayerStarts keeps news of players that start and
 * how CaptionSettler holds back passing captions. Most slots are data driven: each `_data` slot
 * adds rows that QtTest feeds one by one into the slot of the same name, through the small
 * builders in the anonymous namespace. The PlayerStarts and CaptionSettler slots are sequences
 * instead, where each call depends on the state the earlier calls left.
 */
#include "TestRegistry.h"

#include "player/PlayerControl.h"
#include "player/mpris/CaptionSettler.h"
#include "player/mpris/MprisRules.h"
#include "player/mpris/PlayerStarts.h"

#include <QtTest>

using MprisRules::BusPlayer;

// QTest columns and QFETCH can only carry types known to Qt's meta-type system, so the player list
// needs this declaration before any `_data` slot adds a column of it.
Q_DECLARE_METATYPE(std::vector<BusPlayer>)
using MprisRules::TrackMeta;

namespace {

// Sets only title, artists and url, so every other TrackMeta field keeps the value TrackMeta gives
// it by default; rows that need an album or art go through metaFromMap instead.
TrackMeta meta(const QString& title, const QStringList& artists, const QString& url)
{
    // Builds the track field by field so each test row names only the three fields it cares about.
    TrackMeta m;
    m.title = title;
    m.artists = artists;
    m.url = url;
    return m;
}

// Builds a BusPlayer in its member order: the full bus name (the MPRIS prefix plus the suffix),
// the owning connection, the playing state, and whether it started since the last choice. An empty
// optional means the state is not yet known, which the rows show choosePlayer may answer by asking
// for status.
BusPlayer player(const QString& suffix, const QString& owner, std::optional<bool> playing = std::nullopt,
                 bool started = false)
{
    // Prefixing here keeps every row short and means the expected results must carry the full
    // prefixed name.
    return {QStringLiteral("org.mpris.MediaPlayer2.") + suffix, owner, playing, started};
}

// A player that started playing since the last choice (the bus told of it); its state as far as it is known.
BusPlayer starter(const QString& suffix, const QString& owner, std::optional<bool> playing)
{
    return player(suffix, owner, playing, true);
}

// Turns choosePlayer's result into one string so a row compares a single column: the chosen bus
// name, or a phrase for each kind of request. The players first pass through distinctPlayers, so
// names sharing an owner reach choosePlayer as one player. A default FollowedPlayer stands for
// nothing followed yet.
QString choose(const std::vector<BusPlayer>& players, const QString& program,
               const MprisRules::FollowedPlayer& followed = {})
{
    // No row expects this text, so a Chosen result that leaves the out parameter unwritten fails
    // the comparison instead of passing by chance; the "none" rows show that choosePlayer writes
    // an empty name when nothing qualifies.
    QString chosen = QStringLiteral("unchanged");
    // The switch covers every Choice value without a default, so the compiler can warn if a new
    // one is added and left unhandled here.
    switch (MprisRules::choosePlayer(MprisRules::distinctPlayers(players), program, followed, chosen)) {
    case MprisRules::Choice::NeedStatus:
        return QStringLiteral("need status");
    case MprisRules::Choice::NeedFollowedStatus:
        return QStringLiteral("need the followed status");
    case MprisRules::Choice::Chosen:
        break;
    }
    return chosen;
}

}  // namespace

// QtTest runs each private slot as a test; a slot with a matching `_data` slot runs once per row,
// and the rows' names appear in failure reports.
class MprisRulesTest : public QObject {
    Q_OBJECT

private slots:
    // The position column is zero based and the caption shows it plus one, so position 2 yields
    // "3.". Several artists are joined by a comma and a space. With no tags, the decoded file name
    // stands in, and a stream's last path part does the same. With no title and no URL, the
    // caption is the bare "Winamp" without a number.
    void captionFromMetadata_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("artists");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("position");  // -1 unknown
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("songTitle");
        // Percent-encoded on purpose: the "no tags" row only passes if the file name is decoded,
        // giving "01 Song.mp3".
        const QString url = QStringLiteral("file:///music/M%C3%BCsik/01%20Song.mp3");
        QTest::newRow("artist and title")
            << "Title" << QStringList{"Artist"} << url << 2 << "3. Artist - Title - Winamp"
            << "Artist - Title";
        QTest::newRow("several artists") << "T" << QStringList{"A", "B"} << url << 0 << "1. A, B - T - Winamp"
                                         << "A, B - T";
        QTest::newRow("title alone") << "Title" << QStringList{} << url << 0 << "1. Title - Winamp"
                                     << "Title";
        QTest::newRow("no tags: file name") << "" << QStringList{} << url << 4 << "5. 01 Song.mp3 - Winamp"
                                            << "01 Song.mp3";
        QTest::newRow("nothing loaded") << "" << QStringList{} << "" << -1 << "Winamp"
                                        << "Winamp";
        // An unknown position still yields "1." when there is something to show. The artist's own
        // ". " checks that songTitleOf strips only the leading position, giving back "Mr. Big -
        // T".
        QTest::newRow("unknown position") << "T" << QStringList{"Mr. Big"} << url << -1 << "1. Mr. Big - T - Winamp"
                                          << "Mr. Big - T";
        // A URL that is not a file has no file name to decode, so its last path part, "live", is
        // used.
        QTest::newRow("stream without tags")
            << "" << QStringList{} << "http://radio.example/live" << 0 << "1. live - Winamp"
            << "live";
    }
    void captionFromMetadata()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, artists);
        QFETCH(QString, url);
        QFETCH(int, position);
        QFETCH(QString, caption);
        QFETCH(QString, songTitle);
        // The -1 that marks an unknown position in the table becomes an empty optional here, the
        // form captionFor takes.
        const QString built = MprisRules::captionFor(meta(title, artists, url),
                                                     position < 0 ? std::nullopt : std::optional<int>(position));
        QCOMPARE(built, caption);
        // The caption rules read the song back unchanged.
        QCOMPARE(QString::fromStdString(PlayerControl::songTitleOf(built.toStdString())), songTitle);
    }

    // metaFromMap drops values of the wrong type rather than converting them: an integer title, a
    // list as URL and a text length all end up empty or zero. A single string is accepted as a
    // one-item artist list. With no title and no URL, the track counts as empty despite its
    // artist, and its caption stays the bare "Winamp" even with a known position.
    void metadataOfWrongTypes()
    {
        QVariantMap map;
        map.insert(QStringLiteral("xesam:title"), 42);
        map.insert(QStringLiteral("xesam:artist"), QStringLiteral("Solo"));
        map.insert(QStringLiteral("xesam:url"), QStringList{"file:///a.mp3"});
        map.insert(QStringLiteral("mpris:length"), QStringLiteral("long"));
        const TrackMeta m = MprisRules::metaFromMap(map);
        QCOMPARE(m.title, QString());
        QCOMPARE(m.artists, QStringList{"Solo"});
        QCOMPARE(m.url, QString());
        QCOMPARE(m.lengthUs, int64_t(0));
        QVERIFY(MprisRules::isEmpty(m));
        QCOMPARE(MprisRules::captionFor(m, 0), QStringLiteral("Winamp"));

        // An empty map must also give an empty track rather than fail.
        const TrackMeta none = MprisRules::metaFromMap({});
        QVERIFY(MprisRules::isEmpty(none));

        // Values of the right type are cleaned: a newline in the title becomes a space and empty
        // artists are dropped, leaving only "Band".
        QVariantMap lines;
        lines.insert(QStringLiteral("xesam:title"), QStringLiteral("Two\nLines"));
        lines.insert(QStringLiteral("xesam:artist"), QStringList{"", "Band"});
        // The length is read in microseconds from a 64-bit integer, so 222,000,000 here is 222
        // seconds, or 3:42.
        lines.insert(QStringLiteral("mpris:length"), qlonglong(222'000'000));
        const TrackMeta clean = MprisRules::metaFromMap(lines);
        QCOMPARE(clean.title, QStringLiteral("Two Lines"));
        QCOMPARE(clean.artists, QStringList{"Band"});
        QCOMPARE(clean.lengthUs, int64_t(222'000'000));
    }

    // albumArtistOf takes the first album artist that is not blank, and falls back to the first
    // artist that is not blank. A single string counts as a one-item list. The " " entry shows
    // that blanks are skipped too, not only empty strings. The art URL is kept exactly as given,
    // even with percent escapes or a data URL. The album's newline becomes a space, and values of
    // the wrong type yield empty strings.
    void trackDetails_data()
    {
        QTest::addColumn<QVariantMap>("metadata");
        QTest::addColumn<QString>("artUrl");
        QTest::addColumn<QString>("album");
        QTest::addColumn<QString>("albumArtist");
        // The %20 is kept in the expected value as well, because artUrl is passed through without
        // decoding.
        const QString art = QStringLiteral("file:///tmp/cover%20art.png");
        QTest::newRow("all given") << QVariantMap{{"mpris:artUrl", art},
                                                  {"xesam:album", "Ålbum"},
                                                  {"xesam:albumArtist", QStringList{"Various", "Other"}},
                                                  {"xesam:artist", QStringList{"Ärtist"}}}
                                   << art << "Ålbum"
                                   << "Various";
        QTest::newRow("no album artist: the first artist")
            << QVariantMap{{"xesam:artist", QStringList{"", "A", "B"}}} << ""
            << ""
            << "A";
        QTest::newRow("empty album artists: the first artist")
            << QVariantMap{{"xesam:albumArtist", QStringList{"", " "}}, {"xesam:artist", QStringList{"A"}}} << ""
            << ""
            << "A";
        QTest::newRow("album artist as one text") << QVariantMap{{"xesam:albumArtist", "Solo"}} << ""
                                                  << ""
                                                  << "Solo";
        QTest::newRow("empty art URL") << QVariantMap{{"mpris:artUrl", ""}, {"xesam:album", "Two\nParts"}} << ""
                                       << "Two Parts"
                                       << "";
        QTest::newRow("data URL") << QVariantMap{{"mpris:artUrl", "data:image/png;base64,iVBORw0K"}}
                                  << "data:image/png;base64,iVBORw0K"
                                  << ""
                                  << "";
        // Each value has a type the reader refuses, so even the fallback to the artists finds
        // nothing and the album artist is empty.
        QTest::newRow("wrong types") << QVariantMap{{"mpris:artUrl", 5},
                                                    {"xesam:album", QStringList{"x"}},
                                                    {"xesam:albumArtist", 3},
                                                    {"xesam:artist", 4.5}}
                                     << ""
                                     << ""
                                     << "";
        QTest::newRow("nothing") << QVariantMap{} << ""
                                 << ""
                                 << "";
    }
    // QTEST fetches the named column and compares against it in one step, so the expected values
    // need no QFETCH.
    void trackDetails()
    {
        QFETCH(QVariantMap, metadata);
        // Builds the track from the whole map, so each row tests the reader and albumArtistOf
        // together.
        const TrackMeta m = MprisRules::metaFromMap(metadata);
        QTEST(m.artUrl, "artUrl");
        QTEST(m.album, "album");
        QTEST(MprisRules::albumArtistOf(m), "albumArtist");
    }

    // hasOnlyFileNameTitle is true when there are no artists and the title is either empty or the
    // URL's decoded file name. A real title makes it false, and so does any artist, even beside a
    // file-name title.
    void provisionalTitles()
    {
        const QString url = QStringLiteral("file:///m/01%20Song.mp3");
        QVERIFY(MprisRules::hasOnlyFileNameTitle(meta("01 Song.mp3", {}, url)));  // mpv before the tags
        QVERIFY(MprisRules::hasOnlyFileNameTitle(meta("", {}, url)));
        QVERIFY(!MprisRules::hasOnlyFileNameTitle(meta("Song", {}, url)));
        QVERIFY(!MprisRules::hasOnlyFileNameTitle(meta("01 Song.mp3", {"Artist"}, url)));
    }

    // A file URL is percent-decoded into a local path, and a host becomes a leading "//". A string
    // that is not a file URL comes back unchanged, escapes and all. An encoded %5C decodes to a
    // backslash that stays part of the name, and a bare backslash is kept as it is.
    void localPathFromUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("path");
        QTest::newRow("spaces and non-ASCII") << "file:///home/ann/M%C3%BCsik%20Ordner/01%20S%C3%B6ng.mp3"
                                              << "/home/ann/Müsik Ordner/01 Söng.mp3";
        QTest::newRow("unencoded") << "file:///music/a b.mp3"
                                   << "/music/a b.mp3";
        QTest::newRow("hash and percent") << "file:///m/%23%25%3F.mp3"
                                          << "/m/#%?.mp3";
        QTest::newRow("stream stays") << "http://radio.example/live%20one"
                                      << "http://radio.example/live%20one";
        QTest::newRow("plain path stays") << "/music/a.mp3"
                                          << "/music/a.mp3";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("a backslash in a folder") << "file:///music/AC%5CDC/01%20Hells%20Bells.mp3"
                                                 << "/music/AC\\DC/01 Hells Bells.mp3";
        QTest::newRow("a backslash left bare") << "file:///music/AC\\DC - Hells Bells.mp3"
                                               << "/music/AC\\DC - Hells Bells.mp3";
        QTest::newRow("a share") << "file://nas/music/x.mp3"
                                 << "//nas/music/x.mp3";
    }
    // Each row is checked twice: once as text, and for file URLs also as the file system's bytes.
    void localPathFromUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, path);
        QCOMPARE(MprisRules::localPathFromUrl(url), path);
        // Only file URLs are checked against nativePathFromUrl; the rows of nativePathFromUrl_data
        // show it returns empty bytes for anything else, which would not equal these paths.
        if (url.startsWith(QLatin1String("file:")))
            QCOMPARE(MprisRules::nativePathFromUrl(url), path.toUtf8());
    }

    // The file system's bytes, whether or not they are UTF-8.
    void nativePathFromUrl_data()
    {
        // Percent escapes decode to raw bytes with no text conversion, so a Latin-1 escape stays
        // one byte and UTF-8 escapes stay their two bytes. A decoded %2F becomes a real path
        // separator. A stream, or a plain path with no file scheme, gives empty bytes.
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("latin-1 folder") << "file:///music/Caf%E9/01.mp3" << QByteArray("/music/Caf\xe9/01.mp3");
        QTest::newRow("latin-1 name") << "file:///music/Caf%E9%20-%20Cr%E8me.mp3"
                                      << QByteArray("/music/Caf\xe9 - Cr\xe8me.mp3");
        QTest::newRow("utf-8") << "file:///music/Caf%C3%A9/01.mp3" << QByteArray("/music/Caf\xc3\xa9/01.mp3");
        QTest::newRow("an encoded slash stays a slash") << "file:///m/a%2Fb.mp3" << QByteArray("/m/a/b.mp3");
        QTest::newRow("stream") << "http://radio.example/Caf%E9" << QByteArray();
        QTest::newRow("plain path") << "/music/Caf\u00e9.mp3" << QByteArray();
    }
    void nativePathFromUrl()
    {
        QFETCH(QString, url);
        QFETCH(QByteArray, bytes);
        QCOMPARE(MprisRules::nativePathFromUrl(url), bytes);
    }

    // "/3" reads as position 3. An id whose end is not a non-negative number gives no position,
    // and so does an empty id; the test turns that into -1 through value_or.
    void positionFromTrackId_data()
    {
        QTest::addColumn<QString>("trackId");
        QTest::addColumn<int>("position");  // -1 none
        QTest::newRow("mpv") << "/3" << 3;
        QTest::newRow("no number") << "/org/mpris/MediaPlayer2/TrackList/NoTrack" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("negative") << "/-1" << -1;
    }
    void positionFromTrackId()
    {
        QFETCH(QString, trackId);
        QFETCH(int, position);
        QCOMPARE(MprisRules::positionFromTrackId(trackId).value_or(-1), position);
    }

    // The program name is the path's last part without its extension, in lower case: a Windows
    // path split on backslashes gives "WINAMP.EXE", then "winamp". A bare name passes unchanged,
    // and an empty path gives an empty name.
    void programName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("linux") << "/usr/bin/mpv"
                               << "mpv";
        QTest::newRow("windows") << "C:\\Program Files\\Winamp\\WINAMP.EXE"
                                 << "winamp";
        QTest::newRow("bare") << "audacious"
                              << "audacious";
        QTest::newRow("empty") << ""
                               << "";
    }
    void programName()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(MprisRules::programNameOf(path), name);
    }

    // Nothing followed yet: one that plays, the program's player breaking ties, never winning over one that plays.
    void playerChoice_data()
    {
        // The vector column relies on the meta-type declared at the top of the file.
        QTest::addColumn<std::vector<BusPlayer>>("players");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("chosen");
        // With no players there is nothing to choose, so the chosen name is written empty.
        QTest::newRow("none") << std::vector<BusPlayer>{} << "mpv"
                              << "";
        // The user's program is only a tie breaker: its paused player loses to any player that
        // plays.
        QTest::newRow("one playing wins over the program's paused one")
            << std::vector<BusPlayer>{player("audacious", ":1.4", true), player("mpv.instance77", ":1.9", false)}
            << "mpv"
            << "org.mpris.MediaPlayer2.audacious";
        QTest::newRow("one playing") << std::vector<BusPlayer>{player("audacious", ":1.4", false),
                                                               player("vlc", ":1.9", true)}
                                     << ""
                                     << "org.mpris.MediaPlayer2.vlc";
        QTest::newRow("two playing: the program's")
            << std::vector<BusPlayer>{player("audacious", ":1.4", true), player("mpv", ":1.9", true)} << "mpv"
            << "org.mpris.MediaPlayer2.mpv";
        // Neither playing player belongs to the program, so the tie goes to the first bus name in
        // sorted order, audacious, even though vlc is listed first.
        QTest::newRow("two playing: the first by name")
            << std::vector<BusPlayer>{player("vlc", ":1.9", true), player("audacious", ":1.4", true)} << "mpv"
            << "org.mpris.MediaPlayer2.audacious";
        QTest::newRow("none playing: the program's")
            << std::vector<BusPlayer>{player("audacious", ":1.4", false), player("vlc", ":1.9", false)} << "vlc"
            << "org.mpris.MediaPlayer2.vlc";
        QTest::newRow("none playing: the first by name")
            << std::vector<BusPlayer>{player("vlc", ":1.9", false), player("audacious", ":1.4", false)} << "winamp"
            << "org.mpris.MediaPlayer2.audacious";
        // With two players and one state unknown, nothing can be chosen until the status is asked
        // for.
        QTest::newRow("every state is asked")
            << std::vector<BusPlayer>{player("vlc", ":1.9", false), player("mpv", ":1.4")} << "vlc"
            << "need status";
        // A lone player is chosen at once; with nothing to compare it against, its state does not
        // matter.
        QTest::newRow("single player without asking") << std::vector<BusPlayer>{player("mpv", ":1.2")} << ""
                                                      << "org.mpris.MediaPlayer2.mpv";
        // VLC's two names are one player: it is no reason to ask for states.
        QTest::newRow("vlc counts once") << std::vector<BusPlayer>{player("vlc.instance321", ":1.7"),
                                                                   player("vlc", ":1.7")}
                                         << ""
                                         << "org.mpris.MediaPlayer2.vlc";
        // Unlike the two vlc names, these have different owners, so they count as two players and
        // their states must be asked for.
        QTest::newRow("two mpv are two players")
            << std::vector<BusPlayer>{player("mpv", ":1.2"), player("mpv.instance55", ":1.3")} << ""
            << "need status";
        // Neither name is the MPRIS prefix with a suffix, so neither counts as a player and
        // nothing is chosen. The third member is left to its default, so started is false.
        QTest::newRow("not a player") << std::vector<BusPlayer>{{QStringLiteral("org.mpris.MediaPlayer2"), ":1.1", {}},
                                                                {QStringLiteral("org.kde.kded"), ":1.2", {}}}
                                      << ""
                                      << "";
    }
    // No followed player is passed, so these rows test the first choice alone.
    void playerChoice()
    {
        QFETCH(std::vector<BusPlayer>, players);
        QFETCH(QString, program);
        QFETCH(QString, chosen);
        QCOMPARE(choose(players, program), chosen);
    }

    // The followed player stays while it plays, or while it is paused or stopped and no other plays; one that
    // starts playing takes over at once; one that is gone gives way. The program's player only breaks ties.
    void followedPlayerStays_data()
    {
        // The state column gives the followed player's own state as far as it is known; the
        // players in the list carry the states of the others.
        QTest::addColumn<std::vector<BusPlayer>>("players");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("followed");
        QTest::addColumn<QString>("state");  // playing, paused, stopped; empty: unknown
        QTest::addColumn<QString>("chosen");
        // Builds the usual pair: alpha sorts first by name, and the rows mostly follow beta.
        const auto two = [](std::optional<bool> alphaPlaying, std::optional<bool> betaPlaying) {
            return std::vector<BusPlayer>{player("alpha", ":1.1", alphaPlaying), player("beta", ":1.2", betaPlaying)};
        };
        const QString alpha = QStringLiteral("org.mpris.MediaPlayer2.alpha");
        const QString beta = QStringLiteral("org.mpris.MediaPlayer2.beta");
        // When the followed player's own state is unknown, that is asked for before anything about
        // the others.
        QTest::newRow("its state is asked first") << two({}, {}) << ""
                                                  << "beta"
                                                  << ""
                                                  << "need the followed status";
        // Paused.
        QTest::newRow("paused: the others are asked") << two({}, {}) << ""
                                                      << "beta"
                                                      << "paused"
                                                      << "need status";
        // A paused followed player keeps its place unless another plays, so a paused alpha leaves
        // it chosen.
        QTest::newRow("paused, another paused: it stays") << two(false, {}) << ""
                                                          << "beta"
                                                          << "paused" << beta;
        QTest::newRow("paused, another playing: that one") << two(true, {}) << ""
                                                           << "beta"
                                                           << "paused" << alpha;
        // Alpha's start is news, so it takes over even though beta's state was never asked.
        QTest::newRow("paused, another started playing: that one")
            << std::vector<BusPlayer>{starter("alpha", ":1.1", true), player("beta", ":1.2")} << ""
            << "beta"
            << "paused" << alpha;
        // Playing.
        QTest::newRow("playing: nothing is asked") << two({}, {}) << ""
                                                   << "beta"
                                                   << "playing" << beta;
        // Alpha playing all along, without starting, does not displace a followed player that
        // plays; only a start does.
        QTest::newRow("playing, another playing all along: it stays") << two(true, {}) << ""
                                                                      << "beta"
                                                                      << "playing" << beta;
        // Alpha started, but its state is unknown, so it is asked before deciding whether it takes
        // over.
        QTest::newRow("playing, another may have started: it is asked")
            << std::vector<BusPlayer>{starter("alpha", ":1.1", {}), player("beta", ":1.2")} << ""
            << "beta"
            << "playing"
            << "need status";
        QTest::newRow("playing, another started playing: that one")
            << std::vector<BusPlayer>{starter("alpha", ":1.1", true), player("beta", ":1.2")} << ""
            << "beta"
            << "playing" << alpha;
        // A start whose state is now not playing changes nothing, so the followed player stays.
        QTest::newRow("playing, another started and stopped again: it stays")
            << std::vector<BusPlayer>{starter("alpha", ":1.1", false), player("beta", ":1.2")} << ""
            << "beta"
            << "playing" << beta;
        // Stopped, or not answering.
        QTest::newRow("stopped: the others are asked") << two({}, {}) << ""
                                                       << "beta"
                                                       << "stopped"
                                                       << "need status";
        // A stopped followed player gives way to any player that plays, here alpha.
        QTest::newRow("stopped, another playing: that one") << two(true, false) << ""
                                                            << "beta"
                                                            << "stopped" << alpha;
        // A stopped followed player stays while no other plays.
        QTest::newRow("stopped, no other playing: it stays") << two(false, false) << ""
                                                             << "beta"
                                                             << "stopped" << beta;
        // Gone.
        QTest::newRow("gone: one that plays") << two(false, true) << ""
                                              << "gamma"
                                              << "" << beta;
        // "gamma" is not on the bus, so the choice falls back to the rules for nothing followed:
        // with none playing, the first name wins.
        QTest::newRow("gone: the first by name") << two(false, false) << ""
                                                 << "gamma"
                                                 << "" << alpha;
        // Among players that do not play, the program's player is preferred over the first by
        // name.
        QTest::newRow("gone: the program's") << two(false, false) << "beta"
                                             << "gamma"
                                             << "" << beta;
        // The user's program.
        QTest::newRow("the program's paused player does not take over from one that plays") << two(false, {}) << "alpha"
                                                                                            << "beta"
                                                                                            << "playing" << beta;
        // Mpv's list state is unknown, but the followed state says paused, so no status is asked
        // and vlc, which plays, takes over despite being another program's player.
        QTest::newRow("the program's paused player does not win over another that plays")
            << std::vector<BusPlayer>{player("mpv", ":1.3"), player("vlc", ":1.5", true)} << "mpv"
            << "mpv"
            << "paused"
            << "org.mpris.MediaPlayer2.vlc";
        QTest::newRow("another program's playing player takes over from a stopped one")
            << std::vector<BusPlayer>{player("mpv", ":1.3"), player("vlc", ":1.5", true)} << "mpv"
            << "mpv"
            << "stopped"
            << "org.mpris.MediaPlayer2.vlc";
        // A start takes over even from a followed player of the user's program that plays.
        QTest::newRow("another program's player that starts takes over")
            << std::vector<BusPlayer>{player("mpv", ":1.3"), starter("vlc", ":1.5", true)} << "mpv"
            << "mpv"
            << "playing"
            << "org.mpris.MediaPlayer2.vlc";
        // Plain mpv and vlc both play, but neither started, so the followed mpv instance keeps its
        // place.
        QTest::newRow("the program's followed instance stays")
            << std::vector<BusPlayer>{player("mpv", ":1.3", true), player("mpv.instance9", ":1.4"),
                                      player("vlc", ":1.5", true)}
            << "mpv"
            << "mpv.instance9"
            << "playing"
            << "org.mpris.MediaPlayer2.mpv.instance9";
        // Gamma is stopped and two others play; beta is the program's, so it wins the tie.
        QTest::newRow("of two that play, the program's")
            << std::vector<BusPlayer>{player("alpha", ":1.1", true), player("beta", ":1.2", true),
                                      player("gamma", ":1.3")}
            << "beta"
            << "gamma"
            << "stopped" << beta;
        QTest::newRow("of two that start, the program's")
            << std::vector<BusPlayer>{starter("alpha", ":1.1", true), starter("beta", ":1.2", true),
                                      player("gamma", ":1.3")}
            << "beta"
            << "gamma"
            << "playing" << beta;
        // With no program, the tie between two starters goes to the first by name.
        QTest::newRow("of two that start, the first by name")
            << std::vector<BusPlayer>{starter("alpha", ":1.1", true), starter("beta", ":1.2", true),
                                      player("gamma", ":1.3")}
            << ""
            << "gamma"
            << "playing" << alpha;
    }
    void followedPlayerStays()
    {
        QFETCH(std::vector<BusPlayer>, players);
        QFETCH(QString, program);
        QFETCH(QString, followed);
        QFETCH(QString, state);
        QFETCH(QString, chosen);
        using MprisRules::PlayState;
        // Maps the state text to a known PlayState; empty text leaves the followed player's state
        // unknown.
        const std::optional<PlayState> known = state == "playing"   ? std::optional(PlayState::Playing)
                                               : state == "paused"  ? std::optional(PlayState::Paused)
                                               : state == "stopped" ? std::optional(PlayState::Stopped)
                                                                    : std::nullopt;
        // The followed name gets the same prefix as the listed players, so "gamma" names one that
        // is not on the bus.
        const MprisRules::FollowedPlayer current{QStringLiteral("org.mpris.MediaPlayer2.") + followed, known};
        QCOMPARE(choose(players, program, current), chosen);
    }

    // A player that starts playing is news until the next choice; one that says again that it plays is not, nor
    // is a look at one that plays all along. One that arrives, or names its status without a value, is looked at.
    void playerStarts()
    {
        // heard() returns whether a status counts as a start; mayHaveStarted() keeps that news
        // until chose(), which ends the round. The owner strings stand for bus connections.
        PlayerStarts starts;
        const QString a = QStringLiteral(":1.1");
        QVERIFY(!starts.mayHaveStarted(a));
        // A pause is never a start, even as the first news of a player.
        QVERIFY(!starts.heard(a, QStringLiteral("Paused")));
        QVERIFY(starts.heard(a, QStringLiteral("Playing")));
        QVERIFY(starts.mayHaveStarted(a));
        QCOMPARE(starts.playingByNews(a), std::optional<bool>(true));
        // Hearing "Playing" again within the same round still counts as news, because the start
        // has not yet been used by a choice.
        QVERIFY(starts.heard(a, QStringLiteral("Playing")));  // still news until a choice
        starts.chose();
        QVERIFY(!starts.mayHaveStarted(a));
        // After the choice the player is known to play, so saying "Playing" again is no start.
        QVERIFY(!starts.heard(a, QStringLiteral("Playing")));  // says again that it plays
        QVERIFY(!starts.mayHaveStarted(a));
        // A start taken back before the choice.
        QVERIFY(!starts.heard(a, QStringLiteral("Paused")));
        // From paused to playing is a start again, but the "Stopped" that follows before any
        // choice takes it back.
        QVERIFY(starts.heard(a, QStringLiteral("Playing")));
        QVERIFY(!starts.heard(a, QStringLiteral("Stopped")));
        QVERIFY(!starts.mayHaveStarted(a));
        // Only invalidated: a look tells, against what was known before.
        QVERIFY(starts.heard(a, std::nullopt));
        QVERIFY(starts.mayHaveStarted(a));
        QCOMPARE(starts.playingByNews(a), std::optional<bool>());
        // Looking finds it playing after it had stopped, so the look reports a start.
        QVERIFY(starts.looked(a, true));
        starts.chose();
        QVERIFY(starts.heard(a, std::nullopt));
        // It was seen playing in the last round, so the same look now reports no start.
        QVERIFY(!starts.looked(a, true));  // it played before too
        starts.chose();
        // A player that arrives playing has started; one seen playing all along has not.
        const QString b = QStringLiteral(":1.2");
        // A newly arrived player may have started, and a first look finding it playing counts as a
        // start.
        starts.arrived(b);
        QVERIFY(starts.mayHaveStarted(b));
        QVERIFY(starts.looked(b, true));
        starts.chose();
        QVERIFY(!starts.looked(b, true));
        // gone() forgets the player, so nothing about it counts as started any longer.
        starts.gone(b);
        QVERIFY(!starts.mayHaveStarted(b));
        QVERIFY(!starts.heard(b, QStringLiteral("Paused")));
    }

    // The status words map to 1 for Playing, 3 for Paused and 0 for Stopped. The match is case
    // sensitive: "playing" falls to 0, as any text not matched does. The numbers are long, so
    // QCOMPARE needs 1L and not 1.
    void statusFromPlaybackStatus()
    {
        QCOMPARE(MprisRules::statusFromPlaybackStatus(QStringLiteral("Playing")), 1L);
        QCOMPARE(MprisRules::statusFromPlaybackStatus(QStringLiteral("Paused")), 3L);
        QCOMPARE(MprisRules::statusFromPlaybackStatus(QStringLiteral("Stopped")), 0L);
        QCOMPARE(MprisRules::statusFromPlaybackStatus(QStringLiteral("playing")), 0L);
    }

    // mpv names the file before the tags arrive: the watcher sees the old song, then the new one once.
    void settlerReportsATrackChangeOnce()
    {
        // settle() takes a caption, whether it is provisional, and the time, and returns the
        // caption to report. The settle time is 1000, in the same unit as the times passed. A
        // caption that is not provisional is reported at once; a provisional one is held back, and
        // the last reported caption is returned in its place.
        CaptionSettler settler(1000);
        QCOMPARE(settler.settle("1. A - One - Winamp", false, 0), QStringLiteral("1. A - One - Winamp"));
        QCOMPARE(settler.settle("2. 02 Two.mp3 - Winamp", true, 1500), QStringLiteral("1. A - One - Winamp"));
        QCOMPARE(settler.settle("2. B - Two - Winamp", false, 1600), QStringLiteral("2. B - Two - Winamp"));
        // A caption that is not provisional is reported again unchanged, however much later it is
        // seen.
        QCOMPARE(settler.settle("2. B - Two - Winamp", false, 3100), QStringLiteral("2. B - Two - Winamp"));
    }

    // VLC shows nothing loaded between tracks.
    void settlerSkipsAPassingEmptyState()
    {
        CaptionSettler settler(1000);
        settler.settle("1. A - One - Winamp", false, 0);
        // The empty "Winamp" state between tracks is held back, and the next real caption replaces
        // it before it can be reported.
        QCOMPARE(settler.settle("Winamp", true, 1500), QStringLiteral("1. A - One - Winamp"));
        QCOMPARE(settler.settle("2. B - Two - Winamp", false, 1700), QStringLiteral("2. B - Two - Winamp"));
    }

    // An untagged file, or a player really emptied, is reported once it has lasted the settle time.
    void settlerReportsALastingProvisionalCaption()
    {
        CaptionSettler settler(1000);
        settler.settle("1. A - One - Winamp", false, 0);
        QCOMPARE(settler.settle("2. 02 Two.mp3 - Winamp", true, 1500), QStringLiteral("1. A - One - Winamp"));
        // At 2400 only 900 has passed since the provisional caption was first seen at 1500, so it
        // is still held back.
        QCOMPARE(settler.settle("2. 02 Two.mp3 - Winamp", true, 2400), QStringLiteral("1. A - One - Winamp"));
        // At 2500 the full 1000 has passed, so the provisional caption is reported.
        QCOMPARE(settler.settle("2. 02 Two.mp3 - Winamp", true, 2500), QStringLiteral("2. 02 Two.mp3 - Winamp"));
        // A different provisional caption starts its own wait.
        QCOMPARE(settler.settle("Winamp", true, 3000), QStringLiteral("2. 02 Two.mp3 - Winamp"));
        // The empty caption is different again, so its wait starts over at 3500; the "Winamp" wait
        // from 3000 is dropped.
        QCOMPARE(settler.settle("", true, 3500), QStringLiteral("2. 02 Two.mp3 - Winamp"));
        // At 4500 the empty caption has lasted 1000 and is reported, as an empty string.
        QCOMPARE(settler.settle("", true, 4500), QString());
    }

    // A player just met (started, or followed anew) may begin with the file name before the tags, too.
    void settlerFirstCaptionAndBackToTheSame()
    {
        CaptionSettler settler(1000);
        // With nothing reported yet there is no caption to fall back on, so a held-back
        // provisional caption yields an empty string.
        QCOMPARE(settler.settle("1. 01 One.mp3 - Winamp", true, 0), QString());
        QCOMPARE(settler.settle("1. A - One - Winamp", false, 100), QStringLiteral("1. A - One - Winamp"));
        // reset() forgets what was reported, so the next provisional caption again yields an empty
        // string while it waits.
        settler.reset();
        QCOMPARE(settler.settle("Winamp", true, 200), QString());
        // At 1200 the caption first seen at 200 has lasted 1000, so it is reported.
        QCOMPARE(settler.settle("Winamp", true, 1200), QStringLiteral("Winamp"));
        settler.settle("1. A - One - Winamp", false, 1210);
        // The provisional caption is held back behind the real one reported at 1210.
        QCOMPARE(settler.settle("Winamp", true, 1220), QStringLiteral("1. A - One - Winamp"));
        // The real caption at 1230 drops the provisional one still waiting since 1220.
        QCOMPARE(settler.settle("1. A - One - Winamp", false, 1230), QStringLiteral("1. A - One - Winamp"));
        // The passing state was dropped: meeting it again starts a fresh wait.
        QCOMPARE(settler.settle("Winamp", true, 2700), QStringLiteral("1. A - One - Winamp"));
    }
};

ORVELLA_TEST(MprisRulesTest)
#include "MprisRulesTest.moc"
