// The web cover search end to end against a local HTTP stand-in for the service and its image host:
// what is saved, logged and shown, every way a reply or download can fail, slow servers, and the start with
// its keywords and the Cover Search dialog.
#include "web/CoverReply.h"
#include "web/WebCoverSearch.h"
#include "desktop/CoverSearchDialog.h"
#include "web/WebCoverRules.h"
#include "web/WebSearchStart.h"
#include "settings/Schema.h"
#include "platform/OrvError.h"

#include "FakePorts.h"
#include "TestRegistry.h"
#include "WebStandIn.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

namespace {

const QByteArray kNs = "http://webservices.amazon.com/AWSECommerceService/2005-03-23";

// Builds one picture element under the given size name, or nothing at all for an empty URL, so an
// item can lack any of its three pictures; image("SmallImage", "") adds no element.
QByteArray image(const char* size, const QByteArray& url)
{
    return url.isEmpty() ? QByteArray() : "<" + QByteArray(size) + "><URL>" + url + "</URL></" + size + ">";
}

// The service's "Small" response group names each item's artist and title (the album); "Images" its pictures.
QByteArray attributes(const QByteArray& artist, const QByteArray& title)
{
    // Manufacturer and ProductGroup are fixed here; only the artist and the title change from item
    // to item.
    return "<ItemAttributes><Artist>" + artist +
           "</Artist><Manufacturer>Label</Manufacturer>"
           "<ProductGroup>Music</ProductGroup><Title>" +
           title + "</Title></ItemAttributes>";
}

// The service's normal reply with one item per (large, medium, small) triple; a fourth and fifth entry name
// the item's artist and album ("Artist" and "Album" when not given, "-" for an item without attributes).
QByteArray reply(const QList<QList<QByteArray>>& items, const QByteArray& ns = kNs)
{
    // TotalResults counts the items passed in, so reply({}) announces zero results with no Item
    // elements; IsValid is always True here, and the "invalid request" row rewrites it.
    QByteArray xml = "<?xml version=\"1.0\"?>\n<ItemSearchResponse xmlns=\"" + ns +
                     "\">\n<OperationRequest/>\n<Items>\n<Request><IsValid>True</IsValid></Request>\n"
                     "<TotalResults>" +
                     QByteArray::number(items.size()) + "</TotalResults>\n";
    for (const QList<QByteArray>& item : items) {
        // Index 3 defaults to "Artist" and index 4 to "Album", which match the rig's "Artist -
        // Album" folder; "-" drops ItemAttributes entirely, and every item gets the same ASIN.
        const QByteArray artist = item.value(3, "Artist");
        // The pictures are written small, medium, large, the reverse of the list's order, so the
        // tests that expect the large picture show the search picks by element name, not by
        // position.
        xml += "<Item><ASIN>B000000001</ASIN>" +
               (artist == "-" ? QByteArray() : attributes(artist, item.value(4, "Album"))) +
               image("SmallImage", item.value(2)) + image("MediumImage", item.value(1)) +
               image("LargeImage", item.value(0)) + "</Item>\n";
    }
    return xml + "</Items>\n</ItemSearchResponse>\n";
}

// A picture that passes the checks every saved cover passes.
QByteArray cover()
{
    // A 300 by 300 picture; the classic-items rows show that 60 by 60 and 900 by 300 pictures are
    // refused, so this size and square shape keep it acceptable.
    return WebStandIn::jpeg(300, 300);
}

// Gives an empty array when the file cannot be opened, so a missing file compares equal to an
// empty expectation, as in classicItemsAreCheckedLikeTheSources.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only if Qt can decode a whole image from the file; this checks that the saved cover is a
// real picture and not merely present.
bool decodes(const QString& path)
{
    QImageReader reader(path);
    return !reader.read().isNull();
}

QString keywordsOf(const QByteArray& target)
{
    // The recorded target is a path with a query; prefixing a scheme and a dummy host makes it a
    // parseable URL, and FullyDecoded turns %20, %26 and the like back into the text that was
    // sent.
    const QUrlQuery query(QUrl::fromEncoded("http://h" + target));
    return query.queryItemValue(QStringLiteral("Keywords"), QUrl::FullyDecoded);
}

// One search on fakes: a music folder, the stand-in, and a cover window that records what it is asked.
struct SearchRig {
    // The album folder is created, but no song file is written here: the tag tests write it
    // themselves, and the start tests rely on its absence.
    SearchRig()
    {
        song = QDir(music.path()).filePath(QStringLiteral("Artist - Album/01 Song.mp3"));
        QDir(music.path()).mkpath(QStringLiteral("Artist - Album"));
        folder = QFileInfo(song).absolutePath();
        // These tests are about the classic service alone; the live sources have their own.
        tp.store->setString(Schema::kSettingsKey, QStringLiteral("WebSources"), QStringLiteral("ItemSearch"));
        // By default there is one item with all three pictures, and each picture route serves the
        // same acceptable cover; tests replace single routes to break one step.
        serveReply(reply({{web.base() + "/large.jpg", web.base() + "/medium.jpg", web.base() + "/small.jpg"}}));
        for (const char* path : {"/large.jpg", "/medium.jpg", "/small.jpg"})
            web.route(path, {200, "image/jpeg", cover()});
    }

    // Replaces the search route, so the last call wins; status lets a row send the XML with an
    // error code.
    void serveReply(const QByteArray& xml, int status = 200) { web.route("/onca/xml", {status, "text/xml", xml}); }

    // transferTimeoutMs of 3 s and overallTimeoutMs of 8 s keep a failing run short; ItemSearch is
    // the only source in the order, so no other source is asked.
    WebCoverSearch::Options options() const
    {
        WebCoverSearch::Options o;
        o.serviceUrl = QString::fromLatin1(web.base());
        // Must equal the SubscriptionId that keywordsReachTheServiceAsOneParameter expects at the
        // start of the request.
        o.subscriptionId = QStringLiteral("K8VQ2MRT6NBJ4HLC9WXD");
        o.logFile = QDir(tp.programFolder()).filePath(QStringLiteral("ORV-Log.txt"));
        o.searchingImage = QDir(tp.programFolder()).filePath(QStringLiteral("searching.gif"));
        o.transferTimeoutMs = 3000;
        o.overallTimeoutMs = 8000;
        o.sources.order = {CoverSource::ItemSearch};
        return o;
    }

