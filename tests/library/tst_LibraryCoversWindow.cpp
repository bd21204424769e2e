// The tray's "Find missing covers…" window against the services' stand-in: covers found are listed with their
// thumbnails and kept until unticked, which removes the file; Stop ends a run that waits on a service.
#include "app/LibraryCoversWindow.h"
#include "web/sources/SearchMemory.h"
#include "settings/Schema.h"

#include "WebStandIn.h"
#include "FakePorts.h"
#include "LibraryFixture.h"
#include "TestRegistry.h"
#include "WebSourceFixtures.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QByteArray kDiscoveryCover = "/images/cover/2e018122cb56986277102d2041a592c8/1000x1000-000000-80-0-0.jpg";

struct WindowRig {
    WindowRig()
    {
        QByteArray deezer = webSourceFixture("deezer-search-album.json");
        deezer.replace("https://e-cdns-images.dzcdn.net", web.base());
        web.route("/search/album", {200, "application/json", deezer});
        // A 400×400 JPEG, the size the found row reports.
        web.route(kDiscoveryCover, {200, "image/jpeg", WebStandIn::jpeg(400, 400)});
        ISettingsStore& store = *tp.store;
        store.setString(Schema::kSettingsKey, QStringLiteral("WebSources"), QStringLiteral("Deezer"));
        store.setString(Schema::kSettingsKey, QStringLiteral("DeezerUrl"), QString::fromLatin1(web.base()));
        LibraryFixture::put(music.path(), "Daft Punk/Discovery/01.mp3",
                            LibraryFixture::mp3({"Daft Punk", "Discovery"}));
        // A second album that ends with no row listed, so a finished run shows exactly one result.
        LibraryFixture::put(music.path(), "Nobody/Nothing/01.mp3", LibraryFixture::mp3({"Nobody", "Nothing"}));
        window.setFolders({music.path()});
    }

    QString cover() const { return QDir(music.path()).filePath(QStringLiteral("Daft Punk/Discovery/folder.jpg")); }

    // Members are built in declaration order: memory reads tp's program folder and window takes
    // tp's platform and memory, so they must stay declared after tp.
    TestPlatform tp;
    WebStandIn web;
    QTemporaryDir music;
    SearchMemory memory{QDir(tp.programFolder()).filePath(QStringLiteral("misses.json"))};
    LibraryCoversWindow window{tp.platform, memory};
};

}  // namespace

class LibraryCoversWindowTest : public QObject {
    Q_OBJECT
private slots:
    void foundCoverIsListedAndUntickingRemovesIt();
    void stopEndsAWaitingRun();
};

void LibraryCoversWindowTest::foundCoverIsListedAndUntickingRemovesIt()
{
    WindowRig rig;
    QSignalSpy ended(&rig.window, &LibraryCoversWindow::runEnded);
    rig.window.startButton()->click();
    QVERIFY(rig.window.isRunning());
    QCOMPARE(rig.window.startButton()->text(), QStringLiteral("Stop"));
    // The run may take up to 30 s; once it ends the button reads Start again.
    QVERIFY(ended.wait(30000));
    QCOMPARE(rig.window.startButton()->text(), QStringLiteral("Start"));
    QCOMPARE(rig.window.results()->count(), 1);
    QListWidgetItem* item = rig.window.results()->item(0);
    QVERIFY(item->text().startsWith(QStringLiteral("Daft Punk – Discovery\nDeezer, 400×400")));
    QVERIFY(!item->icon().isNull());
    // A found cover is listed ticked, and its folder.jpg is already written.
    QCOMPARE(item->checkState(), Qt::Checked);
    QVERIFY(QFile::exists(rig.cover()));

    // Unticking deletes folder.jpg at once, marks the row removed and makes it no longer tickable.
    item->setCheckState(Qt::Unchecked);
    QVERIFY(!QFile::exists(rig.cover()));
    QVERIFY(item->text().endsWith(QStringLiteral("removed")));
    QVERIFY(!(item->flags() & Qt::ItemIsUserCheckable));
}

void LibraryCoversWindowTest::stopEndsAWaitingRun()
{
    WindowRig rig;
    // The picture is answered with an empty body flagged never to arrive, so the run stays waiting
    // on it.
    rig.web.route(kDiscoveryCover, {200, "image/jpeg", {}, true});  // the picture never comes
    QSignalSpy ended(&rig.window, &LibraryCoversWindow::runEnded);
    rig.window.start();
    // Stop only after the picture has been asked for, so the run is known to be waiting.
    QTRY_VERIFY_WITH_TIMEOUT(rig.web.requests().contains(kDiscoveryCover), 20000);
    // While running the button reads Stop, so clicking it stops the run.
    rig.window.startButton()->click();
    QVERIFY(ended.wait(5000));
    QVERIFY(!rig.window.isRunning());
    // The stopped run lists nothing and leaves no cover behind.
    QCOMPARE(rig.window.results()->count(), 0);
    QVERIFY(!QFile::exists(rig.cover()));
}

#include "tst_LibraryCoversWindow.moc"
ORVELLA_TEST(LibraryCoversWindowTest)
