// The web cover search with the live sources in its order, against a local stand-in answering with the
// services' real replies (data/web-sources/): the picture one source found goes through the usual save, log
// and show; nothing anywhere leaves the folder as it was.
#include "web/WebCoverRules.h"
#include "web/WebSearchStart.h"
#include "web/WebCoverSearch.h"
#include "web/sources/SearchMemory.h"
#include "settings/Schema.h"

#include "FakePorts.h"
#include "TestRegistry.h"
#include "WebStandIn.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

namespace {

// Reads one recorded service reply from the test data folder in the source tree; a missing file
// ends the whole run with qFatal, since no test can go on without its reply.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(ORVELLA_SOURCE_DIR "/tests/web/data/web-sources/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

// Gives the file's bytes, or an empty array when it cannot be opened, so comparing with an
// expected picture also checks that no file was written when the expected value is empty.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray kDeezerCover = "/images/cover/2e018122cb56986277102d2041a592c8/1000x1000-000000-80-0-0.jpg";

// MusicBrainz knows only a compilation of others (its fixture as it is), Deezer knows the album; the classic
// service is not there unless a test routes it (the stand-in's HTML 404).
struct SourcesSearchRig {
    SourcesSearchRig()
    {
        // The folder name "Daft Punk - Discovery" is exactly what a folder-name search sends as
        // its keywords (see startSearchesByTheFolderName).
        QDir(music.path()).mkpath(QStringLiteral("Daft Punk - Discovery"));
        folder = QDir(music.path()).filePath(QStringLiteral("Daft Punk - Discovery"));
        // Registered as a path prefix; requestsTo counts it with its query string.
        web.route("/ws/2/release-group/", json(fixture("musicbrainz-release-group-search.json")));
        QByteArray deezer = fixture("deezer-search-album.json");
        deezer.replace("https://e-cdns-images.dzcdn.net", web.base());
        web.route("/search/album", json(deezer));
        // Runs in the constructor body, after every member is built, so deezerPicture already
        // holds its 500 by 480 JPEG.
        web.route(kDeezerCover, {200, "image/jpeg", deezerPicture});
    }

    static WebStandIn::Route json(const QByteArray& body) { return {200, "application/json", body}; }

    WebCoverSearch::Outcome run(const char* order)
    {
        WebCoverSearch::Options o;
        o.serviceUrl = QString::fromLatin1(web.base());
        o.log = true;
        // The log goes to the program folder; the tests expect one line after a save and no file
        // at all when nothing was found.
        o.logFile = QDir(tp.programFolder()).filePath(QStringLiteral("ORV-Log.txt"));
        o.transferTimeoutMs = 3000;
        o.overallTimeoutMs = 8000;
        o.sources.order = CoverSourceSettings::parseOrder(QString::fromLatin1(order));
        o.sources.musicBrainzUrl = o.sources.coverArtUrl = o.sources.deezerUrl = o.sources.iTunesUrl =
            QString::fromLatin1(web.base());
        o.sources.transferTimeoutMs = 3000;
        WebCoverSearch::CoverHooks hooks;
        hooks.showPicture = [this](const QString& path, bool) { shown << path; };
        hooks.showLocalCover = [this] { ++localCovers; };
        // The search's target is folder.jpg in the album folder; a save writes there, and
        // filesInFolder shows anything else left behind.
        search = std::make_unique<WebCoverSearch>(tp.platform, o, hooks, QStringLiteral("Daft Punk Discovery"),
                                                  QDir(folder).filePath(QStringLiteral("folder.jpg")));
        // Artist and album are given to the sources directly, and the third field is left empty.
        search->setSourceRequest({QStringLiteral("Daft Punk"), QStringLiteral("Discovery"), {}});
        // The spy is made before run() because the search can finish inside run(); the wait of up
        // to 30 s happens only when finished has not been emitted yet.
        QSignalSpy spy(search.get(), &WebCoverSearch::finished);
        search->run();
        if (spy.isEmpty())
            spy.wait(30000);
        return search->outcome();
    }

    // Counts requests whose target is the path itself or the path followed by a query;
    // "/search/album?q=x" counts for "/search/album", but "/search/albums" does not.
    int requestsTo(const QByteArray& path) const
    {
        int count = 0;
        for (const QByteArray& target : web.requests())
            count += target == path || target.startsWith(path + '?') ? 1 : 0;
        return count;
    }

