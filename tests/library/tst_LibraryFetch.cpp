// The library fetch against a local stand-in of the services answering with their real replies: pictures found are
// saved as folder.jpg, a dry run writes nothing, a second run asks nothing about what the first finished, a service
// that is down is no answer, and a stop leaves nothing half-written.
#include "web/sources/SearchMemory.h"
#include "library/LibraryFetch.h"
#include "library/LibraryScan.h"

#include "WebStandIn.h"
#include "FakePorts.h"
#include "LibraryFixture.h"
#include "SystemTraits.h"
#include "TestRegistry.h"
#include "WebSourceFixtures.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using Kind = AlbumOutcome::Kind;
using LibraryFixture::put;

namespace {

const QByteArray kDiscoveryCover = "/images/cover/2e018122cb56986277102d2041a592c8/1000x1000-000000-80-0-0.jpg";
const QByteArray kTronCover = "/images/cover/313e8a988614445ab1ad508da2805187/1000x1000-000000-80-0-0.jpg";

// MusicBrainz knows only a compilation of others, Deezer two albums of Daft Punk (their real replies, whatever
// is asked). The library: Discovery tagged, TRON: Legacy untagged under a folder that names it, an album nobody
// has, and one with its cover already.
struct LibraryRig {
    LibraryRig()
    {
        // Every release-group search gets the same recorded reply, whatever album it names.
        web.route("/ws/2/release-group/", json(webSourceFixture("musicbrainz-release-group-search.json")));
        QByteArray deezer = webSourceFixture("deezer-search-album.json");
        deezer.replace("https://e-cdns-images.dzcdn.net", web.base());
        web.route("/search/album", json(deezer));
        // Discovery's picture is 500×480 and TRON's 300×300, sizes the tests read back from the
        // outcome and the saved file.
        web.route(kDiscoveryCover, {200, "image/jpeg", WebStandIn::jpeg(500, 480)});
        web.route(kTronCover, {200, "image/jpeg", WebStandIn::jpeg(300, 300)});
        using LibraryFixture::mp3;
        put(root(), "Daft Punk/Discovery/01 One More Time.mp3", mp3({"Daft Punk", "Discovery", {}, "2001"}));
        put(root(), "Daft Punk/Discovery/02 Aerodynamic.mp3", mp3({"Daft Punk", "Discovery", {}, "2001"}));
        // No tags, so artist and album can only come from the folder name "Daft Punk - TRON
        // Legacy".
        put(root(), "Daft Punk - TRON Legacy/01.mp3", LibraryFixture::untagged());
        put(root(), "Nobody/Nothing/01.mp3", mp3({"Nobody", "Nothing"}));
        put(root(), "Covered/01.mp3", mp3({"Daft Punk", "Homework"}));
        // The folder.jpg already in Covered is what makes that album skipped.
        put(root(), "Covered/folder.jpg", CoverFixtures::frontJpeg());
    }

    static WebStandIn::Route json(const QByteArray& body) { return {200, "application/json", body}; }
    QString root() const { return music.path(); }
    QString folder(const char* relative) const { return QDir(root()).filePath(QString::fromUtf8(relative)); }

    QList<LibraryScan::Entry> scan(SearchMemory& memory) const
    {
        // The scan asks the memory which folders were searched recently; that is how the second
        // run learns what the first settled.
        LibraryScan library({{QStringLiteral("Pattern"), {}, true},
                             [&memory](const QString& folder) { return memory.searchedRecently(folder); }});
        library.scan(root());
        return library.entries();
    }

    // Scans and fetches; answers the entries as they ended.
    QList<LibraryScan::Entry> run(bool dryRun, const QString& base = {})
    {
        // A fresh SearchMemory over the same file on each run, so a second run reads what the
        // first one saved.
        SearchMemory memory(memoryFile());
        entries = scan(memory);
        LibraryFetch::Options options;
        options.dryRun = dryRun;
        options.search.serviceUrl = QString::fromLatin1(web.base());
        options.search.log = true;
        options.search.logFile = QDir(tp.programFolder()).filePath(QStringLiteral("ORV-Log.txt"));
        options.search.sources.order = {CoverSource::MusicBrainz, CoverSource::Deezer};
        const QString url = base.isEmpty() ? QString::fromLatin1(web.base()) : base;
        options.search.sources.musicBrainzUrl = options.search.sources.coverArtUrl = url;
        options.search.sources.deezerUrl = url;
        // A stalled transfer gives up after 3000 ms, which keeps runs against a silent host short.
        options.search.sources.transferTimeoutMs = 3000;
        LibraryFetch fetch(tp.platform, &memory, options);
        QSignalSpy finished(&fetch, &LibraryFetch::finished);
        // The entries are passed by pointer and their outcomes are read from the rig's list
        // afterwards, so the fetch fills them in place.
        fetch.start(&entries);
        // If finished was emitted during start, wait would only catch a later emission and sit out
        // the full 60 s, so waiting is skipped.
        if (finished.isEmpty())
            finished.wait(60000);
        return entries;
    }

