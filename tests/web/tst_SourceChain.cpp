// The chain of live cover sources against a local stand-in that answers with the services' real replies
// (data/web-sources/, host names pointed at the stand-in): the order and the fallback to the next source on
// every kind of failure, the classic service's turn, the keywords, the back-off and the MusicBrainz pace.
#include "web/HttpLine.h"
#include "web/sources/CoverSourceChain.h"
#include "web/sources/SourcePoliteness.h"

#include "TestRegistry.h"
#include "WebStandIn.h"

#include <QFile>
#include <QMetaEnum>
#include <QSignalSpy>
#include <QTcpServer>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

namespace {

// Reads a recorded reply from the source tree; a missing file stops the whole test process through
// qFatal instead of letting a test run on an empty reply.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(ORVELLA_SOURCE_DIR "/tests/web/data/web-sources/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

const QByteArray kGroup = "268d91a0-1a7f-4600-bfd4-74d738eb7de4";    // the release group in the search fixture
const QByteArray kRelease = "76df3287-6cda-33eb-8e9a-044b5e15ffdd";  // the release in the listing fixture
const QByteArray kDeezerCover = "/images/cover/2e018122cb56986277102d2041a592c8/1000x1000-000000-80-0-0.jpg";
const QByteArray kITunesCover =
    "/image/thumb/Music114/v4/5f/9d/d4/5f9dd4e8-3d92-44c3-d43b-155e23204c51/source/1200x1200bb.jpg";

// The archive's listing for the release group; its route redirects to indexPath().
QByteArray listingPath()
{
    return "/release-group/" + kGroup;
}
QByteArray indexPath()
{
    return "/download/mbid-" + kRelease + "/index.json";
}
// The picture address the listing names; its route redirects to archivedPath(), where the picture
// itself is served.
QByteArray thumbnailPath()
{
    return "/release/" + kRelease + "/829521842-1200.jpg";
}
QByteArray archivedPath()
{
    return "/download/mbid-" + kRelease + "/mbid-" + kRelease + "-829521842_thumb1200.jpg";
}

// The stand-in has no field for extra headers; its Content-Type line carries the Location along.
WebStandIn::Route redirectTo(const QByteArray& location, int status = 307)
{
    // Here the default is 307, and the body repeats the target after "See: ".
    return {status, "text/plain\r\nLocation: " + location, "See: " + location};
}

// A clock the tests move by hand. The counter starts at 5'000'000 and moves only when a test adds
// to *now; each SourceClock captures the shared pointer by value, so it sees every change and
// keeps the counter alive.
struct ManualClock {
    std::shared_ptr<qint64> now = std::make_shared<qint64>(5'000'000);
    SourceClock clock() const
    {
        return [now = now] { return *now; };
    }
};

// The live services as the fixtures show them, all on one stand-in: MusicBrainz, the Cover Art Archive (with
// its redirects to the archive's storage), Deezer and iTunes with their picture hosts.
struct SourcesRig {
    explicit SourcesRig(const char* order)
    {
        options.order = CoverSourceSettings::parseOrder(QString::fromLatin1(order));
        options.musicBrainzUrl = options.coverArtUrl = options.deezerUrl = options.iTunesUrl =
            QString::fromLatin1(web.base());
        options.transferTimeoutMs = 1500;
        options.requestDeadlineMs = 10000;

        web.route("/ws/2/release-group/", json(fixture("musicbrainz-release-group-search.json")));
        // The listing is reached through a redirect to its index, as the archive answers.
        web.route(listingPath(), redirectTo(web.base() + indexPath()));
        QByteArray listing = fixture("caa-release-group.json");
        listing.replace("http://coverartarchive.org", web.base());
        web.route(indexPath(), json(listing));
        web.route(thumbnailPath(), redirectTo(web.base() + archivedPath()));
        web.route(archivedPath(), {200, "image/jpeg", musicBrainzPicture});

        QByteArray deezer = fixture("deezer-search-album.json");
        deezer.replace("https://e-cdns-images.dzcdn.net", web.base());
        web.route("/search/album", json(deezer));
        web.route(kDeezerCover, {200, "image/jpeg", deezerPicture});

        QByteArray itunes = fixture("itunes-search.json");
        // The fixture uses two picture hosts, and both must be rewritten.
        itunes.replace("https://is2-ssl.mzstatic.com", web.base()).replace("https://is3-ssl.mzstatic.com", web.base());
        web.route("/search", json(itunes));
        web.route(kITunesCover, {200, "image/jpeg", iTunesPicture});
    }