    // Hidden and system files are listed too, so no leftover of any kind escapes the check.
    QStringList filesInFolder() const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // Gives the settings store, the program folder and the context that
    // WebSearchStart::startWebSearch takes.
    TestPlatform tp;
    WebStandIn web;
    // Removed with everything in it when the rig goes, so each test gets a fresh music folder.
    QTemporaryDir music;
    QString folder;
    QStringList shown;
    int localCovers = 0;
    const QByteArray deezerPicture = WebStandIn::jpeg(500, 480);
    // Kept after run() so the tests can still ask savedFile() and everySourceAnswered().
    std::unique_ptr<WebCoverSearch> search;
};

}  // namespace

class WebCoverSourcesTest : public QObject {
    Q_OBJECT
private slots:
    void deezerHasWhatMusicBrainzHasNot();
    void classicServiceInItsTurnThenTheNext();
    void nothingAnywhereWritesNothing();
    void startSearchesByTheFolderName();
    void startSearchesByThePlayersMetadataWithoutTags();
    void nothingFoundIsRememberedWhenASourceAnswered_data();
    void nothingFoundIsRememberedWhenASourceAnswered();
    void folderNameNeedsTheAlbumsArtist_data();
    void folderNameNeedsTheAlbumsArtist();
};

// MusicBrainz is asked once and yields nothing usable; Deezer, next in the order, gives the
// picture, so the classic service placed last is never asked.
void WebCoverSourcesTest::deezerHasWhatMusicBrainzHasNot()
{
    SourcesSearchRig rig;
    QVERIFY(rig.web.isListening());
    QCOMPARE(rig.run("MusicBrainz,Deezer,ItemSearch"), WebCoverSearch::Outcome::Saved);
    const QString saved = QDir(rig.folder).filePath(QStringLiteral("folder.jpg"));
    QCOMPARE(rig.search->savedFile(), saved);
    QCOMPARE(readAll(saved), rig.deezerPicture);
    QCOMPARE(rig.filesInFolder(), QStringList{QStringLiteral("folder.jpg")});
    const QString log =
        QString::fromUtf8(readAll(QDir(rig.tp.programFolder()).filePath(QStringLiteral("ORV-Log.txt"))));
    // Exactly one CRLF-ended line, ending with the saved path and a closing quote.
    QCOMPARE(log.count(QStringLiteral("\r\n")), 1);
    QVERIFY(log.contains(QStringLiteral(" - ") + saved + QStringLiteral("\"\r\n")));
    QCOMPARE(rig.shown, QStringList{saved});
    QCOMPARE(rig.localCovers, 0);
    QCOMPARE(rig.requestsTo("/ws/2/release-group/"), 1);
    QCOMPARE(rig.requestsTo("/onca/xml"), 0);  // found before the classic service's turn
}

void WebCoverSourcesTest::classicServiceInItsTurnThenTheNext()
{
    SourcesSearchRig rig;
    QCOMPARE(rig.run("ItemSearch,Deezer"), WebCoverSearch::Outcome::Saved);
    QCOMPARE(readAll(QDir(rig.folder).filePath(QStringLiteral("folder.jpg"))), rig.deezerPicture);
    QCOMPARE(rig.requestsTo("/onca/xml"), 1);
    // left(9) is the length of "/onca/xml", so the first request of the run went to the classic
    // service.
    QCOMPARE(rig.web.requests().first().left(9), QByteArray("/onca/xml"));
    QVERIFY(!rig.search->everySourceAnswered());  // the classic service was not there
}

// Every source replies, but with nothing: Deezer with an empty result, and the classic service
// with a valid reply of zero results.
void WebCoverSourcesTest::nothingAnywhereWritesNothing()
{
    SourcesSearchRig rig;
    rig.web.route("/search/album", SourcesSearchRig::json(fixture("deezer-search-empty.json")));
    rig.web.route("/onca/xml",
                  {200, "text/xml",
                   "<?xml version=\"1.0\"?>\n<ItemSearchResponse xmlns=\"http://webservices.amazon.com/"
                   "AWSECommerceService/2005-03-23\"><OperationRequest/><Items><Request><IsValid>True</IsValid>"
                   "</Request><TotalResults>0</TotalResults></Items></ItemSearchResponse>\n"});
    // NoCover shows the local cover once, and writes neither the folder nor the log.
    QCOMPARE(rig.run("MusicBrainz,ItemSearch,Deezer"), WebCoverSearch::Outcome::NoCover);
    QVERIFY(rig.filesInFolder().isEmpty());
    QVERIFY(!QFile::exists(QDir(rig.tp.programFolder()).filePath(QStringLiteral("ORV-Log.txt"))));
    QCOMPARE(rig.localCovers, 1);
    QVERIFY(rig.shown.isEmpty());
    // Each in the order, the one after the classic service included.
    QCOMPARE(rig.requestsTo("/ws/2/release-group/"), 1);
    QCOMPARE(rig.requestsTo("/onca/xml"), 1);
    QCOMPARE(rig.requestsTo("/search/album"), 1);
    // Every source really answered: worth remembering for the folder's next automatic search.
    QVERIFY(rig.search->everySourceAnswered());
}

