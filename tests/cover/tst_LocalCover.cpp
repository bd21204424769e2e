/*
 * Exercises, with Qt Test, how a folder's picture files are listed, matched by name and chosen as
 * the cover when the player's song changes. Each data-driven slot has a _data method that adds
 * columns and rows, and a body that QFETCHes one row. Most bodies build a CoverFixture, apply
 * settings through fx.set, load the CoverWindow, write pictures into album folders, then play a
 * song and poll. They then check the colour at the picture's centre, the number of web searches,
 * the error boxes shown and the error log. colourOf gives each written picture a colour from its
 * file name, so the centre colour shows which file was picked.
 */
#include "CoverFixture.h"
#include "TestRegistry.h"
#include "cover/LocalCoverFiles.h"
#include "platform/OrvError.h"

#include <QBuffer>
#include <QtTest>

#include "SystemTraits.h"

namespace {

// Three colours far apart, so the near() check on the centre pixel can tell them apart; they stand
// for folder.jpg, any name starting with "a", and every other name.
const QRgb kRed = qRgb(240, 0, 0);
const QRgb kGreen = qRgb(0, 200, 0);
const QRgb kBlue = qRgb(0, 0, 240);

// Maps a file name, ignoring case, to the colour its written picture gets. For example
// "Folder.JPG" gives red, "AlbumArt.JPG" gives blue, "A.jpg" gives green, and "b.png" or "g.png"
// give blue.
QRgb colourOf(const QString& name)
{
    const QString lower = name.toLower();
    if (lower.startsWith(QLatin1String("folder")))
        return kRed;
    // Checked before the single "a" test; otherwise "albumart.jpg" would come out green and the
    // rows that expect the alternative name to be shown in blue could not be told apart from
    // any-picture rows.
    if (lower.startsWith(QLatin1String("albumart")))
        return kBlue;
    // The second test lets the accented name in the "spaces and accents" row of choosesTheCover,
    // once lowercased, count as green like names starting with "a".
    if (lower.startsWith(QLatin1Char('a')) || lower.startsWith(QChar(0xe4)))
        return kGreen;
    return kBlue;
}

}  // namespace

class LocalCoverTest : public QObject {
    Q_OBJECT

private slots:
    // pictureFiles keeps image extensions whatever their case, so "b.PNG" stays, and a hidden
    // ".hidden.gif" counts. It drops "notes.txt", "song.mp3" and "x.jpgx", and returns bare names
    // sorted, with ".hidden.gif" first.
    void listsPicturesByNameWithoutCase()
    {
        QTemporaryDir dir;
        for (const char* name :
             {"b.PNG", "A.jpg", "folder.jpg", ".hidden.gif", "c.jpeg", "d.bmp", "notes.txt", "song.mp3", "x.jpgx"})
            CoverFixture::writeBytes(dir.filePath(QString::fromLatin1(name)), "x");
        // A folder whose name ends in ".jpg" must not be listed, so only regular files qualify.
        QDir().mkpath(dir.filePath(QStringLiteral("sub.jpg")));
        const QStringList expected{QStringLiteral(".hidden.gif"), QStringLiteral("A.jpg"),
                                   QStringLiteral("b.PNG"),       QStringLiteral("c.jpeg"),
                                   QStringLiteral("d.bmp"),       QStringLiteral("folder.jpg")};
        QCOMPARE(LocalCoverFiles::pictureFiles(dir.path()), expected);
        // A trailing slash on the folder path must give the same list.
        QCOMPARE(LocalCoverFiles::pictureFiles(dir.path() + QLatin1Char('/')), expected);
    }

