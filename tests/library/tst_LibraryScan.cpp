// A generated library on disk, scanned: the walk survives links that loop and folders it cannot read, a folder of
// many files, and the albums that need no web source are settled by the cover window's own rules.
#include "library/LibraryScan.h"
#include "library/LibraryWalk.h"

#include "LibraryFixture.h"
#include "SystemTraits.h"
#include "TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Kind = AlbumOutcome::Kind;
using LibraryFixture::put;

namespace {

// "folder: outcome (reason)" per entry, the folder relative to the library.
QStringList described(const LibraryScan& scan, const QString& root)
{
    // Each entry becomes one string, in the order entries() gives, so every expected list below
    // also fixes the order of the scan's results. Paths are made relative to root so the strings
    // do not depend on where the temporary directory lies. Pending is written as "pending" rather
    // than through kindName, and an empty reason prints as "()".
    QStringList out;
    for (const LibraryScan::Entry& entry : scan.entries())
        out.append(QStringLiteral("%1: %2 (%3)")
                       .arg(QDir(root).relativeFilePath(entry.album.folder),
                            entry.outcome.kind == Kind::Pending ? QStringLiteral("pending")
                                                                : AlbumOutcome::kindName(entry.outcome.kind),
                            entry.outcome.reason));
    return out;
}

LibraryScan::Options anyPicture()
{
    // The first part is the "Any" mode, with an empty alternative cover name and embedded pictures
    // on. The second part is left empty; recentlySearchedFolderIsSkipped passes a folder test in
    // that place.
    return {{QStringLiteral("Any"), {}, true}, {}};
}

}  // namespace

class LibraryScanTest : public QObject {
    Q_OBJECT
private slots:
    void settlesWhatNeedsNoSource_data();
    void settlesWhatNeedsNoSource();
    void linkLoopEndsAndIsReported();
    void unreadableFolderIsReportedAndTheWalkGoesOn();
    void manyFilesInOneFolder();
    void recentlySearchedFolderIsSkipped();
    void songFilesByExtension_data();
    void songFilesByExtension();
};

// Each row gives the scan mode, the alternative cover name, whether embedded pictures count, and
// the expected lines. Each later list copies an earlier one and changes a single index, so the
// base list must stay in the order the entries come out.
void LibraryScanTest::settlesWhatNeedsNoSource_data()
{
    QTest::addColumn<QString>("scan");
    QTest::addColumn<QString>("altCover");
    QTest::addColumn<bool>("embedded");
    QTest::addColumn<QStringList>("expected");

    // "Mixed" appears twice because its two songs carry different albums, and each album gets its
    // own entry. "Empty folder" has no line at all.
    const QStringList pattern{"Air/Moon Safari: pending ()",
                              "Alt: pending ()",
                              "Embedded: skipped (has a cover: embedded picture)",
                              "Folder: skipped (has a cover: Folder.JPG)",
                              "Mixed: skipped (2 albums in one folder)",
                              "Mixed: skipped (2 albums in one folder)",
                              "Other picture: pending ()",
                              "Untagged: skipped (no tags, and the folder's name names no artist)"};
    QTest::newRow("pattern") << "Pattern"
                             << "" << true << pattern;
    QStringList alt = pattern;
    // Index 1 is "Alt": naming cover.png as the alternative cover settles it.
    alt[1] = "Alt: skipped (has a cover: cover.png)";
    QTest::newRow("pattern with own name") << "Pattern"
                                           << "cover.png" << true << alt;
    QStringList any = alt;
    // Index 6 is "Other picture", whose back.gif counts as a cover under "Any". This list keeps
    // the Alt change even though the row's alternative name is empty, so "Any" also finds
    // cover.png without being given its name.
    any[6] = "Other picture: skipped (has a cover: back.gif)";
    QTest::newRow("any picture") << "Any"
                                 << "" << true << any;
    QStringList noEmbedded = pattern;
    // Index 2 is "Embedded": once embedded pictures no longer count, the song's own picture does
    // not settle the album.
    noEmbedded[2] = "Embedded: pending ()";
    QTest::newRow("embedded off") << "Pattern"
                                  << "" << false << noEmbedded;
}

