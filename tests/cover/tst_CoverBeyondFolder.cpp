#include "../tags/CoverFixtures.h"
#include "CoverFixture.h"
#include "PrivateCache.h"
#include "SystemTraits.h"
#include "TestRegistry.h"

#include "web/AlbumCoverCache.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kGreen = 0xff00ff00;
constexpr QRgb kYellow = 0xffffff00;

// The next song of `album`, with its art in a temporary file of a new name, as Strawberry gives it.
void playWithArtFile(CoverFixture& fx, const QString& album, const QByteArray& art)
{
    static int songs = 0;
    ++songs;
    const QString song = fx.folder(album) + QStringLiteral("/01.mp3");
    CoverFixture::writeBytes(song, CoverFixtures::mp3(3, {}));
    const QString copy = fx.tp.dir.filePath(QStringLiteral("strawberry-cover-%1.png").arg(songs));
    CoverFixture::writeBytes(copy, art);
    fx.tp.player.art = QUrl::fromLocalFile(copy).toString().toStdString();
    fx.tp.player.albumName = album.toStdString();
    fx.cover->showPicture(QImage());
    fx.play(song, QStringLiteral("A - Song %1").arg(songs));
    fx.poll();
}

QString dataUrl(QRgb colour)
{
    return QStringLiteral("data:image/png;base64,") +
           QString::fromLatin1(CoverFixtures::picture("PNG", QColor(colour), 12, 12).toBase64());
}

}  // namespace

// Covers found beyond the song's folder: inside the song file, then the player's art; the folder's own
// picture first, the no-cover picture and the web search last.
class CoverBeyondFolderTest : public QObject {
    Q_OBJECT

private slots:
    void theOrderOfTheSources_data()
    {
        QTest::addColumn<bool>("folderPicture");
        QTest::addColumn<bool>("embeddedInFile");
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("embeddedSetting");
        QTest::addColumn<QString>("playerSetting");
        QTest::addColumn<QRgb>("shown");
        QTest::addColumn<int>("webSearches");
        QTest::newRow("folder wins") << true << true << "green"
                                     << "1"
                                     << "1" << kYellow << 0;
        QTest::newRow("inside the file") << false << true << "green"
                                         << "1"
                                         << "1" << kRed << 0;
        QTest::newRow("the player's art") << false << false << "green"
                                          << "1"
                                          << "1" << kGreen << 0;
        QTest::newRow("file off: player") << false << true << "green"
                                          << "0"
                                          << "1" << kGreen << 0;
        QTest::newRow("both off") << false << true << "green"
                                  << "0"
                                  << "0" << CoverFixture::kNoCoverColour << 1;
        QTest::newRow("nothing anywhere") << false << false << ""
                                          << "1"
                                          << "1" << CoverFixture::kNoCoverColour << 1;
        QTest::newRow("art is a folder") << false << false << "folder"
                                         << "1"
                                         << "1" << CoverFixture::kNoCoverColour << 1;
        QTest::newRow("damaged data art") << false << false << "data:image/png;base64,@@@"
                                          << "1"
                                          << "1" << CoverFixture::kNoCoverColour << 1;
    }
    void theOrderOfTheSources()
    {
        QFETCH(bool, folderPicture);
        QFETCH(bool, embeddedInFile);
        QFETCH(QString, art);
        QFETCH(QString, embeddedSetting);
        QFETCH(QString, playerSetting);
        QFETCH(QRgb, shown);
        QFETCH(int, webSearches);
        CoverFixture fx;
        fx.set(Schema::Download, QStringLiteral("1"));
        fx.set(Schema::EmbeddedCover, embeddedSetting);
        fx.set(Schema::PlayerCover, playerSetting);
        CoverWindow& cover = fx.load();
        const QString album = fx.folder(QStringLiteral("album"));
        if (folderPicture)
            CoverFixture::writePicture(album + QStringLiteral("/folder.jpg"), QSize(40, 40), kYellow, "PNG");
        const QString song = album + QStringLiteral("/01.mp3");
        CoverFixture::writeBytes(song, CoverFixtures::mp3(3, embeddedInFile ? CoverFixtures::decoyThenFront(3)
                                                                            : QList<CoverFixtures::Pic>{}));
        if (art == QLatin1String("green"))
            art = dataUrl(kGreen);
        else if (art == QLatin1String("folder"))
            art = QUrl::fromLocalFile(album).toString();
        fx.tp.player.art = art.toStdString();
        cover.showPicture(QImage());
        fx.play(song, QStringLiteral("A - B"));
        fx.poll();
        QTRY_VERIFY2(near(fx.centre(), shown, 40), qPrintable(QString::number(fx.centre(), 16)));
        QTRY_COMPARE(fx.webSearches, webSearches);
        QVERIFY(cover.isNotifierPending());
        QCOMPARE(fx.shownErrors(), 0);
    }