    // The hooks capture this rig by pointer, so the rig must outlive every search built with them;
    // isCurrent reads current at each call, so onShow can flip it in the middle of a search.
    WebCoverSearch::CoverHooks hooks()
    {
        WebCoverSearch::CoverHooks h;
        h.isCurrent = [this] { return current; };
        h.showPicture = [this](const QString& path, bool keepRatio) {
            shown << path;
            ratios << keepRatio;
            // onShow runs after the path is recorded, so a hook that clears current affects only
            // what the search does after that picture.
            if (onShow)
                onShow();
        };
        h.showLocalCover = [this] { ++localCovers; };
        return h;
    }

    // Each call builds a new search and drops the previous one, while the folder and the log stay,
    // so later saves on the same rig get numbered names.
    WebCoverSearch::Outcome run(const WebCoverSearch::Options& o,
                                const QString& keywords = QStringLiteral("Artist Album"))
    {
        search = std::make_unique<WebCoverSearch>(tp.platform, o, hooks(), keywords,
                                                  QDir(folder).filePath(QStringLiteral("folder.jpg")));
        // The spy is attached before run, so a finished signal emitted synchronously inside run is
        // still caught, and in that case the wait is skipped.
        QSignalSpy spy(search.get(), &WebCoverSearch::finished);
        search->run();
        // The wait's result is not checked; a search still going after 20 s comes back as a
        // Running outcome and fails the caller's comparison.
        if (spy.isEmpty())
            spy.wait(20000);
        return search->outcome();
    }
    WebCoverSearch::Outcome run() { return run(options()); }

    QStringList filesInFolder() const
    {
        // Hidden and system entries are listed too, so a leftover temporary download would also
        // break a comparison with the expected names.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    QString inFolder(const char* name) const { return QDir(folder).filePath(QString::fromLatin1(name)); }

    TestPlatform tp;
    WebStandIn web;
    QTemporaryDir music;
    QString song;
    QString folder;
    // What isCurrent answers; the search reads it to decide whether it may still draw on the
    // screen.
    bool current = true;
    QStringList shown;
    // One keepRatio per showPicture call, in the same order as shown.
    QList<bool> ratios;
    // How many times showLocalCover was called.
    int localCovers = 0;
    std::function<void()> onShow;
    // Owns the last search built by run, so its outcome and savedFile can be read afterwards.
    std::unique_ptr<WebCoverSearch> search;
};

// Splits value into four big-endian bytes of bitsPerByte bits each and drops any higher bits; with
// 8 bits, 300 gives 00 00 01 2C, and with 7 bits, as ID3v2 tag sizes use, it gives 00 00 02 2C,
// since 300 = 2·128 + 44.
QByteArray bytes4(quint32 value, int bitsPerByte)
{
    QByteArray out;
    const quint32 mask = (1u << bitsPerByte) - 1;
    for (int i = 3; i >= 0; --i)
        out.append(static_cast<char>((value >> (bitsPerByte * i)) & mask));
    return out;
}

// An MP3 file's bytes: an ID3v2.3 tag with the given text frames, a little audio, an ID3v1 tag when asked.
QByteArray mp3(const QList<QPair<QByteArray, QByteArray>>& v2Frames, const QByteArray& v1Artist = {},
               const QByteArray& v1Album = {}, bool withV1 = false)
{
    QByteArray bytes;
    // With no frames there is no ID3v2 header at all, which the "no tags" row needs.
    if (!v2Frames.isEmpty()) {
        QByteArray frames;
        for (const auto& [id, text] : v2Frames) {
            // The leading zero is the frame's text-encoding byte and is counted in the frame size,
            // so "Animals" gives a body of 8 bytes.
            const QByteArray body = '\0' + text;
            const quint32 n = static_cast<quint32>(body.size());
            // Each frame is a four-character id, a size in full 8-bit bytes (ID3v2.3 frame sizes
            // are not synchsafe), two zero flag bytes, then the body.
            frames += id + bytes4(n, 8) + QByteArray(2, '\0') + body;
        }
        const quint32 n = static_cast<quint32>(frames.size());
        // The tag header is "ID3", version 3.0 and no flags, followed by the frames' total length
        // in 7-bit bytes; no padding follows the frames.
        bytes += QByteArray("ID3\x03\x00\x00", 6) + bytes4(n, 7) + frames;
    }
    // Four frame-header bytes and 400 zero bytes follow as audio, so the file holds more than its
    // tags.
    bytes += QByteArray("\xFF\xFB\x90\x00", 4) + QByteArray(400, '\0');
    if (withV1) {
        // Pads the text with zero bytes to its fixed width; the text must not be longer than size.
        const auto field = [](const QByteArray& text, int size) { return text + QByteArray(size - text.size(), '\0'); };
        // The ID3v1 tag is 128 bytes at the end of the file: "TAG", a 30-byte title, artist and
        // album, a 4-byte year, a 30-byte comment and one genre byte.
        bytes += "TAG" + field("Title", 30) + field(v1Artist, 30) + field(v1Album, 30) + field("2001", 4) +
                 field("", 30) + QByteArray(1, '\x11');
    }
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed QVERIFY returns only from this helper; the failure is recorded, but the calling
    // test goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

class WebCoverSearchTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void savesTheFirstItemsLargestImage_data();
    void savesTheFirstItemsLargestImage();
    void existingCoverIsNeverOverwritten_data();
    void existingCoverIsNeverOverwritten();
    void downloadLogGetsOneLinePerCover();
    void searchingPictureComesFirst();
    void failuresEndLikeAnEmptyResult_data();
    void failuresEndLikeAnEmptyResult();
    void unreachableServiceEndsLikeAnEmptyResult();
    void slowServerTimesOutWhileTheInterfaceRuns_data();
    void slowServerTimesOutWhileTheInterfaceRuns();
    void oversizedImageIsRefused();
    void acceptCurrentCover_data();
    void acceptCurrentCover();
    void songChangeKeepsTheFileButNotTheScreen();
    void unwritableFolderIsLoggedQuietly();
    void unwritableDownloadLogLosesOnlyTheLine();
    void keywordsReachTheServiceAsOneParameter();

    void startTakesKeywordsFromTags_data();
    void startTakesKeywordsFromTags();
    void startTakesKeywordsFromTheFolderName();
    void classicItemsAreCheckedLikeTheSources_data();
    void classicItemsAreCheckedLikeTheSources();
    void startRaisesWhenTheSongCannotBeRead();
    void oneSearchPerFolderAtATime();
    void coverSearchDialog_data();
    void coverSearchDialog();
    void coverSearchDialogLooksAsItShould();
};

void WebCoverSearchTest::initTestCase()
{
    // Gives the application a known icon, so coverSearchDialogLooksAsItShould can compare the
    // dialog's icon with it by cache key.
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
}

void WebCoverSearchTest::savesTheFirstItemsLargestImage_data()
{
    QTest::addColumn<QList<QByteArray>>("urls");  // large, medium, small of the first item
    QTest::addColumn<QByteArray>("fetched");
    // Each row removes the first item's larger pictures in turn; fetched is the one picture
    // request expected.
    QTest::newRow("large") << QList<QByteArray>{"/large.jpg", "/medium.jpg", "/small.jpg"} << QByteArray("/large.jpg");
    QTest::newRow("medium") << QList<QByteArray>{"", "/medium.jpg", "/small.jpg"} << QByteArray("/medium.jpg");
    QTest::newRow("small") << QList<QByteArray>{"", "", "/small.jpg"} << QByteArray("/small.jpg");
}

void WebCoverSearchTest::savesTheFirstItemsLargestImage()
{
    QFETCH(QList<QByteArray>, urls);
    QFETCH(QByteArray, fetched);
    SearchRig rig;
    QList<QByteArray> first;
    // Empty entries stay empty, so image() leaves those elements out of the reply.
    for (const QByteArray& url : urls)
        first << (url.isEmpty() ? url : rig.web.base() + url);
    // A later item with a large image is never used.
    rig.serveReply(reply({first, {rig.web.base() + "/large.jpg"}}));
    auto o = rig.options();
    o.maintainRatio = true;
    // maintainRatio reaches showPicture as keepRatio, which is checked below.
    QCOMPARE(rig.run(o), WebCoverSearch::Outcome::Saved);
    // One search request plus exactly one picture request: the second item's large picture is
    // never fetched.
    QCOMPARE(rig.web.requests().size(), 2);
    QCOMPARE(rig.web.requests().at(1), fetched);
    QCOMPARE(rig.filesInFolder(), QStringList{"folder.jpg"});
    QVERIFY(decodes(rig.inFolder("folder.jpg")));
    QCOMPARE(rig.shown, QStringList{rig.inFolder("folder.jpg")});
    QCOMPARE(rig.ratios, QList<bool>{true});
    QCOMPARE(rig.localCovers, 0);
    QVERIFY(rig.tp.messages.shown.empty());
}

void WebCoverSearchTest::existingCoverIsNeverOverwritten_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("saved");
    // Numbering counts up past the taken names: with folder.jpg and folder(1).jpg present, the
    // cover goes to folder(2).jpg.
    QTest::newRow("folder.jpg present") << QStringList{"folder.jpg"} << "folder(1).jpg";
    QTest::newRow("folder(1).jpg present too") << QStringList{"folder.jpg", "folder(1).jpg"} << "folder(2).jpg";
}

void WebCoverSearchTest::existingCoverIsNeverOverwritten()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, saved);
    SearchRig rig;
    for (const QString& name : existing)
        writeFile(QDir(rig.folder).filePath(name), "mine: " + name.toUtf8());
    QCOMPARE(rig.run(), WebCoverSearch::Outcome::Saved);
    QCOMPARE(rig.search->savedFile(), QDir(rig.folder).filePath(saved));
    QVERIFY(decodes(rig.search->savedFile()));
    for (const QString& name : existing)
        QCOMPARE(readAll(QDir(rig.folder).filePath(name)), "mine: " + name.toUtf8());
    // Exactly one file is added.
    QCOMPARE(rig.filesInFolder().size(), existing.size() + 1);
}