    const LibraryScan::Entry& entryFor(const char* relative) const
    {
        for (const LibraryScan::Entry& entry : entries)
            if (entry.album.folder == folder(relative))
                return entry;
        // An unknown folder ends the test run at once rather than returning a reference to
        // nothing.
        qFatal("no entry for %s", relative);
    }

    QString memoryFile() const { return QDir(tp.programFolder()).filePath(QStringLiteral("misses.json")); }

    // Every file below the library, relative to it.
    QStringList files() const
    {
        QStringList all;
        // Hidden files are listed too, so any leftover file, such as one ending in .part, shows up
        // in the comparisons.
        QDirIterator it(root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            all.append(QDir(root()).relativeFilePath(it.next()));
        all.sort();
        return all;
    }

    TestPlatform tp;
    WebStandIn web;
    QTemporaryDir music;
    QList<LibraryScan::Entry> entries;
};

}  // namespace

class LibraryFetchTest : public QObject {
    Q_OBJECT
private slots:
    void fetchesAndASecondRunAsksNothing();
    void dryRunWritesNothing();
    void serviceDownIsNoAnswer();
    void unwritableFolderAsksNobody();
    void stopLeavesNothingHalfWritten();
};

void LibraryFetchTest::fetchesAndASecondRunAsksNothing()
{
    LibraryRig rig;
    QVERIFY(rig.web.isListening());
    rig.run(false);
    const LibraryScan::Entry& discovery = rig.entryFor("Daft Punk/Discovery");
    // MusicBrainz's reply names only a compilation of others, so Discovery comes from Deezer, the
    // second source, at the served 500×480.
    QCOMPARE(discovery.outcome.kind, Kind::Found);
    QCOMPARE(discovery.outcome.source, QStringLiteral("Deezer"));
    QCOMPARE(discovery.outcome.pictureSize, QSize(500, 480));
    QCOMPARE(discovery.album.year, QStringLiteral("2001"));
    // TRON: Legacy is found from the names guessed off its folder.
    QCOMPARE(rig.entryFor("Daft Punk - TRON Legacy").outcome.kind, Kind::Found);
    QCOMPARE(rig.entryFor("Nobody/Nothing").outcome.kind, Kind::NotFound);
    QCOMPARE(rig.entryFor("Covered").outcome.kind, Kind::Skipped);
    // Only the two found albums gain a folder.jpg; Covered keeps its own and Nothing gets none.
    QCOMPARE(rig.files(), (QStringList{"Covered/01.mp3", "Covered/folder.jpg", "Daft Punk - TRON Legacy/01.mp3",
                                       "Daft Punk - TRON Legacy/folder.jpg", "Daft Punk/Discovery/01 One More Time.mp3",
                                       "Daft Punk/Discovery/02 Aerodynamic.mp3", "Daft Punk/Discovery/folder.jpg",
                                       "Nobody/Nothing/01.mp3"}));
    QCOMPARE(QImage(rig.folder("Daft Punk/Discovery/folder.jpg")).size(), QSize(500, 480));
    // Only a lower bound is checked on the request count, which then serves as the baseline for
    // the second run.
    const qsizetype asked = rig.web.requests().size();
    QVERIFY(asked >= 6);

    // The second run asks no service: the count stays the same and every entry is skipped, Nothing
    // because the memory keeps its vain search.
    rig.run(false);
    QCOMPARE(rig.web.requests().size(), asked);
    for (const LibraryScan::Entry& entry : rig.entries)
        QCOMPARE(entry.outcome.kind, Kind::Skipped);
    QCOMPARE(rig.entryFor("Nobody/Nothing").outcome.reason, QStringLiteral("searched in vain less than a day ago"));
}

void LibraryFetchTest::dryRunWritesNothing()
{
    LibraryRig rig;
    const QStringList before = rig.files();
    // A dry run still learns the picture's 500×480 size, but saves no cover, creates no memory
    // file and writes no log even though logging is on.
    rig.run(true);
    const LibraryScan::Entry& discovery = rig.entryFor("Daft Punk/Discovery");
    QCOMPARE(discovery.outcome.kind, Kind::Found);
    QCOMPARE(discovery.outcome.source, QStringLiteral("Deezer"));
    QCOMPARE(discovery.outcome.pictureSize, QSize(500, 480));
    QVERIFY(discovery.outcome.savedFile.isEmpty());
    QCOMPARE(rig.entryFor("Nobody/Nothing").outcome.kind, Kind::NotFound);
    QCOMPARE(rig.files(), before);
    QVERIFY(!QFile::exists(rig.memoryFile()));
    QVERIFY(!QFile::exists(QDir(rig.tp.programFolder()).filePath(QStringLiteral("ORV-Log.txt"))));
}

// A dead host says nothing about the album: an error, not remembered, asked again next time.
void LibraryFetchTest::serviceDownIsNoAnswer()
{
    LibraryRig rig;
    // Listening and then closing frees a port nothing answers on, so every source's connection
    // fails.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString dead = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    rig.run(false, dead);
    const LibraryScan::Entry& nothing = rig.entryFor("Nobody/Nothing");
    QCOMPARE(nothing.outcome.kind, Kind::Error);
    // No source reaching back is an error, not a not-found, and no cover is written.
    QCOMPARE(nothing.outcome.reason, QStringLiteral("no source answered"));
    QVERIFY(!QFile::exists(rig.folder("Daft Punk/Discovery/folder.jpg")));
    // Reading the memory back shows Nothing was not remembered, so the next run will ask about it
    // again.
    SearchMemory memory(rig.memoryFile());
    QVERIFY(!memory.searchedRecently(rig.folder("Nobody/Nothing")));
}

void LibraryFetchTest::unwritableFolderAsksNobody()
{
    LibraryRig rig;
    const QString locked = rig.folder("Nobody/Nothing");
    // The superuser writes past permissions, but not into an immutable folder.
    const bool superuser = SystemTraits::runsAsSuperuser();
    if (!SystemTraits::hasPermissionBits())
        QSKIP("no permission bits here");
    // If neither way works here the test is skipped rather than failed.
    if (superuser ? QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), locked}) != 0
                  : !QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner))
        QSKIP("no way to make a folder unwritable here");
    rig.run(false);
    // Write access is restored before any check, since a failing QCOMPARE returns from the test
    // and the temporary folder must still be removable.
    if (superuser)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), locked});
    else
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const LibraryScan::Entry& nothing = rig.entryFor("Nobody/Nothing");
    QCOMPARE(nothing.outcome.kind, Kind::Error);
    QCOMPARE(nothing.outcome.reason, QStringLiteral("the folder cannot be written"));
    // No request names Nothing: the folder's write check comes before any search.
    for (const QByteArray& request : rig.web.requests())
        QVERIFY2(!request.contains("Nothing"), request.constData());
    // The locked folder doesn't hold back the other albums.
    QCOMPARE(rig.entryFor("Daft Punk/Discovery").outcome.kind, Kind::Found);
}