    // A player that gives the same picture for songs of two albums gives its stand-in for "no art" (Strawberry's
    // CD case): from the second album on, the no-cover picture and the web search take its place; the songs'
    // own art of other albums still shows.
    void thePlayersStandInGivesWay()
    {
        const PrivateCache cache;
        CoverFixture fx;
        fx.set(Schema::Download, QStringLiteral("1"));
        CoverWindow& cover = fx.load();
        const auto play = [&](const QString& album, QRgb art, const QString& title) {
            const QString folder = fx.folder(album);
            const QString song = folder + QStringLiteral("/01.mp3");
            CoverFixture::writeBytes(song, CoverFixtures::mp3(3, {}));
            fx.tp.player.art = dataUrl(art).toStdString();
            fx.tp.player.albumName = album.toStdString();
            cover.showPicture(QImage());
            fx.play(song, title);
            fx.poll();
        };
        play(QStringLiteral("First Album"), kGreen, QStringLiteral("A - One"));
        QTRY_VERIFY(near(fx.centre(), kGreen, 40));
        QCOMPARE(fx.webSearches, 0);
        play(QStringLiteral("Second Album"), kGreen, QStringLiteral("A - Two"));
        QTRY_VERIFY(near(fx.centre(), CoverFixture::kNoCoverColour, 40));
        QTRY_COMPARE(fx.webSearches, 1);
        play(QStringLiteral("First Album"), kGreen, QStringLiteral("A - Three"));
        QTRY_VERIFY(near(fx.centre(), CoverFixture::kNoCoverColour, 40));
        QTRY_COMPARE(fx.webSearches, 2);
        play(QStringLiteral("Third Album"), kRed, QStringLiteral("A - Four"));
        QTRY_VERIFY(near(fx.centre(), kRed, 40));
        QCOMPARE(fx.shownErrors(), 0);
    }

    // Strawberry gives its CD-case picture in a new temporary file for every song without art. Once two albums
    // have shown it to be a stand-in, the next run knows it from its first song; the player's real covers
    // still show.
    void theStandInIsKnownFromTheFirstSongOfTheNextRun()
    {
        const PrivateCache cache;
        const QByteArray cdCase = CoverFixtures::picture("PNG", QColor(kGreen), 12, 12);
        {
            CoverFixture fx;
            fx.load();
            playWithArtFile(fx, QStringLiteral("First Album"), cdCase);
            QTRY_VERIFY(near(fx.centre(), kGreen, 40));
            playWithArtFile(fx, QStringLiteral("Second Album"), cdCase);
            QTRY_VERIFY(near(fx.centre(), CoverFixture::kNoCoverColour, 40));
        }
        CoverFixture fx;
        fx.load();
        playWithArtFile(fx, QStringLiteral("Third Album"), cdCase);
        QTRY_VERIFY(near(fx.centre(), CoverFixture::kNoCoverColour, 40));
        playWithArtFile(fx, QStringLiteral("Fourth Album"), CoverFixtures::picture("PNG", QColor(kRed), 12, 12));
        QTRY_VERIFY(near(fx.centre(), kRed, 40));
        QCOMPARE(fx.shownErrors(), 0);
        QCOMPARE(fx.errorLog(), QString());
    }