void WebCoverSearchTest::downloadLogGetsOneLinePerCover()
{
    SearchRig rig;
    auto o = rig.options();
    o.log = false;
    QCOMPARE(rig.run(o), WebCoverSearch::Outcome::Saved);
    // With logging off, the log file is not even created.
    QVERIFY(!QFile::exists(o.logFile));

    o.log = true;
    // These two runs save folder(1).jpg and folder(2).jpg, because the first run's folder.jpg is
    // still there.
    QCOMPARE(rig.run(o), WebCoverSearch::Outcome::Saved);
    QCOMPARE(rig.run(o), WebCoverSearch::Outcome::Saved);
    const QString log = QString::fromUtf8(readAll(o.logFile));
    const QStringList lines = log.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 3);  // two lines and the empty rest after the last CR LF
    // Each line is quoted and ends with " - " and the saved path; what comes before that is not
    // checked.
    QVERIFY(lines.at(0).startsWith(QLatin1Char('"')));
    QVERIFY(lines.at(0).endsWith(QStringLiteral(" - ") + rig.inFolder("folder(1).jpg") + QLatin1Char('"')));
    QVERIFY(lines.at(1).endsWith(QStringLiteral(" - ") + rig.inFolder("folder(2).jpg") + QLatin1Char('"')));
    QVERIFY(lines.at(2).isEmpty());
}

void WebCoverSearchTest::searchingPictureComesFirst()
{
    SearchRig rig;
    auto o = rig.options();
    o.searching = true;
    // The searching picture must exist as a file before it can be shown.
    writeFile(o.searchingImage, WebStandIn::jpeg());
    QCOMPARE(rig.run(o), WebCoverSearch::Outcome::Saved);
    QCOMPARE(rig.shown, (QStringList{o.searchingImage, rig.inFolder("folder.jpg")}));
    // The searching picture is shown with keepRatio false.
    QCOMPARE(rig.ratios.first(), false);

    // Without the file, or with "Searching" off, nothing is shown before the cover.
    SearchRig other;
    o = other.options();
    o.searching = true;
    QCOMPARE(other.run(o), WebCoverSearch::Outcome::Saved);
    QCOMPARE(other.shown, QStringList{other.inFolder("folder.jpg")});
}

