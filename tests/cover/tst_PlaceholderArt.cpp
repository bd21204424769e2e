// The rule that tells a player's stand-in for "no art" from an album's cover.
#include "cover/PlaceholderArt.h"

#include "TestRegistry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// Drives PlaceholderArt through its static path check, its judgement of pictures song by song, and
// the file it can keep between runs, including files it cannot read or write.
class PlaceholderArtTest : public QObject {
    Q_OBJECT

private slots:
    void stockFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("stock");
        // Stock means under a system or program install folder; the Windows rows show that drive
        // letter, slash direction and case do not matter.
        QTest::newRow("a player's own picture") << "/usr/share/strawberry/pictures/cdcase.png" << true;
        QTest::newRow("under /usr/local/share") << "/usr/local/share/icons/hicolor/128x128/apps/player.png" << true;
        QTest::newRow("inside a program's lib folder") << "/usr/lib/x86_64-linux-gnu/player/nocover.png" << true;
        QTest::newRow("/opt") << "/opt/Player/resources/default-art.png" << true;
        QTest::newRow("a snap") << "/snap/player/42/usr/share/art.png" << true;
        QTest::newRow("a Flatpak") << "/app/share/player/nocover.png" << true;
        QTest::newRow("Windows' program folder") << "C:\\Program Files (x86)\\Player\\nocover.jpg" << true;
        QTest::newRow("in lower case") << "d:/program files/Player/nocover.jpg" << true;
        // Matching is by whole folder name: Program Files Music is not Program Files, as
        // /usr/shared-music is not /usr/share.
        QTest::newRow("a folder named like it") << "C:\\Program Files Music\\Album\\cover.jpg" << false;
        QTest::newRow("beside the music") << "/home/ada/Music/Album/folder.jpg" << false;
        // A copy under /tmp is not stock by its path, whatever its name.
        QTest::newRow("a temporary copy") << "/tmp/strawberry-cover-Ab12Cd.jpg" << false;
        QTest::newRow("music under /usr/shared-music") << "/usr/shared-music/Album/cover.jpg" << false;
        QTest::newRow("no file") << "" << false;
    }
    void stockFiles()
    {
        QFETCH(QString, path);
        QTEST(PlaceholderArt::isStockFile(path), "stock");
    }

    // Songs in the order the player plays them: picture (by digest), file and album, and whether the picture
    // is taken for a stand-in at that song.
    void samePictureForDifferentAlbums_data()
    {
        QTest::addColumn<QStringList>("songs");  // "digest|path|album"
        // standIn holds the expected answer for each song in turn.
        QTest::addColumn<QList<bool>>("standIn");
        // Case and trailing spaces in album names are set aside, so blue with two spaces is still
        // Blue.
        QTest::newRow("one album, one picture")
            << QStringList{"a||Blue", "a||Blue", "a||blue  "} << QList<bool>{false, false, false};
        QTest::newRow("two albums, one picture")
            << QStringList{"a||Blue", "a||Red", "a||Blue", "b||Green"} << QList<bool>{false, true, true, false};
        // Disc marks in brackets, parentheses or after a dash are set aside, so the discs of one
        // set count as one album.
        QTest::newRow("discs of one set") << QStringList{"a||Box (Disc 1)", "a||Box [CD 2]", "a||Box - Disc 3 of 3"}
                                          << QList<bool>{false, false, false};
        // An empty album neither counts as a second album nor clears what is known.
        QTest::newRow("songs without an album tell nothing")
            << QStringList{"a||", "a||", "a||Blue", "a||"} << QList<bool>{false, false, false, false};
        QTest::newRow("two pictures, two albums")
            << QStringList{"a||Blue", "b||Red", "a||Blue", "b||Red"} << QList<bool>{false, false, false, false};
        QTest::newRow("a stock file at once")
            << QStringList{"c|/usr/share/player/nocover.png|Blue"} << QList<bool>{true};
        // Edition, remaster and explicit marks are set aside too, and a one-letter typo still
        // matches; volume numbers and different titles under the same mark stay apart, as the
        // later rows show.
        QTest::newRow("editions of one album")
            << QStringList{"a||Album", "a||Album (Deluxe Edition)", "a||Album - Remastered 2011", "a||Album [Explicit]"}
            << QList<bool>{false, false, false, false};
        QTest::newRow("discs of one album, no disc first")
            << QStringList{"a||Album (Disc 1)", "a||Album (Disc 2)", "a||Album", "a||Album Disk 3"}
            << QList<bool>{false, false, false, false};
        QTest::newRow("a typo in one song's tag")
            << QStringList{"a||Master of Puppets", "a||Master of Pupets"} << QList<bool>{false, false};
        QTest::newRow("two albums, both deluxe")
            << QStringList{"a||Blue (Deluxe Edition)", "a||Red (Deluxe Edition)"} << QList<bool>{false, true};
        QTest::newRow("volumes of a series")
            << QStringList{"a||Greatest Hits Vol. 1", "a||Greatest Hits Vol. 2"} << QList<bool>{false, true};
        // Different temporary paths with one digest are still one picture, so the match is by
        // content.
        QTest::newRow("temporary copies, new names")
            << QStringList{"a|/tmp/strawberry-cover-1.jpg|Blue", "a|/tmp/strawberry-cover-2.jpg|Red"}
            << QList<bool>{false, true};
    }
    void samePictureForDifferentAlbums()
    {
        QFETCH(QStringList, songs);
        QFETCH(QList<bool>, standIn);
        // One rule serves the whole row, so each answer depends on the songs before it.
        PlaceholderArt rule;
        for (qsizetype i = 0; i < songs.size(); ++i) {
            const QStringList parts = songs[i].split(QLatin1Char('|'));
            // The digest column is passed as Latin-1 bytes.
            QCOMPARE(rule.isPlaceholder(parts[0].toLatin1(), parts[1], parts[2]), standIn[i]);
        }
    }

    // The stand-ins found in one run are known from the first song of the next: Strawberry's CD case never
    // shows in the case of the first album without a cover. Real covers stay covers.
    void standInsAreRememberedAcrossRuns()
    {
        QTemporaryDir dir;
        // Neither the cache nor the Orvella folder exists yet; the next run's memory shows the
        // rule made them.
        const QString file = dir.filePath(QStringLiteral("cache/Orvella/placeholder-art"));
        {
            // The inner block ends run before next opens the same file.
            PlaceholderArt run(file);
            QVERIFY(!run.isPlaceholder("cdcase", "/tmp/strawberry-1.png", "Blue"));
            QVERIFY(!run.isPlaceholder("cover", {}, "Blue"));
            QVERIFY(run.isPlaceholder("cdcase", "/tmp/strawberry-2.png", "Red"));
            QVERIFY(run.takeTrouble().isEmpty());
        }
        PlaceholderArt next(file);
        QVERIFY(next.isPlaceholder("cdcase", "/tmp/strawberry-3.png", "Green"));
        QVERIFY(!next.isPlaceholder("cover", {}, "Green"));
        QVERIFY(next.takeTrouble().isEmpty());
        // A memory without a file forgets with its run.
        PlaceholderArt forgetful;
        QVERIFY(!forgetful.isPlaceholder("cdcase", {}, "Green"));
    }

    // The file keeps the latest stand-ins found, never more than kMaxKept.
    void theMemoryIsBounded()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("placeholder-art"));
        const int count = PlaceholderArt::kMaxKept + 10;
        {
            PlaceholderArt run(file);
            for (int i = 0; i < count; ++i) {
                const QByteArray digest = QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Sha1);
                QVERIFY(!run.isPlaceholder(digest, {}, QStringLiteral("Blue")));
                QVERIFY(run.isPlaceholder(digest, {}, QStringLiteral("Red")));
            }
        }
        QVERIFY(QFileInfo(file).size() <= 64 + PlaceholderArt::kMaxKept * 41);
        PlaceholderArt next(file);
        const auto known = [&next](int i) {
            return next.isPlaceholder(QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Sha1), {},
                                      QStringLiteral("Green"));
        };
        // Worked: with kMaxKept = N, indices 0 to N + 9 were found; the newest N, from N + 9 down
        // to 10, are kept, so 9 is the first forgotten.
        QVERIFY(known(count - 1));
        QVERIFY(known(count - PlaceholderArt::kMaxKept));
        QVERIFY(!known(count - PlaceholderArt::kMaxKept - 1));
        QVERIFY(next.takeTrouble().isEmpty());
    }

    // A file that is not the memory's, or a folder that cannot take it: the rule works for the run as without
    // a file, the trouble is told once, and a damaged file is replaced by a good one where it can be.
    void aBadFileIsNoHarm_data()
    {
        QTest::addColumn<QString>("kind");
        // rewritten tells whether the next run on the same path knows cdcase, which needs the file
        // to have been replaced.
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("garbage text") << "garbage" << true;
        QTest::newRow("binary bytes") << "binary" << true;
        QTest::newRow("a damaged line") << "damaged line" << true;
        QTest::newRow("an empty file") << "empty" << true;
        QTest::newRow("far too large") << "large" << true;
        QTest::newRow("a folder in its place") << "folder" << false;
        QTest::newRow("a file where its folder goes") << "no folder" << false;
    }
    void aBadFileIsNoHarm()
    {
        QFETCH(QString, kind);
        QFETCH(bool, rewritten);
        QTemporaryDir dir;
        QString file = dir.filePath(QStringLiteral("placeholder-art"));
        // Succeeds only when every byte is written.
        const auto write = [](const QString& path, const QByteArray& bytes) {
            QFile out(path);
            return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
        };
        // Each kind puts something at the path first: HTML text, the start of a PNG, a header over
        // a line that is not hex, nothing, a header over 4 MiB of filler, or a folder.
        if (kind == QLatin1String("garbage"))
            QVERIFY(write(file, "<html>not a list of pictures</html>\n"));
        else if (kind == QLatin1String("binary"))
            QVERIFY(write(file, QByteArray("\x89PNG\r\n\x1a\n\0\0\xff", 11)));
        else if (kind == QLatin1String("damaged line"))
            QVERIFY(write(file, "Orvella placeholder art 1\n0a0b\nzz-not-hex\n"));
        else if (kind == QLatin1String("empty"))
            QVERIFY(write(file, {}));
        else if (kind == QLatin1String("large"))
            QVERIFY(write(file, "Orvella placeholder art 1\n" + QByteArray(4 << 20, 'a')));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(file));
        else {
            // A plain file named Orvella sits where the memory's folder must go, so the file
            // cannot be made.
            QVERIFY(write(dir.filePath(QStringLiteral("Orvella")), "a file"));
            file = dir.filePath(QStringLiteral("Orvella/placeholder-art"));
        }
        PlaceholderArt run(file);
        QVERIFY(!run.isPlaceholder("cdcase", {}, "Blue"));
        QVERIFY(run.isPlaceholder("cdcase", {}, "Red"));
        QVERIFY(run.isPlaceholder("cdcase", {}, "Green"));
        QVERIFY(!run.isPlaceholder("cover", {}, "Green"));
        const QString trouble = run.takeTrouble();
        // The report names the file with the platform's native separators.
        QVERIFY2(trouble.contains(QDir::toNativeSeparators(file)), qPrintable(trouble));
        QVERIFY(!run.isPlaceholder("other", {}, "Blue"));
        QVERIFY(run.isPlaceholder("other", {}, "Red"));
        QVERIFY(run.takeTrouble().isEmpty());  // once
        PlaceholderArt next(file);
        // Yellow is new to this run, so only a remembered cdcase makes this true.
        QCOMPARE(next.isPlaceholder("cdcase", {}, "Yellow"), rewritten);
    }
};

ORVELLA_TEST(PlaceholderArtTest)
#include "tst_PlaceholderArt.moc"