    static WebStandIn::Route json(const QByteArray& body, int status = 200)
    {
        return {status, "application/json", body};
    }

    // MusicBrainz's search fixture with the values (not the shape) of the album the song is on.
    void musicBrainzKnowsDiscovery()
    {
        // The recorded search names a compilation by various artists; swapping in "Discovery" and
        // "Daft Punk" lets the same reply match the song, while the "none" fault below goes back
        // to the untouched fixture.
        QByteArray search = fixture("musicbrainz-release-group-search.json");
        search.replace("Chiptunes = WIN \\\\m|\xe2\x99\xa5|m/", "Discovery").replace("Various Artists", "Daft Punk");
        web.route("/ws/2/release-group/", json(search));
    }

    // Runs one search to its end; the classic service's turn is answered with "nothing" at once.
    QString run(const QString& artist, const QString& album, const QString& keywords = {})
    {
        // Replacing the pointer destroys the previous chain before the new one starts.
        chain = std::make_unique<CoverSourceChain>(politeness, options, line.get());
        QSignalSpy found(chain.get(), &CoverSourceChain::found);
        QSignalSpy nothing(chain.get(), &CoverSourceChain::nothingFound);
        // The classic service's turn is answered at once, and counted, so the chain goes on to the
        // next source.
        QObject::connect(chain.get(), &CoverSourceChain::classicServiceTurn, chain.get(), [this] {
            ++classicTurns;
            chain->continueAfterClassic();
        });
        const int turnsBefore = classicTurns;
        chain->start({artist, album, keywords});
        // Nothing is sent from within start().
        if (!found.isEmpty() || !nothing.isEmpty() || classicTurns != turnsBefore)
            return QStringLiteral("signal from within start()");
        // Up to 60 waits of 500 ms, 30 seconds in all.
        for (int i = 0; i < 60 && found.isEmpty() && nothing.isEmpty(); ++i)
            found.wait(500);
        // found and nothingFound together must fire exactly once per search.
        if (found.size() + nothing.size() != 1)
            return QStringLiteral("no single end");
        return found.isEmpty() ? QStringLiteral("nothing") : found.first().at(1).toString();
    }

    // One "Source Verdict" string per report, in the chain's order, such as "MusicBrainz Found",
    // with the verdict name taken from the enum.
    QStringList verdicts() const
    {
        QStringList list;
        for (const CoverSourceChain::SourceReport& report : chain->reports())
            list.append(
                CoverSourceSettings::name(report.source) + QLatin1Char(' ') +
                QString::fromLatin1(QMetaEnum::fromType<CoverSourceChain::Verdict>().valueToKey(int(report.verdict))));
        return list;
    }

    // Counts the exact path and the path followed by a query only: "/search" counts
    // "/search?term=x" but not "/search/album", whose next character is '/'.
    int requestsTo(const QByteArray& path) const
    {
        int count = 0;
        for (const QByteArray& target : web.requests())
            count += target == path || target.startsWith(path + '?') ? 1 : 0;
        return count;
    }

    WebStandIn web;
    ManualClock time;
    // time is declared above, so its clock exists before politeness takes it.
    SourcePoliteness politeness{time.clock()};
    std::unique_ptr<HttpLine> line = HttpLine::open();
    CoverSourceChain::Options options;
    // Declared after the line and politeness, so the chain is destroyed before the things it uses.
    std::unique_ptr<CoverSourceChain> chain;
    int classicTurns = 0;
    // Three pictures of different sizes, so imageData() shows which source delivered; the "tiny
    // picture" fault uses 150x150, which MusicBrainz must refuse.
    const QByteArray musicBrainzPicture = WebStandIn::jpeg(600, 600);
    const QByteArray deezerPicture = WebStandIn::jpeg(500, 480);
    const QByteArray iTunesPicture = WebStandIn::jpeg(400, 400);
};

// A base URL for a port that had a listener a moment ago and no longer has one.
QByteArray closedPortBase()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return "http://127.0.0.1:" + QByteArray::number(port);
}

}  // namespace