void WebCoverSearchTest::failuresEndLikeAnEmptyResult_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("xml");  // "@" stands for the stand-in's base URL
    QTest::addColumn<QByteArray>("imagePath");
    QTest::addColumn<QByteArray>("imageType");
    QTest::addColumn<QByteArray>("imageBody");
    QTest::addColumn<int>("imageStatus");
    // good is a valid reply whose single item has only a large picture, at /cover.jpg.
    const QByteArray jpeg = cover();
    const QByteArray good = reply({{"@/cover.jpg"}});
    const QByteArray html = "<html><body><h1>502 Bad Gateway</h1></body></html>";
    // Each row breaks one step; imageStatus 0 marks rows with no picture route, where no picture
    // is ever served.
    QTest::newRow("service error") << 500 << good << QByteArray("/cover.jpg") << QByteArray("image/jpeg") << jpeg
                                   << 200;
    QTest::newRow("service answers HTML")
        << 200 << html << QByteArray("/cover.jpg") << QByteArray("image/jpeg") << jpeg << 200;
    QTest::newRow("no results") << 200 << reply({}) << QByteArray() << QByteArray() << QByteArray() << 0;
    // The same reply with its validity flag turned to False.
    QTest::newRow("invalid request") << 200 << QByteArray(good).replace("<IsValid>True", "<IsValid>False")
                                     << QByteArray("/cover.jpg") << QByteArray("image/jpeg") << jpeg << 200;
    QTest::newRow("wrong namespace") << 200 << reply({{"@/cover.jpg"}}, "urn:other") << QByteArray("/cover.jpg")
                                     << QByteArray("image/jpeg") << jpeg << 200;
    // Not XML at all.
    QTest::newRow("garbage") << 200 << QByteArray("\x01\x02garbage<<") << QByteArray() << QByteArray() << QByteArray()
                             << 0;
    QTest::newRow("item without image") << 200 << reply({{"", "", ""}}) << QByteArray() << QByteArray() << QByteArray()
                                        << 0;
    // The picture is served under another path, so the URL in the reply has no route.
    QTest::newRow("image missing") << 200 << good << QByteArray("/elsewhere.jpg") << QByteArray("image/jpeg") << jpeg
                                   << 200;
    QTest::newRow("image host error") << 200 << good << QByteArray("/cover.jpg") << QByteArray("image/jpeg") << jpeg
                                      << 503;
    // A 200 reply typed image/jpeg whose body is an HTML page: the type header is not enough for
    // the picture to be kept.
    QTest::newRow("HTML page as the image")
        << 200 << good << QByteArray("/cover.jpg") << QByteArray("image/jpeg") << html << 200;
    QTest::newRow("empty image") << 200 << good << QByteArray("/cover.jpg") << QByteArray("image/jpeg") << QByteArray()
                                 << 200;
    // Picture URLs with file or ftp schemes end without a saved cover.
    QTest::newRow("local file as image URL")
        << 200 << reply({{"file:///etc/hostname"}}) << QByteArray() << QByteArray() << QByteArray() << 0;
    QTest::newRow("ftp image URL") << 200 << reply({{"ftp://127.0.0.1/cover.jpg"}}) << QByteArray() << QByteArray()
                                   << QByteArray() << 0;
}

void WebCoverSearchTest::failuresEndLikeAnEmptyResult()
{
    QFETCH(int, status);
    QFETCH(QByteArray, xml);
    QFETCH(QByteArray, imagePath);
    QFETCH(QByteArray, imageType);
    QFETCH(QByteArray, imageBody);
    QFETCH(int, imageStatus);
    SearchRig rig;
    // replace works in place on the fetched copy, putting in this rig's base URL.
    rig.serveReply(xml.replace("@", rig.web.base()), status);
    // Rows without a picture path add no route, so only the rig's default picture routes exist.
    if (!imagePath.isEmpty())
        rig.web.route(imagePath, {imageStatus, imageType, imageBody});
    auto o = rig.options();
    o.log = true;
    QCOMPARE(rig.run(o), WebCoverSearch::Outcome::NoCover);
    QCOMPARE(rig.filesInFolder(), QStringList{});
    // Every failure shows the folder's local cover once, just as an empty result would.
    QCOMPARE(rig.localCovers, 1);
    QVERIFY(rig.shown.isEmpty());
    QVERIFY(rig.tp.messages.shown.empty());
    // Logging is on, yet no line is written because nothing was saved, and no error log appears,
    // so none of these failures counts as an error.
    QVERIFY(!QFile::exists(o.logFile));
    QVERIFY(!QFile::exists(QDir(rig.tp.programFolder()).filePath(QStringLiteral("ErrorLog.txt"))));
}

void WebCoverSearchTest::unreachableServiceEndsLikeAnEmptyResult()
{
    SearchRig rig;
    // Binds a free local port and closes it at once, so a connection to it is refused instead of
    // waiting.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    auto o = rig.options();
    o.serviceUrl = QStringLiteral("http://127.0.0.1:%1").arg(port);
    QCOMPARE(rig.run(o), WebCoverSearch::Outcome::NoCover);
    QCOMPARE(rig.localCovers, 1);

    // A service URL that is not http or https asks nothing at all.
    SearchRig local;
    o = local.options();
    o.serviceUrl = QStringLiteral("file:///etc");
    QCOMPARE(local.run(o), WebCoverSearch::Outcome::NoCover);
    // The request never reached the local server.
    QVERIFY(local.web.requests().isEmpty());
    QCOMPARE(local.localCovers, 1);
}

void WebCoverSearchTest::slowServerTimesOutWhileTheInterfaceRuns_data()
{
    QTest::addColumn<bool>("hangOnImage");
    QTest::newRow("service hangs") << false;
    QTest::newRow("image host hangs") << true;
}

void WebCoverSearchTest::slowServerTimesOutWhileTheInterfaceRuns()
{
    QFETCH(bool, hangOnImage);
    SearchRig rig;
    // A hanging route takes the request and never answers.
    WebStandIn::Route hanging;
    hanging.hang = true;
    // Replaces one of the rig's routes, so either the search reply or the first picture never
    // arrives.
    rig.web.route(hangOnImage ? "/large.jpg" : "/onca/xml", hanging);
    auto o = rig.options();
    o.transferTimeoutMs = 400;
    o.overallTimeoutMs = 600000;  // only the transfer timeout can end this search in time

    // A timer of the interface goes on ticking while the search waits.
    int ticks = 0;
    // A 20 ms timer; at least 3 ticks during the 400 ms timeout show that the event loop kept
    // running while the search waited.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(20);
    rig.search = std::make_unique<WebCoverSearch>(rig.tp.platform, o, rig.hooks(), QStringLiteral("Artist Album"),
                                                  rig.inFolder("folder.jpg"));
    QSignalSpy spy(rig.search.get(), &WebCoverSearch::finished);
    rig.search->run();
    QCOMPARE(rig.search->outcome(), WebCoverSearch::Outcome::Running);  // returned at once
    // spy.wait spins the event loop that both the search and the tick timer run on.
    QVERIFY(spy.wait(10000));
    QCOMPARE(rig.search->outcome(), WebCoverSearch::Outcome::NoCover);
    QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
    QCOMPARE(rig.filesInFolder(), QStringList{});
    QCOMPARE(rig.localCovers, 1);
}