// Takes the settings path that real starts use; FolderName "1" makes the keywords come from the
// folder's name, and Deezer comes first, so the classic service is never asked.
void WebCoverSourcesTest::startSearchesByTheFolderName()
{
    SourcesSearchRig rig;
    ISettingsStore& store = *rig.tp.store;
    store.setString(Schema::kSettingsKey, QStringLiteral("WebSources"), QStringLiteral("Deezer,ItemSearch"));
    store.setString(Schema::kSettingsKey, QStringLiteral("DeezerUrl"), QString::fromLatin1(rig.web.base()));
    Schema::write(store, Schema::FolderName, QStringLiteral("1"));
    Schema::write(store, Schema::ServiceUrl, QString::fromLatin1(rig.web.base()));
    WebSearchStart::CoverWindowLink link;
    // This song file never exists; the keywords come from the folder alone.
    link.songPath = QDir(rig.folder).filePath(QStringLiteral("01 Song.mp3"));  // not read: the folder names it
    link.hooks.showLocalCover = [&rig] { ++rig.localCovers; };
    // A started search is destroyed once it ends, which the QPointer shows by turning null.
    const QPointer<WebCoverSearch> search = WebSearchStart::startWebSearch(rig.tp.context, link);
    QVERIFY(search);
    QTRY_VERIFY_WITH_TIMEOUT(search.isNull(), 20000);
    QCOMPARE(readAll(QDir(rig.folder).filePath(QStringLiteral("folder.jpg"))), rig.deezerPicture);
    QCOMPARE(rig.requestsTo("/onca/xml"), 0);
    const QByteArray asked = rig.web.requests().first();
    QVERIFY(asked.startsWith("/search/album?"));
    // The query after the '?' is decoded, so "Daft Punk - Discovery" compares as written and not
    // percent-encoded.
    const QUrlQuery query(QString::fromLatin1(asked.mid(asked.indexOf('?') + 1)));
    QCOMPARE(query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QStringLiteral("Daft Punk - Discovery"));
}

// A song whose tags the readers cannot read (here: none at all) is searched by what the player tells of it,
// not by a lone space.
void WebCoverSourcesTest::startSearchesByThePlayersMetadataWithoutTags()
{
    // With FolderName "0" the keywords come from the song; 512 bytes of 'x' hold no tag that any
    // reader finds.
    SourcesSearchRig rig;
    ISettingsStore& store = *rig.tp.store;
    store.setString(Schema::kSettingsKey, QStringLiteral("WebSources"), QStringLiteral("Deezer"));
    store.setString(Schema::kSettingsKey, QStringLiteral("DeezerUrl"), QString::fromLatin1(rig.web.base()));
    Schema::write(store, Schema::FolderName, QStringLiteral("0"));
    const QString song = QDir(rig.folder).filePath(QStringLiteral("01 Song.flac"));
    QFile file(song);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(512, 'x'));
    file.close();
    WebSearchStart::CoverWindowLink link;
    link.songPath = song;
    link.playerArtist = QStringLiteral("Daft Punk");
    link.playerAlbum = QStringLiteral("Discovery");
    link.hooks.showLocalCover = [&rig] { ++rig.localCovers; };
    QString keywords;
    // publish is called while the search starts, so the keywords can be checked before waiting for
    // the search to end.
    link.publish = [&keywords](const QString& published, const QString&) { keywords = published; };
    const QPointer<WebCoverSearch> search = WebSearchStart::startWebSearch(rig.tp.context, link);
    QVERIFY(search);
    // The player's artist and album, joined by one space.
    QCOMPARE(keywords, QStringLiteral("Daft Punk Discovery"));
    QTRY_VERIFY_WITH_TIMEOUT(search.isNull(), 20000);
    QCOMPARE(readAll(QDir(rig.folder).filePath(QStringLiteral("folder.jpg"))), rig.deezerPicture);
}