void LibraryScanTest::settlesWhatNeedsNoSource()
{
    QFETCH(QString, scan);
    QFETCH(QString, altCover);
    QFETCH(bool, embedded);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString root = dir.path();
    using LibraryFixture::mp3;
    // An untagged song two folders deep, from which the test expects artist and album to be read
    // off the folder names. "Untagged" holds the same song one level down, where that guess fails.
    put(root, "Air/Moon Safari/01.mp3", LibraryFixture::untagged());
    put(root, "Alt/01.mp3", mp3({"Alt", "Alt Album"}));
    put(root, "Alt/cover.png", CoverFixtures::picture("PNG", Qt::red));
    put(root, "Embedded/01.mp3", mp3({"Emb", "Emb Album"}, true));
    put(root, "Folder/01.mp3", mp3({"F", "F Album"}));
    put(root, "Folder/Folder.JPG", CoverFixtures::frontJpeg());
    put(root, "Mixed/01.mp3", mp3({"A", "One"}));
    put(root, "Mixed/02.mp3", mp3({"B", "Two"}));
    put(root, "Other picture/01.mp3", mp3({"O", "O Album"}));
    put(root, "Other picture/back.gif", CoverFixtures::picture("PNG", Qt::blue));
    put(root, "Untagged/01.mp3", LibraryFixture::untagged());
    // A folder without songs gives no entry and adds nothing to songs().
    put(root, "Empty folder/notes.txt", "no songs here");

    LibraryScan library({{scan, altCover, embedded}, {}});
    library.scan(root);
    QCOMPARE(described(library, root), expected);
    // Eight song files: one in each of six folders and two in "Mixed"; notes.txt does not count.
    QCOMPARE(library.songs(), 8);
    const LibraryScan::Entry& guessed = library.entries().first();
    QCOMPARE(guessed.album.artist, QStringLiteral("Air"));
    QCOMPARE(guessed.album.album, QStringLiteral("Moon Safari"));
    QVERIFY(guessed.album.fromFolder);
}

void LibraryScanTest::linkLoopEndsAndIsReported()
{
    if (!SystemTraits::hasSymbolicLinks())
        QSKIP("no symbolic links here");
    QTemporaryDir dir;
    const QString root = dir.path();
    put(root, "A/Album/01.mp3", LibraryFixture::mp3({"A", "Album"}));
    put(root, "B/01.mp3", LibraryFixture::mp3({"B", "Bee"}));
    // The first link points from inside the tree back up to its root, which makes a loop. The
    // second gives B another name inside A. If either link cannot be made, the test is skipped
    // rather than failed.
    if (!QFile::link(root, QDir(root).filePath("A/Album/back to the top")) ||
        !QFile::link(QDir(root).filePath("B"), QDir(root).filePath("A/same as B")))
        QSKIP("no symbolic links here");
    LibraryScan library(anyPicture());
    library.scan(root);
    const QStringList found = described(library, root);
    // The two pending albums come first and the loop's error comes last.
    QCOMPARE(found.size(), 3);
    // B is walked once, the first time the walk meets it (through the link, by name).
    QCOMPARE(found.mid(0, 2), (QStringList{"A/Album: pending ()", "A/same as B: pending ()"}));
    // Only the start of the reason is checked, because the rest names the loop's target, a path
    // under the temporary directory.
    QVERIFY2(found.at(2).startsWith("A/Album/back to the top: error (a link back to "), qPrintable(found.at(2)));
}