// How a download over its cap ends is the Downloader's (tst_Downloader); here the search's own cap reaches it.
void WebCoverSearchTest::oversizedImageIsRefused()
{
    SearchRig rig;
    // 600 by 600 makes the body larger than the cap set below; the QVERIFY guards that assumption.
    const WebStandIn::Route big{200, "image/jpeg", WebStandIn::jpeg(600, 600)};
    rig.web.route("/large.jpg", big);
    auto o = rig.options();
    o.maxImageBytes = 2000;
    QVERIFY(big.body.size() > o.maxImageBytes);
    QCOMPARE(rig.run(o), WebCoverSearch::Outcome::NoCover);
    QCOMPARE(rig.filesInFolder(), QStringList{});

    // The same picture within the limit is kept.
    o.maxImageBytes = big.body.size();
    QCOMPARE(rig.run(o), WebCoverSearch::Outcome::Saved);
}

void WebCoverSearchTest::acceptCurrentCover_data()
{
    // Answers and outcomes are stored as ints in the data table and are cast back for the
    // comparisons.
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("outcome");
    QTest::newRow("yes keeps it") << int(IMessageBoxes::AnswerYes) << int(WebCoverSearch::Outcome::Saved);
    QTest::newRow("no deletes it") << int(IMessageBoxes::AnswerNo) << int(WebCoverSearch::Outcome::Declined);
}

void WebCoverSearchTest::acceptCurrentCover()
{
    QFETCH(int, answer);
    QFETCH(int, outcome);
    SearchRig rig;
    // The queued answer is what the fake message box returns to the one question asked.
    rig.tp.messages.answers.push_back(answer);
    auto o = rig.options();
    o.promptAfter = true;
    o.log = true;
    QCOMPARE(int(rig.run(o)), outcome);
    QCOMPARE(rig.tp.messages.shown.size(), size_t(1));
    const FakeMessageBoxes::Shown& box = rig.tp.messages.shown.front();
    QCOMPARE(box.text, QStringLiteral("Accept current cover?"));
    QCOMPARE(box.title, QStringLiteral("Orvella"));
    QCOMPARE(box.icon, IMessageBoxes::Question);
    QCOMPARE(box.buttons, IMessageBoxes::YesNo);
    QVERIFY(box.centred);
    // The question sound plays once along with the box.
    QCOMPARE(rig.tp.shell.questionSounds, 1);
    // The cover was shown before the question; a declined cover is still logged.
    QCOMPARE(rig.shown, QStringList{rig.inFolder("folder.jpg")});
    QCOMPARE(QString::fromUtf8(readAll(o.logFile)).count(QStringLiteral("\r\n")), 1);
    const bool kept = answer == IMessageBoxes::AnswerYes;
    // No removes the saved file and shows the local cover in its place; Yes keeps the file and
    // shows no local cover.
    QCOMPARE(QFile::exists(rig.inFolder("folder.jpg")), kept);
    QCOMPARE(rig.localCovers, kept ? 0 : 1);
}

void WebCoverSearchTest::songChangeKeepsTheFileButNotTheScreen()
{
    SearchRig rig;
    auto o = rig.options();
    o.searching = true;
    o.log = true;
    writeFile(o.searchingImage, WebStandIn::jpeg());
    // The song changes while the "searching" picture is up.
    rig.onShow = [&rig] { rig.current = false; };
    // Still Saved: the file is kept even though the song changed.
    QCOMPARE(rig.run(o), WebCoverSearch::Outcome::Saved);
    QVERIFY(decodes(rig.inFolder("folder.jpg")));
    // Only the searching picture was shown; the cover is not drawn over the new song, and no local
    // cover is drawn either.
    QCOMPARE(rig.shown, QStringList{o.searchingImage});
    QCOMPARE(rig.localCovers, 0);
    QVERIFY(rig.tp.messages.shown.empty());
    QVERIFY(QString::fromUtf8(readAll(o.logFile)).contains(rig.inFolder("folder.jpg")));

    // With "PromptAfter" the cover would have to be accepted, but the song it was for no longer shows: the
    // question is not asked about another song's screen, and nothing is saved unasked.
    SearchRig asking;
    auto a = asking.options();
    a.searching = true;
    a.promptAfter = true;
    a.log = true;
    writeFile(a.searchingImage, WebStandIn::jpeg());
    asking.onShow = [&asking] { asking.current = false; };
    QCOMPARE(asking.run(a), WebCoverSearch::Outcome::Declined);
    QVERIFY(!QFile::exists(asking.inFolder("folder.jpg")));
    QCOMPARE(asking.filesInFolder(), QStringList{});
    QVERIFY(asking.tp.messages.shown.empty());
    QCOMPARE(asking.localCovers, 0);

    // Nor does a failed search of a song no longer playing draw its folder's cover over the new song.
    SearchRig failed;
    failed.serveReply(reply({}));
    // current is false from the start, so the search's song is already gone before any picture.
    failed.current = false;
    QCOMPARE(failed.run(), WebCoverSearch::Outcome::NoCover);
    QCOMPARE(failed.localCovers, 0);
}

void WebCoverSearchTest::unwritableFolderIsLoggedQuietly()
{
    SearchRig rig;
    QVERIFY(QDir(rig.folder).removeRecursively());  // the album was moved away meanwhile
    // Failed rather than NoCover: a failed write is an error outcome, unlike an empty result,
    // though still no message box appears.
    QCOMPARE(rig.run(), WebCoverSearch::Outcome::Failed);
    QVERIFY(rig.tp.messages.shown.empty());
    QCOMPARE(rig.localCovers, 1);
    const QByteArray errors = readAll(QDir(rig.tp.programFolder()).filePath(QStringLiteral("ErrorLog.txt")));
    // The error log line carries the quoted code "75" and the routine name RunCoverQuery;
    // unwritableDownloadLogLosesOnlyTheLine expects the same pair.
    QVERIFY(errors.contains("\"75\""));
    QVERIFY(errors.contains("RunCoverQuery"));
    // The search does not create the removed folder again.
    QVERIFY(!QDir(rig.folder).exists());
}