// A source that cannot be reached (the classic service's old host, a server down) is no answer: the album's
// next songs are not searched again when every source that did answer found nothing.
void WebCoverSourcesTest::nothingFoundIsRememberedWhenASourceAnswered_data()
{
    QTest::addColumn<QString>("down");  // the sources that cannot be reached
    QTest::addColumn<bool>("remembered");
    // An empty list still counts as an answer when the sources reply with nothing; only when no
    // source can be reached is the folder not remembered.
    QTest::newRow("classic service unreachable") << "ItemSearch" << true;
    QTest::newRow("MusicBrainz unreachable") << "MusicBrainz" << true;
    QTest::newRow("none unreachable") << "" << true;
    QTest::newRow("every source unreachable") << "MusicBrainz,Deezer,ItemSearch" << false;
}

void WebCoverSourcesTest::nothingFoundIsRememberedWhenASourceAnswered()
{
    QFETCH(QString, down);
    QFETCH(bool, remembered);
    SourcesSearchRig rig;
    rig.web.route("/search/album", SourcesSearchRig::json(fixture("deezer-search-empty.json")));
    rig.web.route("/onca/xml", {200, "text/xml",
                                "<?xml version=\"1.0\"?>\n<ItemSearchResponse xmlns=\"http://webservices.amazon.com/"
                                "AWSECommerceService/2005-03-23\"><OperationRequest/><Items><Request><IsValid>True"
                                "</IsValid></Request><TotalResults>0</TotalResults></Items></ItemSearchResponse>\n"});
    // Listening lets the system pick a free local port; closing it again leaves an address where
    // connections are refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString closedBase = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    const auto base = [&](const char* source) {
        return down.split(QLatin1Char(',')).contains(QLatin1String(source)) ? closedBase
                                                                            : QString::fromLatin1(rig.web.base());
    };
    ISettingsStore& store = *rig.tp.store;
    store.setString(Schema::kSettingsKey, QStringLiteral("WebSources"),
                    QStringLiteral("MusicBrainz,Deezer,ItemSearch"));
    store.setString(Schema::kSettingsKey, QStringLiteral("MusicBrainzUrl"), base("MusicBrainz"));
    store.setString(Schema::kSettingsKey, QStringLiteral("DeezerUrl"), base("Deezer"));
    // ServiceUrl is the classic service's address, the one the "ItemSearch" name stands for.
    Schema::write(store, Schema::ServiceUrl, base("ItemSearch"));
    Schema::write(store, Schema::FolderName, QStringLiteral("0"));
    WebSearchStart::CoverWindowLink link;
    // Each QFile closes as its loop turn ends, so both songs are complete on disk before the
    // search.
    for (const char* name : {"01 One More Time.flac", "02 Aerodynamic.flac"}) {
        QFile song(QDir(rig.folder).filePath(QLatin1String(name)));
        QVERIFY(song.open(QIODevice::WriteOnly));
        song.write(QByteArray(512, 'x'));  // no tags: the player's metadata names the album
    }
    link.songPath = QDir(rig.folder).filePath(QStringLiteral("01 One More Time.flac"));
    link.playerArtist = QStringLiteral("Daft Punk");
    link.playerAlbum = QStringLiteral("Discovery");
    // Only automatic searches consult and fill the search memory of the folder.
    link.automatic = true;
    // The memory is keyed by the folder path with a trailing slash.
    const QString songFolder = rig.folder + QLatin1Char('/');
    // The memory lives beyond the rig, so it is cleared before and after each row to keep the rows
    // apart.
    WebSearchStart::searchMemory().forget(songFolder);
    const QPointer<WebCoverSearch> search = WebSearchStart::startWebSearch(rig.tp.context, link);
    QVERIFY(search);
    QTRY_VERIFY_WITH_TIMEOUT(search.isNull(), 20000);
    QCOMPARE(rig.filesInFolder(), (QStringList{"01 One More Time.flac", "02 Aerodynamic.flac"}));
    QCOMPARE(WebSearchStart::searchMemory().searchedRecently(songFolder), remembered);
    // The album's next song: searched again only when nobody could say there is nothing.
    const qsizetype asked = rig.web.requests().size();
    link.songPath = QDir(rig.folder).filePath(QStringLiteral("02 Aerodynamic.flac"));
    const QPointer<WebCoverSearch> next = WebSearchStart::startWebSearch(rig.tp.context, link);
    // A remembered folder gets no search at all, so startWebSearch gives null; otherwise a new
    // search starts and is deleted at once (deleting null does nothing).
    QCOMPARE(next.isNull(), remembered);
    delete next.data();
    if (remembered)
        QCOMPARE(rig.web.requests().size(), asked);
    WebSearchStart::searchMemory().forget(songFolder);
}