class SourceChainTest : public QObject {
    Q_OBJECT
private slots:
    void musicBrainzThroughTheArchive();
    void musicBrainzFaultsFallToDeezer_data();
    void musicBrainzFaultsFallToDeezer();
    void otherSourcesFaultsFallToTheNext_data();
    void otherSourcesFaultsFallToTheNext();
    void nothingAnywhere();
    void keywordsDecide();
    void backOffLeavesTheSourceOutForTenMinutes();
    void musicBrainzIsPacedButTheArchiveIsNot();
    void cancelledSearchSaysNothing();
    void userAgentNamesTheVersion();
};

void SourceChainTest::musicBrainzThroughTheArchive()
{
    SourcesRig rig("MusicBrainz,Deezer");
    rig.musicBrainzKnowsDiscovery();
    // Found through the first source, so the second is never asked.
    QCOMPARE(rig.run(QStringLiteral("Daft Punk"), QStringLiteral("Discovery")), QStringLiteral("MusicBrainz"));
    QCOMPARE(rig.chain->imageData(), rig.musicBrainzPicture);
    // The chain reports the picture's address from the listing, thumbnailPath(), not the archived
    // address its redirect led to.
    QCOMPARE(rig.chain->imageUrl().path().toLatin1(), thumbnailPath());
    QCOMPARE(rig.verdicts(), QStringList{QStringLiteral("MusicBrainz Found")});
    // The search in Lucene syntax, then the listing and the picture, each through the archive's redirect.
    const QList<QByteArray>& asked = rig.web.requests();
    // One search, then the listing, its index, the thumbnail and the archived picture: five
    // requests.
    QCOMPARE(asked.size(), 5);
    // The request's query starts after the first '?'.
    const QUrlQuery search(QString::fromLatin1(asked[0].mid(asked[0].indexOf('?') + 1)));
    QCOMPARE(search.queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded),
             QStringLiteral("releasegroup:\"Discovery\" AND artist:\"Daft Punk\""));
    QCOMPARE(search.queryItemValue(QStringLiteral("fmt")), QStringLiteral("json"));
    QCOMPARE(asked.mid(1), (QList<QByteArray>{listingPath(), indexPath(), thumbnailPath(), archivedPath()}));
    // Deezer was never asked once MusicBrainz had found the picture.
    QCOMPARE(rig.requestsTo("/search/album"), 0);
}

// Each fault must fall through to Deezer. Answers that say the album is not there give NoMatch,
// and so does a picture that is HTML or too small; broken connections, bad bodies and refused
// redirects give Failed.
void SourceChainTest::musicBrainzFaultsFallToDeezer_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("musicBrainz");
    QTest::newRow("no match: a compilation of others") << "none"
                                                       << "NoMatch";
    QTest::newRow("no results") << "empty"
                                << "NoMatch";
    QTest::newRow("refused connection") << "refused"
                                        << "Failed";
    QTest::newRow("HTTP 503 with its error body") << "503"
                                                  << "Failed";
    QTest::newRow("malformed JSON") << "malformed"
                                    << "Failed";
    QTest::newRow("JSON of another service") << "other shape"
                                             << "Failed";
    QTest::newRow("silent server") << "silent"
                                   << "Failed";
    QTest::newRow("archive's HTML 404") << "archive 404"
                                        << "NoMatch";
    QTest::newRow("archive redirect loop") << "loop"
                                           << "Failed";
    QTest::newRow("archive redirect to ftp") << "ftp"
                                             << "Failed";
    QTest::newRow("archive redirect to a file") << "file"
                                                << "Failed";
    QTest::newRow("picture is an HTML page") << "html picture"
                                             << "NoMatch";
    QTest::newRow("picture is a thumbnail") << "tiny picture"
                                            << "NoMatch";
}