void WebCoverSearchTest::unwritableDownloadLogLosesOnlyTheLine()
{
    // A log "file" that is a folder cannot be written, not even by root.
    SearchRig rig;
    auto o = rig.options();
    o.log = true;
    // The program folder is a directory, so opening it as the log file fails.
    o.logFile = rig.tp.programFolder();
    QCOMPARE(rig.run(o), WebCoverSearch::Outcome::Saved);
    QVERIFY(decodes(rig.inFolder("folder.jpg")));
    QCOMPARE(rig.shown, QStringList{rig.inFolder("folder.jpg")});
    QVERIFY(rig.tp.messages.shown.empty());
    const QByteArray errors = readAll(QDir(rig.tp.programFolder()).filePath(QStringLiteral("ErrorLog.txt")));
    QVERIFY(errors.contains("\"75\""));
    QVERIFY(errors.contains("RunCoverQuery"));
}

void WebCoverSearchTest::keywordsReachTheServiceAsOneParameter()
{
    SearchRig rig;
    // A slash, an ampersand, an equals sign and a hash would each split or cut the query if they
    // were sent raw.
    const QString keywords = QStringLiteral("AC/DC & Friends a&Operation=CartClear #1");
    QCOMPARE(rig.run(rig.options(), keywords), WebCoverSearch::Outcome::NoCover);  // its item is another album
    const QByteArray target = rig.web.requests().first();
    // Each special character is percent-encoded and each space becomes %20, so
    // "a&Operation=CartClear" stays inside the Keywords value.
    QVERIFY2(target.contains("&Keywords=AC%2FDC%20%26%20Friends%20a%26Operation%3DCartClear%20%231&"), target);
    // Only the search's own Operation parameter appears in the request.
    QCOMPARE(target.count("Operation="), 1);
    QCOMPARE(keywordsOf(target), keywords);
    // The parameters come in a fixed order: Service, SubscriptionId, Operation and Keywords, then
    // SearchIndex, ResponseGroup and ItemPage at the end.
    QVERIFY(target.startsWith("/onca/xml?Service=AWSECommerceService&SubscriptionId=K8VQ2MRT6NBJ4HLC9WXD"
                              "&Operation=ItemSearch&Keywords="));
    QVERIFY(target.endsWith("&SearchIndex=Music&ResponseGroup=Small,Images&&ItemPage=1"));
}

void WebCoverSearchTest::startTakesKeywordsFromTags_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<bool>("saved");  // the service's items are Pink Floyd's "Animals" and V1 Artist's "V1 Album"
    // Keywords are the artist, one space, then the album; the rows show which tag supplies each
    // part.
    QTest::newRow("ID3v2 artist and album")
        << mp3({{"TPE1", "Pink Floyd"}, {"TALB", "Animals"}}, "V1 Artist", "V1 Album", true) << "Pink Floyd Animals"
        << true;
    QTest::newRow("ID3v1 when ID3v2 has neither")
        << mp3({{"TIT2", "Dogs"}}, "V1 Artist", "V1 Album", true) << "V1 Artist V1 Album" << true;
    // ID3v1 is read only when ID3v2 has neither artist nor album; the missing album leaves a
    // trailing space, and no item matches those keywords, so nothing is saved.
    QTest::newRow("ID3v2 artist alone, ID3v1 not read")
        << mp3({{"TPE1", "Pink Floyd"}}, "V1 Artist", "V1 Album", true) << "Pink Floyd " << false;
    // Even with no tags, the keywords are a single space and the request is still sent.
    QTest::newRow("no tags: one space, still sent") << mp3({}) << " " << false;
    // The TPE2 frame, the album artist, is used before TPE1.
    QTest::newRow("the album artist before the track's")
        << mp3({{"TPE1", "Roger Waters"}, {"TPE2", "Pink Floyd"}, {"TALB", "Animals"}}) << "Pink Floyd Animals" << true;
    QTest::newRow("a guest in the track's credit")
        << mp3({{"TPE1", "Pink Floyd feat. Roger Waters"}, {"TALB", "Animals"}})
        << "Pink Floyd feat. Roger Waters Animals" << true;
}

void WebCoverSearchTest::startTakesKeywordsFromTags()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, keywords);
    QFETCH(bool, saved);
    SearchRig rig;
    // Two items: the first album's picture is at /large.jpg and the ID3v1 album's at /medium.jpg,
    // so the saved flag shows whether either item matched.
    rig.serveReply(reply({{rig.web.base() + "/large.jpg", {}, {}, "Pink Floyd", "Animals"},
                          {rig.web.base() + "/medium.jpg", {}, {}, "V1 Artist", "V1 Album"}}));
    writeFile(rig.song, file);
    // The start reads the service URL from the settings store, not from the rig's options.
    Schema::write(*rig.tp.store, Schema::ServiceUrl, QString::fromLatin1(rig.web.base()));
    QStringList published;
    WebSearchStart::CoverWindowLink link;
    link.songPath = rig.song;
    // publish gets the keywords and the save path when the search starts.
    link.publish = [&published](const QString& query, const QString& saveTo) { published << query << saveTo; };
    link.hooks = rig.hooks();
    const QPointer<WebCoverSearch> search = WebSearchStart::startWebSearch(rig.tp.context, link);
    QVERIFY(search);
    QCOMPARE(published, (QStringList{keywords, rig.inFolder("folder.jpg")}));
    QTRY_VERIFY_WITH_TIMEOUT(search.isNull(), 10000);  // it deletes itself once done
    // The keywords published are exactly the ones sent to the service.
    QCOMPARE(keywordsOf(rig.web.requests().first()), keywords);
    QCOMPARE(decodes(rig.inFolder("folder.jpg")), saved);
}

