// Where the program reads its data and writes its logs: beside the executable in a build tree or an unpacked
// copy, share/orvella and the user's state folder when installed.
#include "FakePorts.h"
#include "SystemTraits.h"
#include "TestRegistry.h"

#include "platform/AppPaths.h"
#include "platform/ErrorLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A prefix in a temporary folder: <root>/bin, and <root>/share/orvella.
struct Prefix {
    // Both bin and share/orvella always exist. The flags decide only which of them holds the
    // marker file.
    Prefix(bool dataBeside, bool dataShared)
    {
        QDir(root.path()).mkpath(QStringLiteral("bin"));
        QDir(root.path()).mkpath(QStringLiteral("share/orvella"));
        if (dataBeside)
            touch(bin());
        if (dataShared)
            touch(shared());
    }
    static void touch(const QString& folder)
    {
        // Opening for writing creates the empty marker, and QFile closes it when it goes out of
        // scope.
        QFile file(folder + QLatin1Char('/') + AppPaths::kMarkerFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QString bin() const { return root.filePath(QStringLiteral("bin")); }
    QString shared() const { return root.filePath(QStringLiteral("share/orvella")); }

    // Removed with all its contents when the Prefix is destroyed.
    QTemporaryDir root;
};

}  // namespace

class AppPathsTest : public QObject {
    Q_OBJECT
private slots:
    void dataFolder_data();
    void dataFolder();
    void logFolder_data();
    void logFolder();
    void stateFolder_data();
    void stateFolder();
    void logFileCreatesTheStateFolder();
    void errorLogGoesToTheLogFolder();
};

void AppPathsTest::dataFolder_data()
{
    QTest::addColumn<bool>("beside");
    QTest::addColumn<bool>("shared");
    QTest::addColumn<QString>("expected");
    // expected is relative to the prefix root. bin is chosen whenever it holds the marker.
    QTest::newRow("build tree") << true << false << "bin";
    QTest::newRow("installed") << false << true << "share/orvella";
    QTest::newRow("both: the copy beside wins") << true << true << "bin";
    QTest::newRow("none: as before installs") << false << false << "bin";
}

void AppPathsTest::dataFolder()
{
    QFETCH(bool, beside);
    QFETCH(bool, shared);
    QFETCH(QString, expected);
    const Prefix prefix(beside, shared);
    // dataFolder is given the bin folder as the executable's folder and returns a full path.
    QCOMPARE(AppPaths::dataFolder(prefix.bin()), prefix.root.filePath(expected));
}

void AppPathsTest::logFolder_data()
{
    QTest::addColumn<bool>("beside");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("inProgramFolder");
    // Logs stay in bin only when bin holds the marker and is writable; otherwise they go to the
    // state folder.
    QTest::newRow("build tree") << true << false << true;
    QTest::newRow("installed, writable bin") << false << false << false;
    QTest::newRow("unpacked copy, read-only") << true << true << false;
}

void AppPathsTest::logFolder()
{
    QFETCH(bool, beside);
    QFETCH(bool, readOnly);
    QFETCH(bool, inProgramFolder);
    if (readOnly && !SystemTraits::hasPermissionBits())
        QSKIP("a folder's permissions cannot be taken away here: Windows grants access by the folder's access list");
    if (readOnly && SystemTraits::runsAsSuperuser())
        QSKIP("root writes into a folder without write permission");
    // The marker goes into exactly one of the two folders.
    const Prefix prefix(beside, !beside);
    const QString state = prefix.root.filePath(QStringLiteral("state/Orvella"));
    if (readOnly)
        QVERIFY(QFile::setPermissions(prefix.bin(), QFile::ReadOwner | QFile::ExeOwner));
    const QString chosen = AppPaths::logFolder(prefix.bin(), state);
    // Write permission is given back before the comparison, so a failing QCOMPARE does not leave
    // behind a folder that QTemporaryDir cannot empty.
    QFile::setPermissions(prefix.bin(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(chosen, inProgramFolder ? prefix.bin() : state);
    QVERIFY(!QFileInfo::exists(state));  // chosen, not made: it is made by the first entry
}

void AppPathsTest::stateFolder_data()
{
    QTest::addColumn<QString>("xdgStateHome");
    QTest::addColumn<QString>("expected");
    // A trailing slash is dropped. An empty or relative XDG_STATE_HOME falls back to .local/state
    // under the home folder.
    QTest::newRow("set") << "/srv/state"
                         << "/srv/state/Orvella";
    QTest::newRow("trailing slash") << "/srv/state/"
                                    << "/srv/state/Orvella";
    QTest::newRow("unset") << ""
                           << "/home/u/.local/state/Orvella";
    QTest::newRow("relative is ignored") << "state"
                                         << "/home/u/.local/state/Orvella";
}

void AppPathsTest::stateFolder()
{
    QFETCH(QString, xdgStateHome);
    QFETCH(QString, expected);
    // stateFolder takes the variable and the home folder as arguments, so the test does not touch
    // the environment.
    QCOMPARE(AppPaths::stateFolder(xdgStateHome, QStringLiteral("/home/u")), expected);
}

void AppPathsTest::logFileCreatesTheStateFolder()
{
    TestPlatform t;
    // With TestPlatform's own setting, the log file lands directly in t.dir.
    QCOMPARE(AppPaths::logFile(t.platform, QStringLiteral("ORV-Log.txt")),
             t.dir.filePath(QStringLiteral("ORV-Log.txt")));

    t.platform.logFolder = t.dir.filePath(QStringLiteral("state/Orvella"));
    // logFile creates the missing state folder, though not the file itself.
    const QString file = AppPaths::logFile(t.platform, QStringLiteral("ORV-Log.txt"));
    QCOMPARE(file, t.platform.logFolder + QStringLiteral("/ORV-Log.txt"));
    QVERIFY(QFileInfo(t.platform.logFolder).isDir());
    // Under Windows the folder takes the access list of the user's own folder it is made in.
    if (SystemTraits::hasPermissionBits())
        QCOMPARE(QFileInfo(t.platform.logFolder).permissions() &
                     (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup),
                 QFile::Permissions());
    QVERIFY(!QFile::exists(file));
}

void AppPathsTest::errorLogGoesToTheLogFolder()
{
    TestPlatform t;
    t.platform.logFolder = t.dir.filePath(QStringLiteral("state/Orvella"));
    ErrorLog::logError(t.platform, false, 75, QStringLiteral("d"), QStringLiteral("m"), QStringLiteral("p"));
    QFile log(t.platform.logFolder + QStringLiteral("/ErrorLog.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The error's fields are written quoted and comma-separated, in argument order after the flag.
    QVERIFY(log.readAll().contains("\"75\",\"d\",\"m\",\"p\""));
    // Once a log folder is set, nothing goes to the platform's own folder.
    QVERIFY(!QFile::exists(t.dir.filePath(QStringLiteral("ErrorLog.txt"))));
}

ORVELLA_TEST(AppPathsTest)
#include "AppPathsTest.moc"