    // A memory of stand-ins that is damaged, or that cannot be written, costs one line in the error log and
    // no box; the stand-in still gives way for the run.
    void aBadMemoryIsOneLineInTheLog_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("damaged") << true;
        QTest::newRow("cannot be written") << false;
    }
    void aBadMemoryIsOneLineInTheLog()
    {
        QFETCH(bool, damaged);
        const PrivateCache cache;
        const QString orvella = PrivateCache::orvellaFolder();
        if (damaged) {
            QVERIFY(QDir().mkpath(orvella));
            CoverFixture::writeBytes(orvella + QStringLiteral("/placeholder-art"), QByteArray(300, '\xfe'));
        } else {
            // A file where the folder goes: no folder can be made there, whoever runs the test.
            QVERIFY(QDir().mkpath(QFileInfo(orvella).path()));
            CoverFixture::writeBytes(orvella, "a file");
        }
        CoverFixture fx;
        fx.load();
        const QByteArray cdCase = CoverFixtures::picture("PNG", QColor(kGreen), 12, 12);
        playWithArtFile(fx, QStringLiteral("First Album"), cdCase);
        QTRY_VERIFY(near(fx.centre(), kGreen, 40));
        for (const QString& album : {QStringLiteral("Second Album"), QStringLiteral("Third Album")}) {
            playWithArtFile(fx, album, cdCase);
            QTRY_VERIFY(near(fx.centre(), CoverFixture::kNoCoverColour, 40));
        }
        QCOMPARE(fx.shownErrors(), 0);
        QCOMPARE(fx.errorLog().count(QStringLiteral("stand-in pictures")), 1);
    }

    // A song without a file (cmus before it is asked, a stream): the web is searched by the album the player
    // tells, and the cover kept for that album in the cache shows the next time without a search.
    void aSongWithoutAFileIsSearchedByItsAlbum()
    {
        QTemporaryDir cache;
        QVERIFY(cache.isValid());
        const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
        const auto restore = qScopeGuard([&oldCache] { qputenv("XDG_CACHE_HOME", oldCache); });
        CoverFixture fx;
        fx.set(Schema::Download, QStringLiteral("1"));
        CoverWindow& cover = fx.load();
        fx.tp.player.albumName = "Blue Album";
        fx.tp.player.albumArtistName = "The Band";
        cover.showPicture(QImage());
        fx.play(QString(), QStringLiteral("The Band - One"));
        fx.poll();
        QTRY_VERIFY(near(fx.centre(), CoverFixture::kNoCoverColour, 40));
        QTRY_COMPARE(fx.webSearches, 1);

        const QString kept = AlbumCoverCache::fileFor(AlbumCoverCache::defaultFolder(), "the band", "Blue  Album");
        if (SystemTraits::followsXdgFolders())
            QVERIFY(kept.startsWith(cache.path()));
        // Elsewhere the cache is the user's own (under %LOCALAPPDATA% on Windows): the test leaves nothing there.
        const auto removeKept = qScopeGuard([&kept] { QFile::remove(kept); });
        QVERIFY(QDir().mkpath(QFileInfo(kept).path()));
        CoverFixture::writePicture(kept, QSize(40, 40), kYellow, "PNG");
        fx.play(QString(), QStringLiteral("The Band - Two"));
        fx.poll();
        QTRY_VERIFY(near(fx.centre(), kYellow, 40));
        QCOMPARE(fx.webSearches, 1);

        // Without an album there is nothing to search by.
        fx.tp.player.albumName.clear();
        fx.play(QString(), QStringLiteral("The Band - Three"));
        fx.poll();
        QTRY_VERIFY(near(fx.centre(), CoverFixture::kNoCoverColour, 40));
        QTest::qWait(50);
        QCOMPARE(fx.webSearches, 1);
    }

    // The player's art arriving a moment after its song redraws the cover, and nothing else happens: no
    // second notifier, no web search. Art that goes again (a stream's next title) takes its picture along.
    void lateArtOnlyRedraws()
    {
        CoverFixture fx;
        CoverWindow& cover = fx.load();
        fx.play(QStringLiteral("http://radio.example/stream"), QStringLiteral("Radio - Song"));
        fx.poll();
        QVERIFY(near(fx.centre(), CoverFixture::kNoCoverColour));
        cover.cancelPendingNotifier();
        fx.tp.player.art = dataUrl(kGreen).toStdString();
        fx.poll();
        QTRY_VERIFY(near(fx.centre(), kGreen, 40));
        QVERIFY(!cover.isNotifierPending());
        fx.tp.player.art.clear();
        fx.poll();
        QTRY_VERIFY(near(fx.centre(), CoverFixture::kNoCoverColour));
        fx.settle();
        QCOMPARE(fx.webSearches, 0);
        QVERIFY(!cover.isNotifierPending());
    }

    // A late answer for a song that no longer plays is dropped.
    void anAnswerForAnOlderSongIsDropped()
    {
        CoverFixture fx;
        fx.set(Schema::Scan, QStringLiteral("Pattern"));
        CoverWindow& cover = fx.load();
        const QString first = fx.folder(QStringLiteral("first"));
        const QString second = fx.folder(QStringLiteral("second"));
        CoverFixture::writeBytes(first + QStringLiteral("/01.mp3"),
                                 CoverFixtures::mp3(4, CoverFixtures::decoyThenFront(4)));
        CoverFixture::writePicture(second + QStringLiteral("/folder.jpg"), QSize(40, 40), kYellow, "PNG");
        fx.play(first + QStringLiteral("/01.mp3"), QStringLiteral("A - B"));
        cover.watcher().pollPlayer();
        fx.play(second + QStringLiteral("/01.mp3"), QStringLiteral("C - D"));
        fx.poll();
        QTest::qWait(100);
        QVERIFY(near(fx.centre(), kYellow));
    }
};

ORVELLA_TEST(CoverBeyondFolderTest)
#include "tst_CoverBeyondFolder.moc"