// The classic service's items pass the checks every source's do: the song's album, and a picture that decodes,
// is large enough and roughly square. Its items are tried in their order.
void WebCoverSearchTest::classicItemsAreCheckedLikeTheSources_data()
{
    QTest::addColumn<QByteArray>("xml");      // "@" stands for the stand-in's base URL
    QTest::addColumn<QByteArray>("picture");  // served at /large.jpg
    QTest::addColumn<QByteArray>("fetched");  // the pictures asked for, in order
    QTest::addColumn<bool>("saved");
    // "@" is replaced with the base URL for each run.
    const QByteArray large = "@/large.jpg";
    QTest::newRow("the album") << reply({{large, {}, {}, "Daft Punk", "Discovery"}}) << cover()
                               << QByteArray("/large.jpg") << true;
    QTest::newRow("the album in another edition") << reply({{large, {}, {}, "Daft Punk", "Discovery (Remastered)"}})
                                                  << cover() << QByteArray("/large.jpg") << true;
    // The first item names another album, so its /other.jpg is never fetched, and only the second
    // item's picture is requested.
    QTest::newRow("another album first") << reply({{"@/other.jpg", {}, {}, "Daft Punk", "Homework"},
                                                   {large, {}, {}, "Daft Punk", "Discovery"}})
                                         << cover() << QByteArray("/large.jpg") << true;
    // One item has the wrong artist and the other the wrong album, so no picture is requested at
    // all.
    QTest::newRow("no item is the album")
        << reply({{large, {}, {}, "Electric Light Orchestra", "Discovery"}, {large, {}, {}, "Daft Punk", "Homework"}})
        << cover() << QByteArray() << false;
    QTest::newRow("an item that names no album") << reply({{large, {}, {}, "-"}}) << cover() << QByteArray() << false;
    // The thumbnail and the banner are both downloaded, so the size and shape checks run after the
    // download and refuse them there.
    QTest::newRow("a thumbnail") << reply({{large, {}, {}, "Daft Punk", "Discovery"}}) << WebStandIn::jpeg(60, 60)
                                 << QByteArray("/large.jpg") << false;
    QTest::newRow("a banner") << reply({{large, {}, {}, "Daft Punk", "Discovery"}}) << WebStandIn::jpeg(900, 300)
                              << QByteArray("/large.jpg") << false;
}

void WebCoverSearchTest::classicItemsAreCheckedLikeTheSources()
{
    QFETCH(QByteArray, xml);
    QFETCH(QByteArray, picture);
    QFETCH(QByteArray, fetched);
    QFETCH(bool, saved);
    SearchRig rig;
    rig.serveReply(xml.replace("@", rig.web.base()));
    rig.web.route("/large.jpg", {200, "image/jpeg", picture});
    // /other.jpg serves an acceptable cover, so only the album check keeps it from being used.
    rig.web.route("/other.jpg", {200, "image/jpeg", cover()});
    rig.search = std::make_unique<WebCoverSearch>(rig.tp.platform, rig.options(), rig.hooks(),
                                                  QStringLiteral("Daft Punk Discovery"), rig.inFolder("folder.jpg"));
    // Artist and album for the checks; the third field is left empty.
    rig.search->setSourceRequest({QStringLiteral("Daft Punk"), QStringLiteral("Discovery"), {}});
    QSignalSpy spy(rig.search.get(), &WebCoverSearch::finished);
    rig.search->run();
    QVERIFY(spy.wait(20000));
    QCOMPARE(rig.search->outcome(), saved ? WebCoverSearch::Outcome::Saved : WebCoverSearch::Outcome::NoCover);
    // mid(1) skips the search request; the picture paths left are joined by spaces, and the result
    // is empty when there are none.
    QCOMPARE(rig.web.requests().mid(1).join(' '), fetched);
    // The saved file holds the downloaded bytes unchanged.
    QCOMPARE(readAll(rig.inFolder("folder.jpg")), saved ? picture : QByteArray());
    QCOMPARE(rig.filesInFolder(), saved ? QStringList{QStringLiteral("folder.jpg")} : QStringList{});
}

void WebCoverSearchTest::startTakesKeywordsFromTheFolderName()
{
    SearchRig rig;
    Schema::write(*rig.tp.store, Schema::ServiceUrl, QString::fromLatin1(rig.web.base()));
    // With FolderName on, the keywords come from the song's folder name, and a missing song file
    // does not stop the start.
    Schema::write(*rig.tp.store, Schema::FolderName, QStringLiteral("1"));
    WebSearchStart::CoverWindowLink link;
    link.songPath = rig.song;  // no such file: the tags are not read
    link.hooks = rig.hooks();
    const QPointer<WebCoverSearch> search = WebSearchStart::startWebSearch(rig.tp.context, link);
    QVERIFY(search);
    QTRY_VERIFY_WITH_TIMEOUT(search.isNull(), 10000);
    QCOMPARE(keywordsOf(rig.web.requests().first()), QStringLiteral("Artist - Album"));
}

void WebCoverSearchTest::oneSearchPerFolderAtATime()
{
    SearchRig rig;
    WebStandIn::Route hanging;
    hanging.hang = true;
    // The search request never gets an answer, so the first search keeps running.
    rig.web.route("/onca/xml", hanging);
    Schema::write(*rig.tp.store, Schema::ServiceUrl, QString::fromLatin1(rig.web.base()));
    Schema::write(*rig.tp.store, Schema::FolderName, QStringLiteral("1"));
    WebSearchStart::CoverWindowLink link;
    link.songPath = rig.song;
    link.hooks = rig.hooks();
    const QPointer<WebCoverSearch> first = WebSearchStart::startWebSearch(rig.tp.context, link);
    QVERIFY(first);
    // Another song of the same album while the first search waits: no second search.
    link.songPath = rig.folder + QStringLiteral("/02 Other.mp3");
    QVERIFY(WebSearchStart::startWebSearch(rig.tp.context, link) == nullptr);
    // QTRY waits for the request to arrive and shows that only one was made.
    QTRY_COMPARE(rig.web.requests().size(), 1);
    // Deleting the running search frees its folder, so a new start succeeds.
    delete first.data();
    const QPointer<WebCoverSearch> again = WebSearchStart::startWebSearch(rig.tp.context, link);
    QVERIFY(again);
    // This one is deleted too, so that its hanging request does not outlive the test.
    delete again.data();
}

void WebCoverSearchTest::startRaisesWhenTheSongCannotBeRead()
{
    {
        // No song file (none at all, or a stream): no folder to save into; no failure either.
        SearchRig idle;
        WebSearchStart::CoverWindowLink none;
        // An empty songPath starts nothing.
        QVERIFY(WebSearchStart::startWebSearch(idle.tp.context, none) == nullptr);
        none.songPath = QStringLiteral("http://radio.example/stream");
        QVERIFY(WebSearchStart::startWebSearch(idle.tp.context, none) == nullptr);
        QVERIFY(idle.web.requests().isEmpty());
    }
    SearchRig rig;
    WebSearchStart::CoverWindowLink link;
    link.songPath = rig.song;  // does not exist
    // With FolderName off, a missing song file makes the start throw OrvError before any request;
    // with FolderName on, the same missing file passes, as startTakesKeywordsFromTheFolderName
    // shows.
    QVERIFY_THROWS_EXCEPTION(OrvError, WebSearchStart::startWebSearch(rig.tp.context, link));
    QVERIFY(rig.web.requests().isEmpty());
}