void SourceChainTest::musicBrainzFaultsFallToDeezer()
{
    QFETCH(QString, fault);
    QFETCH(QString, musicBrainz);
    SourcesRig rig("MusicBrainz,Deezer");
    rig.musicBrainzKnowsDiscovery();
    WebStandIn& web = rig.web;
    // Each fault replaces a single route or base URL of the working setup above.
    if (fault == QLatin1String("none"))
        web.route("/ws/2/release-group/", SourcesRig::json(fixture("musicbrainz-release-group-search.json")));
    else if (fault == QLatin1String("empty"))
        web.route("/ws/2/release-group/", SourcesRig::json(fixture("musicbrainz-release-group-search-empty.json")));
    else if (fault == QLatin1String("refused"))
        rig.options.musicBrainzUrl = QString::fromLatin1(closedPortBase());
    else if (fault == QLatin1String("503"))
        web.route("/ws/2/release-group/", SourcesRig::json(fixture("musicbrainz-error-404.json"), 503));
    else if (fault == QLatin1String("malformed"))
        web.route("/ws/2/release-group/", SourcesRig::json(fixture("musicbrainz-release-group-search.json").left(300)));
    else if (fault == QLatin1String("other shape"))
        web.route("/ws/2/release-group/", SourcesRig::json(fixture("itunes-search.json")));
    else if (fault == QLatin1String("silent"))
        web.route("/ws/2/release-group/", {200, "application/json", {}, true});
    else if (fault == QLatin1String("archive 404"))
        web.route(listingPath(), {404, "text/html", fixture("caa-release-group-404.txt")});
    else if (fault == QLatin1String("loop"))
        web.route(indexPath(), redirectTo(web.base() + listingPath()));
    else if (fault == QLatin1String("ftp"))
        web.route(thumbnailPath(), redirectTo("ftp://127.0.0.1" + archivedPath()));
    else if (fault == QLatin1String("file"))
        web.route(listingPath(), redirectTo("file:///etc/passwd"));
    else if (fault == QLatin1String("html picture"))
        web.route(archivedPath(), {200, "image/jpeg", fixture("caa-release-group-404.txt")});
    else if (fault == QLatin1String("tiny picture"))
        web.route(archivedPath(), {200, "image/jpeg", WebStandIn::jpeg(150, 150)});

    // In every case the chain ends on Deezer.
    QCOMPARE(rig.run(QStringLiteral("Daft Punk"), QStringLiteral("Discovery")), QStringLiteral("Deezer"));
    QCOMPARE(rig.chain->imageData(), rig.deezerPicture);
    QCOMPARE(rig.verdicts(),
             (QStringList{QStringLiteral("MusicBrainz ") + musicBrainz, QStringLiteral("Deezer Found")}));
    // Of all the faults, only the 503 puts MusicBrainz under back-off.
    QCOMPARE(rig.politeness.backOff.isLeftOut(CoverSource::MusicBrainz), fault == QLatin1String("503"));
    // everySourceAnswered() holds only when MusicBrainz answered, with NoMatch; any Failed verdict
    // leaves it false.
    QCOMPARE(rig.chain->everySourceAnswered(), musicBrainz == QLatin1String("NoMatch"));
}

// leftOut says whether the first source ends up under back-off: Deezer's quota error inside a 200
// and iTunes' 403 do, the other failures do not.
void SourceChainTest::otherSourcesFaultsFallToTheNext_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("leftOut");
    QTest::newRow("Deezer quota in a 200") << "Deezer,MusicBrainz"
                                           << "quota"
                                           << "Deezer Failed" << true;
    QTest::newRow("Deezer other error body") << "Deezer,MusicBrainz"
                                             << "no data"
                                             << "Deezer Failed" << false;
    QTest::newRow("Deezer track search shape") << "Deezer,MusicBrainz"
                                               << "tracks"
                                               << "Deezer NoMatch" << false;
    QTest::newRow("Deezer picture gone") << "Deezer,MusicBrainz"
                                         << "picture 404"
                                         << "Deezer Failed" << false;
    QTest::newRow("Deezer picture redirect loop") << "Deezer,MusicBrainz"
                                                  << "picture loop"
                                                  << "Deezer Failed" << false;
    QTest::newRow("iTunes 403") << "ITunes,MusicBrainz"
                                << "403"
                                << "ITunes Failed" << true;
    QTest::newRow("iTunes nothing") << "ITunes,MusicBrainz"
                                    << "itunes empty"
                                    << "ITunes NoMatch" << false;
    QTest::newRow("unusable base URL") << "Deezer,MusicBrainz"
                                       << "ftp base"
                                       << "Deezer Failed" << false;
}