void LibraryScanTest::unreadableFolderIsReportedAndTheWalkGoesOn()
{
    if (!SystemTraits::hasPermissionBits() || SystemTraits::runsAsSuperuser())
        QSKIP("no folder here is unreadable to this user");
    QTemporaryDir dir;
    const QString root = dir.path();
    put(root, "A/01.mp3", LibraryFixture::mp3({"A", "Album"}));
    put(root, "Locked/01.mp3", LibraryFixture::mp3({"L", "Locked"}));
    put(root, "Z/01.mp3", LibraryFixture::mp3({"Z", "Zed"}));
    const QString locked = QDir(root).filePath("Locked");
    // With only owner write permission the folder cannot be listed. A superuser would read it
    // anyway, hence the skip above.
    QVERIFY(QFile::setPermissions(locked, QFile::WriteOwner));
    LibraryScan library(anyPicture());
    library.scan(root);
    // Permissions are restored before the comparison, because a failing QCOMPARE returns at once
    // and QTemporaryDir must still be able to delete the folder. The error line is expected after
    // the pending ones, even though "Locked" sorts between "A" and "Z".
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(described(library, root),
             (QStringList{"A: pending ()", "Z: pending ()", "Locked: error (the folder cannot be read)"}));
}

// Tens of thousands of files in one folder: every song is seen, other files cost nothing but their names.
void LibraryScanTest::manyFilesInOneFolder()
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath("Dump");
    QDir().mkpath(folder);
    const QByteArray song = LibraryFixture::mp3({"Many", "Songs"});
    // Names are zero-padded to five digits so that sorted order follows i. Each i divisible by 4
    // gives an .mp3 holding song data, and the rest are empty .txt files: 5000 songs among 20000
    // files.
    for (int i = 0; i < 20000; ++i) {
        QFile file(
            QDir(folder).filePath(QStringLiteral("%1.%2").arg(i, 5, 10, QLatin1Char('0')).arg(i % 4 ? "txt" : "mp3")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (i % 4 == 0)
            file.write(song);
    }
    int folders = 0;
    LibraryWalk walk;
    // Exactly one call is expected: the root holds only the Dump folder and no song, so it is
    // never passed in.
    walk.walk(dir.path(), [&folders](const LibraryWalk::Folder& one) {
        ++folders;
        QCOMPARE(one.songs.size(), 5000);
        QVERIFY(std::is_sorted(one.songs.cbegin(), one.songs.cend()));
    });
    QCOMPARE(folders, 1);
    QVERIFY(walk.problems().isEmpty());
}

void LibraryScanTest::recentlySearchedFolderIsSkipped()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    put(root, "Asked/01.mp3", LibraryFixture::mp3({"A", "Asked"}));
    put(root, "New/01.mp3", LibraryFixture::mp3({"N", "New"}));
    const QString asked = QDir(root).filePath("Asked");
    LibraryScan library(
        {{QStringLiteral("Pattern"), {}, true}, [&asked](const QString& folder) { return folder == asked; }});
    library.scan(root);
    QCOMPARE(described(library, root),
             (QStringList{"Asked: skipped (searched in vain less than a day ago)", "New: pending ()"}));
}

void LibraryScanTest::songFilesByExtension_data()
{
    // A name is a song by its extension alone, in any letter case. A name that is only ".mp3", or
    // that has no dot, does not count.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("song");
    QTest::newRow("mp3") << "01 Song.mp3" << true;
    QTest::newRow("upper case") << "01 SONG.FLAC" << true;
    QTest::newRow("m4a") << "a.m4a" << true;
    QTest::newRow("picture") << "folder.jpg" << false;
    QTest::newRow("playlist") << "album.m3u" << false;
    QTest::newRow("dot file only") << ".mp3" << false;
    QTest::newRow("no extension") << "mp3" << false;
}

void LibraryScanTest::songFilesByExtension()
{
    QFETCH(QString, name);
    QFETCH(bool, song);
    QCOMPARE(LibraryWalk::isSongFile(name), song);
}

#include "tst_LibraryScan.moc"
ORVELLA_TEST(LibraryScanTest)