void WebCoverSearchTest::coverSearchDialog_data()
{
    QTest::addColumn<bool>("rememberedYes");
    QTest::addColumn<QString>("action");    // "yes", "no" or "close"
    QTest::addColumn<QString>("typed");     // the box's text before the action; "-" leaves it
    QTest::addColumn<QString>("searched");  // empty: no search
    QTest::addColumn<bool>("rememberedAfter");
    QTest::newRow("yes as built") << true << "yes"
                                  << "-"
                                  << "Artist - Album" << true;
    QTest::newRow("yes with edited keywords") << true << "yes"
                                              << "Miles Davis"
                                              << "Miles Davis" << true;
    // An emptied box falls back to the keywords that were built from the folder name.
    QTest::newRow("yes on an emptied box keeps the keywords") << true << "yes"
                                                              << ""
                                                              << "Artist - Album" << true;
    QTest::newRow("no cancels") << true << "no"
                                << "-"
                                << "" << false;
    QTest::newRow("yes after an earlier no") << false << "yes"
                                             << "-"
                                             << "Artist - Album" << true;
    // Closing the dialog repeats the remembered answer and ignores any edit: "Edited" is typed,
    // but "Artist - Album" is searched.
    QTest::newRow("close box repeats yes") << true << "close"
                                           << "Edited"
                                           << "Artist - Album" << true;
    QTest::newRow("close box repeats no") << false << "close"
                                          << "-"
                                          << "" << false;
}

void WebCoverSearchTest::coverSearchDialog()
{
    QFETCH(bool, rememberedYes);
    QFETCH(QString, action);
    QFETCH(QString, typed);
    QFETCH(QString, searched);
    QFETCH(bool, rememberedAfter);
    SearchRig rig;
    Schema::write(*rig.tp.store, Schema::ServiceUrl, QString::fromLatin1(rig.web.base()));
    Schema::write(*rig.tp.store, Schema::FolderName, QStringLiteral("1"));
    // With Prompt on, the start asks through askUser before it searches.
    Schema::write(*rig.tp.store, Schema::Prompt, QStringLiteral("1"));
    // The remembered answer the dialog starts from and writes back.
    rig.tp.state.searchConfirmed = rememberedYes;

    int timerTicks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&timerTicks] { ++timerTicks; });
    tick.start(10);
    bool acted = false;
    // act polls every 10 ms until the dialog is the active modal widget; it runs inside the
    // dialog's own loop, since startWebSearch returns only after the dialog closes.
    std::function<void()> act = [&] {
        auto* dialog = qobject_cast<CoverSearchDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            QTimer::singleShot(10, act);
            return;
        }
        // qWait spins a nested loop, so the tick timer keeps advancing while the dialog is open.
        QTest::qWait(50);  // the interface's timers run while the dialog waits
        QCOMPARE(dialog->keywordsEdit()->text(), QStringLiteral("Artist - Album"));
        if (typed != QLatin1String("-"))
            dialog->keywordsEdit()->setText(typed);
        if (action == QLatin1String("yes"))
            dialog->yesButton()->click();
        else if (action == QLatin1String("no"))
            dialog->noButton()->click();
        else
            dialog->close();
        acted = true;
    };
    // Scheduled before the start call, so it first fires once the dialog's modal loop is running.
    QTimer::singleShot(0, act);
    WebSearchStart::CoverWindowLink link;
    link.songPath = rig.song;
    link.hooks = rig.hooks();
    // askUser shows the real dialog and hands it searchConfirmed, which is checked for the
    // dialog's update afterwards.
    link.askUser = [&rig](const QString& keywords) {
        return CoverSearchDialog::ask(rig.tp.platform.shell, keywords, rig.tp.state.searchConfirmed, nullptr);
    };
    const QPointer<WebCoverSearch> search = WebSearchStart::startWebSearch(rig.tp.context, link);
    // acted being true shows that startWebSearch returned only after the dialog was answered.
    QVERIFY(acted);
    QVERIFY(timerTicks > 0);
    QCOMPARE(rig.tp.shell.questionSounds, 1);
    QCOMPARE(rig.tp.state.searchConfirmed, rememberedAfter);
    // No search: the pointer is null, and 50 ms later there is still no request.
    if (searched.isEmpty()) {
        QVERIFY(search.isNull());
        QTest::qWait(50);
        QVERIFY(rig.web.requests().isEmpty());
        return;
    }
    QVERIFY(search);
    QTRY_VERIFY_WITH_TIMEOUT(search.isNull(), 10000);
    QCOMPARE(keywordsOf(rig.web.requests().first()), searched);
}

void WebCoverSearchTest::coverSearchDialogLooksAsItShould()
{
    // The fake shell counts question sounds; constructing the dialog plays one without exec.
    FakeShell shell;
    bool remembered = true;
    CoverSearchDialog dialog(shell, QStringLiteral("Pink Floyd Animals"), remembered);
    QCOMPARE(dialog.objectName(), QStringLiteral("frmSearchCover"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Cover Search"));
    QCOMPARE(dialog.questionLabel()->text(), QStringLiteral("Do you want to continue the following search?"));
    QVERIFY(dialog.questionLabel()->font().bold());
    QCOMPARE(dialog.keywordsEdit()->text(), QStringLiteral("Pink Floyd Animals"));
    // The button texts have one space on each side.
    QCOMPARE(dialog.yesButton()->text(), QStringLiteral(" Yes "));
    QCOMPARE(dialog.noButton()->text(), QStringLiteral(" No "));
    QCOMPARE(shell.questionSounds, 1);
    // The dialog uses the application icon set in initTestCase.
    QCOMPARE(dialog.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes keep the dialog from being resized.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    // The keywords box and the No button lie inside the dialog's bounds.
    QVERIFY(dialog.keywordsEdit()->geometry().right() < dialog.width());
    QVERIFY(dialog.noButton()->geometry().bottom() < dialog.height());
}

ORVELLA_TEST(WebCoverSearchTest)
#include "tst_WebCoverSearch.moc"