// The first source in the order fails in some way, and MusicBrainz, next in line, finds the
// picture.
void SourceChainTest::otherSourcesFaultsFallToTheNext()
{
    QFETCH(QString, order);
    QFETCH(QString, fault);
    QFETCH(QString, first);
    QFETCH(bool, leftOut);
    SourcesRig rig(order.toLatin1().constData());
    rig.musicBrainzKnowsDiscovery();
    WebStandIn& web = rig.web;
    if (fault == QLatin1String("quota"))
        web.route("/search/album", SourcesRig::json(fixture("deezer-error-quota.json")));
    else if (fault == QLatin1String("no data"))
        web.route("/search/album", SourcesRig::json(fixture("deezer-error-no-data.json")));
    else if (fault == QLatin1String("tracks"))
        web.route("/search/album", SourcesRig::json(fixture("deezer-search-advanced-track.json")));
    else if (fault == QLatin1String("picture 404"))
        web.route(kDeezerCover, {404, "text/html", "<html><body>Not found</body></html>"});
    else if (fault == QLatin1String("picture loop"))
        web.route(kDeezerCover, redirectTo(web.base() + kDeezerCover));
    else if (fault == QLatin1String("403"))
        web.route("/search", {403, "text/html", "<html><body>Forbidden</body></html>"});
    else if (fault == QLatin1String("itunes empty"))
        web.route("/search", SourcesRig::json(fixture("itunes-search-empty.json")));
    else if (fault == QLatin1String("ftp base"))
        rig.options.deezerUrl = QStringLiteral("ftp://127.0.0.1");

    QCOMPARE(rig.run(QStringLiteral("Daft Punk"), QStringLiteral("Discovery")), QStringLiteral("MusicBrainz"));
    QCOMPARE(rig.verdicts(), (QStringList{first, QStringLiteral("MusicBrainz Found")}));
    // The back-off is checked for the source named first in the order, the one that failed.
    const CoverSource source = rig.options.order.first();
    QCOMPARE(rig.politeness.backOff.isLeftOut(source), leftOut);
}

// With the untouched fixtures no album matches, so the search goes through all four sources.
void SourceChainTest::nothingAnywhere()
{
    SourcesRig rig("MusicBrainz,Deezer,ItemSearch,ITunes");
    QCOMPARE(rig.run(QStringLiteral("Nobody"), QStringLiteral("Nothing")), QStringLiteral("nothing"));
    // ItemSearch is the classic service: it gets the Classic verdict and its turn is answered by
    // the rig.
    QCOMPARE(rig.classicTurns, 1);
    QCOMPARE(rig.verdicts(),
             (QStringList{"MusicBrainz NoMatch", "Deezer NoMatch", "ItemSearch Classic", "ITunes NoMatch"}));
    QVERIFY(rig.chain->everySourceAnswered());
    QVERIFY(rig.chain->imageData().isEmpty());
    // Every source was asked, and no picture was fetched for results that were not the album.
    QCOMPARE(rig.web.requests().size(), 3);

    // The iTunes fixture's single is found by its album name without iTunes' " - Single".
    QCOMPARE(rig.run(QStringLiteral("Difki Khalif & Ariel NOAH"), QStringLiteral("Cinta Yang Diam")),
             QStringLiteral("ITunes"));
    QCOMPARE(rig.chain->imageData(), rig.iTunesPicture);

    // No artist and album to search: no request at all, the classic service still gets its turn.
    const qsizetype before = rig.web.requests().size();
    // An empty artist and a blank album send nothing over the network.
    QCOMPARE(rig.run(QString(), QStringLiteral(" ")), QStringLiteral("nothing"));
    QCOMPARE(rig.web.requests().size(), before);
}

// With keywords given, Deezer's q parameter carries the typed words as they stand, and they decide
// the match instead of the tagged album: "Homework" in the tag still finds Discovery.
void SourceChainTest::keywordsDecide()
{
    SourcesRig rig("Deezer");
    QCOMPARE(rig.run(QStringLiteral("Daft Punk"), QStringLiteral("Homework"), QStringLiteral("punk discovery daft")),
             QStringLiteral("Deezer"));
    const QByteArray target = rig.web.requests().first();
    QCOMPARE(QUrlQuery(QString::fromLatin1(target.mid(target.indexOf('?') + 1)))
                 .queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
             QStringLiteral("punk discovery daft"));
    // The typed "homework" is not in the found Discovery album, so the search ends with nothing,
    // even though the tag names Discovery.
    QCOMPARE(rig.run(QStringLiteral("Daft Punk"), QStringLiteral("Discovery"), QStringLiteral("daft punk homework")),
             QStringLiteral("nothing"));
}

