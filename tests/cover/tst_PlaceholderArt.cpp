// The rule that tells a player's stand-in for "no art" from an album's cover.
#include "cover/PlaceholderArt.h"

#include "TestRegistry.h"

#include <QtTest>

class PlaceholderArtTest : public QObject {
    Q_OBJECT

private slots:
    void stockFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("stock");
        QTest::newRow("a player's own picture") << "/usr/share/strawberry/pictures/cdcase.png" << true;
        QTest::newRow("under /usr/local/share") << "/usr/local/share/icons/hicolor/128x128/apps/player.png" << true;
        QTest::newRow("inside a program's lib folder") << "/usr/lib/x86_64-linux-gnu/player/nocover.png" << true;
        QTest::newRow("/opt") << "/opt/Player/resources/default-art.png" << true;
        QTest::newRow("a snap") << "/snap/player/42/usr/share/art.png" << true;
        QTest::newRow("a Flatpak") << "/app/share/player/nocover.png" << true;
        QTest::newRow("Windows' program folder") << "C:\\Program Files (x86)\\Player\\nocover.jpg" << true;
        QTest::newRow("in lower case") << "d:/program files/Player/nocover.jpg" << true;
        QTest::newRow("a folder named like it") << "C:\\Program Files Music\\Album\\cover.jpg" << false;
        QTest::newRow("beside the music") << "/home/ada/Music/Album/folder.jpg" << false;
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
        QTest::addColumn<QList<bool>>("standIn");
        QTest::newRow("one album, one picture")
            << QStringList{"a||Blue", "a||Blue", "a||blue  "} << QList<bool>{false, false, false};
        QTest::newRow("two albums, one picture")
            << QStringList{"a||Blue", "a||Red", "a||Blue", "b||Green"} << QList<bool>{false, true, true, false};
        QTest::newRow("discs of one set") << QStringList{"a||Box (Disc 1)", "a||Box [CD 2]", "a||Box - Disc 3 of 3"}
                                          << QList<bool>{false, false, false};
        QTest::newRow("songs without an album tell nothing")
            << QStringList{"a||", "a||", "a||Blue", "a||"} << QList<bool>{false, false, false, false};
        QTest::newRow("two pictures, two albums")
            << QStringList{"a||Blue", "b||Red", "a||Blue", "b||Red"} << QList<bool>{false, false, false, false};
        QTest::newRow("a stock file at once")
            << QStringList{"c|/usr/share/player/nocover.png|Blue"} << QList<bool>{true};
        QTest::newRow("temporary copies, new names")
            << QStringList{"a|/tmp/strawberry-cover-1.jpg|Blue", "a|/tmp/strawberry-cover-2.jpg|Red"}
            << QList<bool>{false, true};
    }
    void samePictureForDifferentAlbums()
    {
        QFETCH(QStringList, songs);
        QFETCH(QList<bool>, standIn);
        PlaceholderArt rule;
        for (qsizetype i = 0; i < songs.size(); ++i) {
            const QStringList parts = songs[i].split(QLatin1Char('|'));
            QCOMPARE(rule.isPlaceholder(parts[0].toLatin1(), parts[1], parts[2]), standIn[i]);
        }
    }
};

ORVELLA_TEST(PlaceholderArtTest)
#include "tst_PlaceholderArt.moc"