void LibraryFetchTest::stopLeavesNothingHalfWritten()
{
    LibraryRig rig;
    rig.web.route(kDiscoveryCover, {200, "image/jpeg", {}, true});  // the picture never comes
    SearchMemory memory(rig.memoryFile());
    rig.entries = rig.scan(memory);
    LibraryFetch::Options options;
    options.search.sources.order = {CoverSource::Deezer};
    options.search.sources.deezerUrl = QString::fromLatin1(rig.web.base());
    LibraryFetch fetch(rig.tp.platform, &memory, options);
    QSignalSpy finished(&fetch, &LibraryFetch::finished);
    fetch.start(&rig.entries);
    // Stop only once the picture has been requested, so the stop lands while a download is
    // waiting.
    QTRY_VERIFY_WITH_TIMEOUT(rig.web.requests().contains(kDiscoveryCover), 20000);
    fetch.stop();
    // The run ends within 5 s even though the download never finishes.
    QVERIFY(finished.wait(5000));
    QVERIFY(fetch.wasStopped());
    // The interrupted album goes back to pending, which the report writes as skipped, stopped
    // before its turn.
    QCOMPARE(rig.entryFor("Daft Punk/Discovery").outcome.kind, Kind::Pending);
    QVERIFY(!rig.files().contains(QStringLiteral("Daft Punk/Discovery/folder.jpg")));
    // No file ending in .part is left anywhere below the library.
    for (const QString& file : rig.files())
        QVERIFY2(!file.endsWith(QStringLiteral(".part")), qPrintable(file));
}

#include "tst_LibraryFetch.moc"
ORVELLA_TEST(LibraryFetchTest)