    // A cover name is found in any letter case; the exact spelling wins, then the first by name.
    void findsANamedFileWithoutCase_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("found");
        QTest::newRow("exact") << QStringList{"folder.jpg"} << "folder.jpg"
                               << "folder.jpg";
        QTest::newRow("other case") << QStringList{"a.jpg", "FOLDER.JPG"} << "folder.jpg"
                                    << "FOLDER.JPG";
        QTest::newRow("exact before others") << QStringList{"Folder.jpg", "folder.jpg"} << "folder.jpg"
                                             << "folder.jpg";
        // Neither file matches the exact spelling, so the first by name wins: "Folder.jpg" sorts
        // before "folder.JPG" because 'F' comes before 'f'.
        QTest::newRow("first of others") << QStringList{"folder.JPG", "Folder.jpg"} << "folder.jpg"
                                         << "Folder.jpg";
        QTest::newRow("hidden") << QStringList{".Cover.jpg"} << ".cover.jpg"
                                << ".Cover.jpg";
        // With no match the asked name is returned under the folder as it stands, even though the
        // file does not exist.
        QTest::newRow("none") << QStringList{"a.jpg"} << "folder.jpg"
                              << "folder.jpg";
        // A name with a slash is not matched against the listing; "sub/x.jpg" comes back unchanged
        // although "Sub" exists.
        QTest::newRow("not a bare name") << QStringList{"Sub"} << "sub/x.jpg"
                                         << "sub/x.jpg";
    }
    void findsANamedFileWithoutCase()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, name);
        QFETCH(QString, found);
        QTemporaryDir dir;
        for (const QString& file : files)
            CoverFixture::writeBytes(dir.filePath(file), "x");
        // Where the file system itself ignores case, the name as asked already opens the file.
        const QString expected = SystemTraits::namesIgnoreCase() ? name : found;
        // On a file system that ignores case, the expected path keeps the asked spelling, since
        // opening it already reaches the file.
        QCOMPARE(LocalCoverFiles::namedFile(dir.path(), name), dir.path() + QLatin1Char('/') + expected);
    }

    void refusesFoldersItCannotList_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("number");
        QTest::newRow("missing") << "missing" << 76;
        // "empty" matches no branch below, so the folder stays an empty QString and pictureFiles
        // gets no path at all.
        QTest::newRow("empty text") << "empty" << 76;
        QTest::newRow("a file") << "file" << 76;
        // The expected numbers are the values OrvError::number() must report: the missing-folder
        // cases share one value and the unreadable folder has its own.
        QTest::newRow("unreadable") << "unreadable" << 75;
    }
    void refusesFoldersItCannotList()
    {
        QFETCH(QString, which);
        QFETCH(int, number);
        QTemporaryDir dir;
        QString folder;
        if (which == QLatin1String("missing")) {
            folder = dir.filePath(QStringLiteral("gone"));
        } else if (which == QLatin1String("file")) {
            folder = dir.filePath(QStringLiteral("f.mp3"));
            CoverFixture::writeBytes(folder, "x");
        } else if (which == QLatin1String("unreadable")) {
            if (!SystemTraits::hasPermissionBits())
                QSKIP("a folder cannot be made unreadable here: Windows grants access by the folder's access list");
            if (SystemTraits::runsAsSuperuser())
                QSKIP("the superuser reads every folder");
            folder = dir.filePath(QStringLiteral("locked"));
            QDir().mkpath(folder);
            // Only WriteOwner is left, which takes away read and execute from the owner, so the
            // folder exists but cannot be listed.
            QFile::setPermissions(folder, QFileDevice::WriteOwner);
        }
        // pictureFiles must throw; a normal return reaches QFAIL, and the catch compares the error
        // number from the row.
        try {
            LocalCoverFiles::pictureFiles(folder);
            QFAIL("no failure raised");
        } catch (const OrvError& error) {
            QCOMPARE(error.number(), number);
        }
        // Read and execute are given back so QTemporaryDir can remove the folder and its entries
        // when it goes out of scope.
        if (which == QLatin1String("unreadable"))
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Which picture the song change shows, by scan method and the folder's files.
    void choosesTheCover_data()
    {
        QTest::addColumn<QString>("scan");
        QTest::addColumn<QString>("altCover");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QRgb>("shown");
        QTest::addColumn<bool>("web");
        const QRgb none = CoverFixture::kNoCoverColour;
        // With Pattern, folder.jpg (red) wins over the alternative name even when the alternative
        // comes first in the listing.
        QTest::newRow("pattern: folder.jpg before the alternative")
            << "Pattern"
            << "albumart.jpg" << QStringList{"albumart.jpg", "folder.jpg"} << kRed << false;
        QTest::newRow("pattern: the alternative")
            << "Pattern"
            << "albumart.jpg" << QStringList{"albumart.jpg", "b.png"} << kBlue << false;
        QTest::newRow("pattern: names in other letter case")
            << "Pattern"
            << "albumart.jpg" << QStringList{"AlbumArt.JPG", "b.png"} << kBlue << false;
        QTest::newRow("pattern: folder.jpg in other letter case")
            << "Pattern"
            << "" << QStringList{"A.jpg", "Folder.JPG"} << kRed << false;
        // Pattern looks only at folder.jpg and the alternative name, so "A.jpg" and "b.png" leave
        // the no-cover picture and one web search starts.
        QTest::newRow("pattern: other pictures ignored") << "Pattern"
                                                         << "" << QStringList{"A.jpg", "b.png"} << none << true;
        // With Any the first picture by name wins: "A.jpg" sorts before "b.png" and "folder.jpg",
        // so green is shown.
        QTest::newRow("any: first by name, folder.jpg no precedence")
            << "Any"
            << "" << QStringList{"b.png", "A.jpg", "folder.jpg"} << kGreen << false;
        // colourOf gets ".a.png" without its dot, so it is green, and it sorts before "b.png".
        QTest::newRow("any: a hidden picture counts") << "Any"
                                                      << "" << QStringList{".a.png", "b.png"} << kGreen << false;
        // An empty scan text must still show the only file, folder.jpg, in red.
        QTest::newRow("any: empty scan text") << ""
                                              << "" << QStringList{"folder.jpg"} << kRed << false;
        QTest::newRow("any: no picture") << "Any"
                                         << "" << QStringList{"notes.txt"} << none << true;
        QTest::newRow("any: spaces and accents")
            << "Any"
            << "" << QStringList{QString::fromUtf8("Äpfel und Birnen.jpg")} << kGreen << false;
    }
    void choosesTheCover()
    {
        QFETCH(QString, scan);
        QFETCH(QString, altCover);
        QFETCH(QStringList, files);
        QFETCH(QRgb, shown);
        QFETCH(bool, web);
        CoverFixture fx;
        fx.set(Schema::Scan, scan);
        fx.set(Schema::AltCover, altCover);
        fx.set(Schema::Download, QStringLiteral("1"));
        CoverWindow& cover = fx.load();
        // The album folder name holds non-ASCII letters and a space, so the search must handle
        // such paths.
        const QString album = fx.folder(QString::fromUtf8("Ünïcode Album 2"));
        // Text files get plain bytes; every other name gets a 50 x 50 PNG whatever its extension,
        // with the colour colourOf gives the name without a leading dot.
        for (const QString& name : files) {
            if (name.endsWith(QLatin1String(".txt")))
                CoverFixture::writeBytes(album + QLatin1Char('/') + name, "x");
            else
                CoverFixture::writePicture(album + QLatin1Char('/') + name, QSize(50, 50),
                                           colourOf(name.mid(name.startsWith(QLatin1Char('.')) ? 1 : 0)), "PNG");
        }
        // The window starts from an empty picture so the centre colour checked below comes from
        // this song's choice.
        cover.showPicture(QImage());
        fx.play(album + QStringLiteral("/01 Track.mp3"), QStringLiteral("A - B"));
        fx.poll();
        // On failure the actual centre colour is printed in hex.
        QVERIFY2(near(fx.centre(), shown), qPrintable(QString::number(fx.centre(), 16)));
        fx.settle();
        QCOMPARE(fx.webSearches, web ? 1 : 0);
        QCOMPARE(fx.shownErrors(), 0);
        // Every row, with or without a local cover, must leave a notifier pending.
        QVERIFY(cover.isNotifierPending());
    }

    // A newer song seen before the older song's web search could start wins: the older song starts none, and
    // the newer song's cover stays.
    void aNewerSongBeforeTheWebSearchWins()
    {
        CoverFixture fx;
        fx.set(Schema::Download, QStringLiteral("1"));
        CoverWindow& cover = fx.load();
        const QString empty = fx.folder(QStringLiteral("no pictures"));
        const QString album = fx.folder(QStringLiteral("with cover"));
        CoverFixture::writePicture(album + QStringLiteral("/folder.jpg"), QSize(50, 50), kRed, "PNG");
        // For the first song only pollPlayer runs, not fx.poll, so the second song is seen before
        // the first song's web search could start.
        fx.play(empty + QStringLiteral("/01.mp3"), QStringLiteral("A - One"));
        cover.watcher().pollPlayer();
        fx.play(album + QStringLiteral("/01.mp3"), QStringLiteral("B - Two"));
        fx.poll();
        fx.settle();
        QVERIFY(near(fx.centre(), kRed));
        QCOMPARE(fx.webSearches, 0);
        // The watcher must end on the newer song's path, and the older song must start no search.
        QCOMPARE(cover.watcher().songPath(), album + QStringLiteral("/01.mp3"));
        QCOMPARE(fx.shownErrors(), 0);
    }

    // The same "Artist - Title" from another folder (a live version, a compilation) is another song.
    void theSameTitleFromAnotherFolderIsAnotherSong()
    {
        CoverFixture fx;
        fx.set(Schema::Scan, QStringLiteral("Pattern"));
        CoverWindow& cover = fx.load();
        const QString studio = fx.folder(QStringLiteral("studio"));
        const QString live = fx.folder(QStringLiteral("live"));
        CoverFixture::writePicture(studio + QStringLiteral("/folder.jpg"), QSize(50, 50), kRed, "PNG");
        CoverFixture::writePicture(live + QStringLiteral("/folder.jpg"), QSize(50, 50), kBlue, "PNG");
        fx.play(studio + QStringLiteral("/05.mp3"), QStringLiteral("Band - Song"));
        fx.poll();
        QVERIFY(near(fx.centre(), kRed));
        // Cancelled so the isNotifierPending check below can only come from the second song.
        cover.cancelPendingNotifier();
        fx.play(live + QStringLiteral("/11.mp3"), QStringLiteral("Band - Song"));
        fx.poll();
        QTRY_VERIFY(near(fx.centre(), kBlue));
        QVERIFY(cover.isNotifierPending());  // a notifier for it too
        cover.cancelPendingNotifier();
        // Polling again with the same song must not start a second notifier.
        cover.watcher().pollPlayer();  // nothing changed: nothing is handled again
        QVERIFY(!cover.isNotifierPending());
    }

    // A box about the song's cover is not shown inside the tick: the player is followed while it waits, and
    // the window may go meanwhile (the player quits with "End" "1") without anything running on after it.
    void aBoxAboutTheCoverWaitsOutsideTheTick()
    {
        CoverFixture fx;
        fx.set(Schema::Scan, QStringLiteral("Pattern"));
        fx.set(Schema::End, QStringLiteral("1"));
        CoverWindow& cover = fx.load();
        const QString bad = fx.folder(QStringLiteral("bad"));
        // Bytes that are no picture, so loading folder.jpg fails and a message box is due.
        CoverFixture::writeBytes(bad + QStringLiteral("/folder.jpg"), "not a picture at all");
        const QString good = fx.folder(QStringLiteral("good"));
        CoverFixture::writePicture(good + QStringLiteral("/folder.jpg"), QSize(50, 50), kRed, "PNG");
        fx.play(bad + QStringLiteral("/01.mp3"), QStringLiteral("A - B"));
        cover.watcher().pollPlayer();
        // Right after pollPlayer no box has been shown; it waits until the tick is over.
        QCOMPARE(fx.tp.messages.shown.size(), 0u);  // not yet: the tick is over first
        // QPointer becomes null once the window is deleted, which the end of the test waits for.
        const QPointer<CoverWindow> window(&cover);
        bool followed = false;
        bool opened = false;
        fx.tp.messages.whileOpen = [&] {
            // std::exchange returns the old value, so the body runs only for the first box even if
            // the hook is called again.
            if (std::exchange(opened, true))
                return;
            // While the box is open the player moves on, and then quits.
            fx.play(good + QStringLiteral("/01.mp3"), QStringLiteral("C - D"));
            window->watcher().pollPlayer();
            // Waits up to 5000 ms for the good folder's red picture while the box is still open,
            // which shows the player is followed meanwhile.
            followed = QTest::qWaitFor([&] { return near(fx.centre(), kRed); }, 5000);
            fx.tp.player.present = false;
            // With the player gone, firing the watcher's end timer makes it quit because End is
            // "1"; posting DeferredDelete then lets the window be deleted inside the box's wait.
            fireTimer(namedTimer(window->watcher(), "endTimer"));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        QTRY_COMPARE(fx.tp.messages.shown.size(), 1u);
        QVERIFY(followed);
        // The window must be gone and no CoverWindow left loaded afterwards.
        QTRY_VERIFY(window.isNull());
        QVERIFY(!fx.tp.windows.isLoaded<CoverWindow>());
    }

    void noWebSearchOfflineOrWhenNotAllowed_data()
    {
        QTest::addColumn<QString>("download");
        QTest::addColumn<bool>("online");
        // Downloads allowed but offline: no web search and the no-cover picture.
        QTest::newRow("offline") << "1" << false;
        // Online but downloads not allowed: same outcome.
        QTest::newRow("not allowed") << "0" << true;
    }
    void noWebSearchOfflineOrWhenNotAllowed()
    {
        QFETCH(QString, download);
        QFETCH(bool, online);
        CoverFixture fx;
        fx.set(Schema::Download, download);
        fx.online = online;
        fx.load();
        fx.play(fx.folder(QStringLiteral("empty")) + QStringLiteral("/01.mp3"), QStringLiteral("A - B"));
        fx.poll();
        fx.settle();
        QCOMPARE(fx.webSearches, 0);
        QCOMPARE(fx.shownErrors(), 0);
        QVERIFY(near(fx.centre(), CoverFixture::kNoCoverColour));
    }

    // A missing no-cover picture leaves the previous song's cover on screen.
    void missingNoCoverKeepsThePreviousCover()
    {
        CoverFixture fx;
        fx.set(Schema::Scan, QStringLiteral("Pattern"));
        fx.load();
        // With the no-cover file removed, a song without a cover has nothing to replace the
        // screen's picture.
        QFile::remove(fx.noCover);
        const QString first = fx.folder(QStringLiteral("one"));
        CoverFixture::writePicture(first + QStringLiteral("/folder.jpg"), QSize(50, 50), kRed, "PNG");
        fx.play(first + QStringLiteral("/01.mp3"), QStringLiteral("A - B"));
        fx.poll();
        // The second folder has no picture, yet the first song's red cover must stay.
        fx.play(fx.folder(QStringLiteral("two")) + QStringLiteral("/01.mp3"), QStringLiteral("C - D"));
        fx.poll();
        QVERIFY(near(fx.centre(), kRed));
    }

    // A picture of the folder that does not decode (cut off, another kind than its name says, beyond the
    // decode limit) is logged as error 999 and gives way to the next picture of the folder, then to the next
    // step; the box about it comes once for that folder, not at every song.
    void aPictureThatDoesNotDecodeGivesWay_data()
    {
        QTest::addColumn<QString>("scan");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("nextPicture");  // the folder's next picture, if any
        QTest::addColumn<QRgb>("shown");
        QTest::addColumn<QString>("procedure");
        const QRgb none = CoverFixture::kNoCoverColour;
        // The folder's broken folder.jpg gives way to g.png, which colourOf makes blue.
        QTest::newRow("any: truncated, the next picture") << "Any"
                                                          << "truncated"
                                                          << "g.png" << kBlue << "SearchImageFile";
        QTest::newRow("any: a renamed WebP, the next picture") << "Any"
                                                               << "webp"
                                                               << "g.png" << kBlue << "SearchImageFile";
        // Nothing else is in the folder, so the no-cover picture is shown.
        QTest::newRow("any: over the limit, no other") << "Any"
                                                       << "huge"
                                                       << "" << none << "SearchImageFile";
        // With Pattern, folder.jpg holding text gives way to the alternative name albumart.jpg,
        // which is blue.
        QTest::newRow("pattern: the alternative name") << "Pattern"
                                                       << "text"
                                                       << "albumart.jpg" << kBlue << "lblSong_Change";
        QTest::newRow("pattern: nothing else, no cover") << "Pattern"
                                                         << "truncated"
                                                         << "" << none << "lblSong_Change";
    }
    void aPictureThatDoesNotDecodeGivesWay()
    {
        QFETCH(QString, scan);
        QFETCH(QString, damage);
        QFETCH(QString, nextPicture);
        QFETCH(QRgb, shown);
        QFETCH(QString, procedure);
        CoverFixture fx;
        fx.set(Schema::Scan, scan);
        fx.set(Schema::AltCover, QStringLiteral("albumart.jpg"));
        fx.set(Schema::Download, QStringLiteral("1"));
        CoverWindow& cover = fx.load();
        const QString bad = fx.folder(QStringLiteral("bad"));
        const QString broken = bad + QStringLiteral("/folder.jpg");
        if (damage == QLatin1String("truncated")) {
            // A 300 x 300 JPEG cut to half its size, so its data ends early.
            CoverFixture::writePicture(broken, QSize(300, 300), kRed, "JPEG");
            QFile file(broken);
            file.open(QIODevice::ReadWrite);
            file.resize(file.size() / 2);
        } else if (damage == QLatin1String("webp")) {
            // A RIFF/WEBP header plus 20 filler bytes stored under a .jpg name.
            CoverFixture::writeBytes(broken, QByteArray("RIFF\x24\0\0\0WEBPVP8 ", 16) + QByteArray(20, 'x'));
        } else if (damage == QLatin1String("huge")) {
            // A PNG header promising 40000 x 40000 pixels.
            QImage small(1, 1, QImage::Format_RGB32);
            small.fill(kRed);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            small.save(&buffer, "PNG");
            // In a PNG the IHDR width and height are big-endian at byte offsets 16 and 20; 0x9c *
            // 256 + 0x40 = 40000, so both sides read 40000.
            const char side[4] = {0, 0, char(0x9c), 0x40};
            png.replace(16, 4, QByteArray(side, 4));
            png.replace(20, 4, QByteArray(side, 4));
            CoverFixture::writeBytes(broken, png);
        } else {
            CoverFixture::writeBytes(broken, "not a picture at all");
        }
        // Rows with an empty next picture leave the broken file alone in the folder.
        if (!nextPicture.isEmpty())
            CoverFixture::writePicture(bad + QLatin1Char('/') + nextPicture, QSize(50, 50), colourOf(nextPicture),
                                       "PNG");
        cover.showPicture(QImage());
        // Three songs from the same folder: each must show the expected picture, but the box must
        // come only once.
        for (int song = 1; song <= 3; ++song) {
            fx.play(bad + QStringLiteral("/0%1.mp3").arg(song), QStringLiteral("A - Song %1").arg(song));
            fx.poll();
            QVERIFY2(near(fx.centre(), shown), qPrintable(QString::number(fx.centre(), 16)));
        }
        QCOMPARE(fx.shownErrors(), 1);
        QVERIFY(fx.tp.messages.shown.front().text.contains(QStringLiteral("Error loading picture ") + broken));
        const QString log = fx.errorLog();
        // The error is logged for every song, so "999" appears three times.
        QCOMPARE(log.count(QStringLiteral("\"999\"")), 3);  // one line per song
        // The log names the procedure that met the error: SearchImageFile for Any rows,
        // lblSong_Change for Pattern rows.
        QVERIFY(log.contains(QLatin1Char('"') + procedure + QLatin1Char('"')));
        // A broken picture is still the folder's picture: no web copy is put beside it.
        QCOMPARE(fx.webSearches, 0);
    }

    // Paths that name no folder (an idle player, a stream) show the no-cover picture in both searches and
    // start no web search; the any-picture search reports a named folder that is missing.
    void pathsThatNameNoFolder_data()
    {
        QTest::addColumn<QString>("scan");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("errors");
        QTest::newRow("pattern, stream") << "Pattern"
                                         << "http://radio.example/stream" << 0;
        QTest::newRow("pattern, empty") << "Pattern"
                                        << "" << 0;
        QTest::newRow("any, stream") << "Any"
                                     << "http://radio.example/stream" << 0;
        QTest::newRow("any, empty") << "Any"
                                    << "" << 0;
        // Under Any a named folder that does not exist gives one error box; streams and empty
        // paths give none.
        QTest::newRow("any, vanished folder") << "Any"
                                              << "/nonexistent/orvella/album/01.mp3" << 1;
    }
    void pathsThatNameNoFolder()
    {
        QFETCH(QString, scan);
        QFETCH(QString, path);
        QFETCH(int, errors);
        CoverFixture fx;
        fx.set(Schema::Scan, scan);
        fx.set(Schema::Download, QStringLiteral("1"));
        CoverWindow& cover = fx.load();
        cover.showPicture(QImage());
        fx.play(path, QStringLiteral("Radio - Live"));
        fx.poll();
        // Errors are counted before settle, straight after the poll.
        QCOMPARE(fx.shownErrors(), errors);
        fx.settle();
        QCOMPARE(fx.webSearches, 0);
        // When an error was shown the log must name SearchImageFile; otherwise the no-cover
        // picture must be on screen.
        if (errors > 0)
            QVERIFY(fx.errorLog().contains(QStringLiteral("\"SearchImageFile\"")));
        else
            QVERIFY(near(fx.centre(), CoverFixture::kNoCoverColour));
    }

    void fileExistsOnlyWhileThePlayerRuns()
    {
        CoverFixture fx;
        CoverWindow& cover = fx.load();
        // The no-cover file exists, yet fileExists reports false while the player is not present.
        QVERIFY(!cover.localSearch().fileExists(fx.noCover));
        fx.tp.player.present = true;
        QVERIFY(cover.localSearch().fileExists(fx.noCover));
        // A folder path counts as existing, while an empty path and a missing file do not.
        QVERIFY(cover.localSearch().fileExists(fx.music));  // a folder counts too
        QVERIFY(!cover.localSearch().fileExists(QString()));
        QVERIFY(!cover.localSearch().fileExists(fx.music + QStringLiteral("/none.jpg")));
    }

    void showFolderCoverUsesTheFirstPictureWhateverTheScan()
    {
        CoverFixture fx;
        fx.set(Schema::Scan, QStringLiteral("Pattern"));
        CoverWindow& cover = fx.load();
        const QString album = fx.folder(QStringLiteral("back"));
        CoverFixture::writePicture(album + QStringLiteral("/back.png"), QSize(50, 50), kBlue, "PNG");
        fx.play(album + QStringLiteral("/01.mp3"), QStringLiteral("A - B"));
        fx.poll();
        // Pattern ignores back.png, so the song change shows the no-cover picture.
        QVERIFY(near(fx.centre(), CoverFixture::kNoCoverColour));
        cover.cancelPendingNotifier();
        // showFolderCover takes the first picture of the song's folder regardless of the Pattern
        // scan, and must leave no notifier pending and start no web search.
        cover.showFolderCover(album + QStringLiteral("/01.mp3"));
        QTRY_VERIFY(near(fx.centre(), kBlue));
        QVERIFY(!cover.isNotifierPending());
        fx.settle();
        QCOMPARE(fx.webSearches, 0);
    }
};

ORVELLA_TEST(LocalCoverTest)
#include "tst_LocalCover.moc"