// Keywords from the folder's name find an album only with its artist: named by the folder itself, or known
// from the folder above it or from the song's tags. Another artist's album of that name stays away.
void WebCoverSourcesTest::folderNameNeedsTheAlbumsArtist_data()
{
    QTest::addColumn<QString>("album");    // the song's folder, under the music folder
    QTest::addColumn<QByteArray>("tags");  // the song's ID3v2 artist, when it has one
    QTest::addColumn<QString>("sent");
    QTest::addColumn<bool>("saved");
    QTest::newRow("artist in the folder's name")
        << "Daft Punk - Discovery" << QByteArray() << "Daft Punk - Discovery" << true;
    // The year and the bracketed format are dropped from the keywords, and the artist comes from
    // the folder above.
    QTest::newRow("artist in the folder above, year and format noted")
        << "Daft Punk/2001 - Discovery [FLAC]" << QByteArray() << "Discovery" << true;
    // The search is still sent, but with no artist known, its album is not taken.
    QTest::newRow("artist unknown") << "Albums/Discovery" << QByteArray() << "Discovery" << false;
    QTest::newRow("artist in the tags") << "Albums/Discovery" << QByteArray("Daft Punk") << "Discovery" << true;
    QTest::newRow("another artist in the tags")
        << "Albums/Discovery" << QByteArray("Electric Light Orchestra") << "Discovery" << false;
}

void WebCoverSourcesTest::folderNameNeedsTheAlbumsArtist()
{
    QFETCH(QString, album);
    QFETCH(QByteArray, tags);
    QFETCH(QString, sent);
    QFETCH(bool, saved);
    SourcesSearchRig rig;
    ISettingsStore& store = *rig.tp.store;
    store.setString(Schema::kSettingsKey, QStringLiteral("WebSources"), QStringLiteral("Deezer"));
    store.setString(Schema::kSettingsKey, QStringLiteral("DeezerUrl"), QString::fromLatin1(rig.web.base()));
    Schema::write(store, Schema::FolderName, QStringLiteral("1"));
    // mkpath also makes the parent folders of names such as "Albums/Discovery".
    QVERIFY(QDir(rig.music.path()).mkpath(album));
    const QString folder = QDir(rig.music.path()).filePath(album);
    WebSearchStart::CoverWindowLink link;
    link.songPath = QDir(folder).filePath(QStringLiteral("01 Song.mp3"));
    // A tagged song is written only for rows with an artist; the other rows leave the song file
    // absent.
    if (!tags.isEmpty()) {
        QFile song(link.songPath);
        QVERIFY(song.open(QIODevice::WriteOnly));
        // A TPE1 frame: id, four size bytes whose last holds the text length plus one for the
        // encoding byte, two flag bytes, encoding byte 0, then the text; "Daft Punk" gives size 10
        // and a 20-byte frame.
        const QByteArray frame =
            "TPE1" + QByteArray(3, '\0') + char(tags.size() + 1) + QByteArray(2, '\0') + '\0' + tags;
        // A ten-byte ID3v2.3 header whose size, counted after the header, sits in its last byte
        // alone, which holds frames below 128 bytes (20 and 35 for the two artists here); then
        // filler bytes follow the tag.
        song.write(QByteArray("ID3\x03\x00\x00\x00\x00\x00", 9) + char(frame.size()) + frame +
                   QByteArray("\xFF\xFB\x90\x00", 4) + QByteArray(400, '\0'));
    }
    link.hooks.showLocalCover = [&rig] { ++rig.localCovers; };
    const QPointer<WebCoverSearch> search = WebSearchStart::startWebSearch(rig.tp.context, link);
    QVERIFY(search);
    QTRY_VERIFY_WITH_TIMEOUT(search.isNull(), 20000);
    const QByteArray asked = rig.web.requests().first();
    QVERIFY(asked.startsWith("/search/album?"));
    QCOMPARE(QUrlQuery(QString::fromLatin1(asked.mid(asked.indexOf('?') + 1)))
                 .queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
             sent);
    // Where nothing is saved, readAll finds no file and gives an empty array.
    QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("folder.jpg"))), saved ? rig.deezerPicture : QByteArray());
}

ORVELLA_TEST(WebCoverSourcesTest)
#include "tst_WebCoverSources.moc"