// The 503 leaves MusicBrainz out from the clock's start value, 5'000'000. At 5'000'000 + kPauseMs
// - 1 it is still left out, with no request sent; at 5'000'000 + kPauseMs it is asked again.
void SourceChainTest::backOffLeavesTheSourceOutForTenMinutes()
{
    SourcesRig rig("MusicBrainz,Deezer");
    rig.web.route("/ws/2/release-group/", SourcesRig::json(fixture("musicbrainz-error-404.json"), 503));
    QCOMPARE(rig.run(QStringLiteral("Daft Punk"), QStringLiteral("Discovery")), QStringLiteral("Deezer"));
    QCOMPARE(rig.requestsTo("/ws/2/release-group/"), 1);

    // The search would now succeed, so a MusicBrainz miss can only come from the back-off.
    rig.musicBrainzKnowsDiscovery();
    *rig.time.now += SourceBackOff::kPauseMs - 1;
    QCOMPARE(rig.run(QStringLiteral("Daft Punk"), QStringLiteral("Discovery")), QStringLiteral("Deezer"));
    QCOMPARE(rig.verdicts().first(), QStringLiteral("MusicBrainz LeftOut"));
    QCOMPARE(rig.requestsTo("/ws/2/release-group/"), 1);
    // A source left out has not answered, so everySourceAnswered() is false.
    QVERIFY(!rig.chain->everySourceAnswered());

    *rig.time.now += 1;
    QCOMPARE(rig.run(QStringLiteral("Daft Punk"), QStringLiteral("Discovery")), QStringLiteral("MusicBrainz"));
    QCOMPARE(rig.requestsTo("/ws/2/release-group/"), 2);
}

void SourceChainTest::musicBrainzIsPacedButTheArchiveIsNot()
{
    SourcesRig rig("MusicBrainz");
    rig.musicBrainzKnowsDiscovery();
    // No search has been booked yet, so nothing needs to wait.
    QCOMPARE(rig.politeness.musicBrainzPace.waitMs(), 0);
    QCOMPARE(rig.run(QStringLiteral("Daft Punk"), QStringLiteral("Discovery")), QStringLiteral("MusicBrainz"));
    // One search booked one slot; the archive's requests booked none. The clock stood still meanwhile.
    QCOMPARE(rig.politeness.musicBrainzPace.waitMs(), 1000);
    // All five requests got through with the clock standing still, so only the search booked a
    // MusicBrainz slot.
    QCOMPARE(rig.web.requests().size(), 5);
}

void SourceChainTest::cancelledSearchSaysNothing()
{
    SourcesRig rig("MusicBrainz,Deezer");
    // The search never gets its answer, so the chain is still in the middle of that request when
    // the test acts.
    rig.web.route("/ws/2/release-group/", {200, "application/json", {}, true});
    auto chain = std::make_unique<CoverSourceChain>(rig.politeness, rig.options, rig.line.get());
    QSignalSpy found(chain.get(), &CoverSourceChain::found);
    QSignalSpy nothing(chain.get(), &CoverSourceChain::nothingFound);
    chain->start({QStringLiteral("Daft Punk"), QStringLiteral("Discovery"), {}});
    QTRY_COMPARE(rig.web.requests().size(), 1);
    chain->cancel();
    QVERIFY(!chain->isRunning());
    QTest::qWait(50);
    // A cancelled chain sends neither found nor nothingFound.
    QVERIFY(found.isEmpty() && nothing.isEmpty());
    // A chain going away in the middle of a request leaves nothing behind that could call it.
    chain->start({QStringLiteral("Daft Punk"), QStringLiteral("Discovery"), {}});
    QTRY_COMPARE(rig.web.requests().size(), 2);
    // The chain is destroyed with its request still open; the 50 ms wait after it lets any pending
    // events run, and the test asserts nothing more.
    chain.reset();
    QTest::qWait(50);
}

void SourceChainTest::userAgentNamesTheVersion()
{
    const QByteArray expected = "Orvella/" + QByteArray::number(ORVELLA_VERSION_MAJOR) + '.' +
                                QByteArray::number(ORVELLA_VERSION_MINOR) + '.' +
                                QByteArray::number(ORVELLA_VERSION_PATCH) + " ( Orvella )";
    // "Orvella/", the major, minor and patch numbers joined by dots, then " ( Orvella )".
    QCOMPARE(CoverSourceChain::userAgent(), expected);
}

ORVELLA_TEST(SourceChainTest)
#include "tst_SourceChain.moc"
