/*
 * Table-driven tests for the shell helpers: path splitting and trailing-separator handling under
 * Windows and Posix rules, the arithmetic of window placement, the centred message box and its
 * question sound, and the error log's message text, line format and file appending. The classic
 * path rows are written once and expanded into several variants, so one expectation covers both
 * separators and both rule sets. The message box and error log cases run against a `TestPlatform`.
 * After each call they inspect its recorded shown messages, question sound count and temporary
 * folder.
 */
#include "FakePorts.h"
#include "TestRegistry.h"

#include "platform/WindowPlacement.h"
#include "platform/PathUtils.h"
#include "platform/CenteredMessage.h"
#include "platform/ErrorLog.h"

#include <QFile>
#include <QtTest>

using namespace PathUtils;

// This declaration lets `PathStyle` serve as a column type for `addColumn` and `QFETCH`.
Q_DECLARE_METATYPE(PathUtils::PathStyle)

class ShellHelpersTest : public QObject {
    Q_OBJECT

private slots:
    void splitPath_data();
    void splitPath();
    void backslashHelpers_data();
    void backslashHelpers();
    void cutAtNul();
    void placeCentred_data();
    void placeCentred();
    void placeBesidePointer_data();
    void placeBesidePointer();
    void centredMessageBoxPlaysTheQuestionSound();
    void errorMessageText_data();
    void errorMessageText();
    void errorLogLine_data();
    void errorLogLine();
    void errorLogAppendsAndShows();
    void errorLogInUnwritableFolderStillShows();
};

// The last column is the expected `folderOfPath` result. The rows expect a last part that has no
// `.` to count as a folder, as in `C:\Music\Album\Track`, where the name and extension are empty
// and `folderOfPath` appends a `\`.
void ShellHelpersTest::splitPath_data()
{
    QTest::addColumn<PathStyle>("style");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("drive");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("folderOfPath");
    // The classic table, by the Windows rules once with '\' and once with '/'.
    const QList<QStringList> rows{
        {"C:\\Music\\Album\\01 Song.mp3", "C:", "\\Music\\Album\\", "01 Song", ".mp3", "C:\\Music\\Album\\"},
        {"C:\\Music\\a.b.mp3", "C:", "\\Music\\", "a.b", ".mp3", "C:\\Music\\"},
        {"C:\\Music\\Album\\Track", "C:", "\\Music\\Album\\Track", "", "", "C:\\Music\\Album\\Track\\"},
        {"C:\\Music\\", "C:", "\\Music\\", "", "", "C:\\Music\\"},
        {"song.mp3", "", "", "song", ".mp3", ""},
        {"\\\\server\\share\\x.mp3", "", "\\\\server\\share\\", "x", ".mp3", "\\\\server\\share\\"},
        {"", "", "", "", "", ""},
    };
    // Each classic row becomes three test rows. The first is as written, under Windows rules. The
    // second has every `\` turned into `/`, still under Windows rules. The third is that slashed
    // form under Posix rules, where the drive column is folded into the folder: `C:/Music/Album/01
    // Song.mp3` expects drive `` and folder `C:/Music/Album/`.
    for (const QStringList& row : rows) {
        QTest::newRow(qPrintable(row[0] + " windows"))
            << PathStyle::Windows << row[0] << row[1] << row[2] << row[3] << row[4] << row[5];
        // The replacement runs over every cell, expectations included, so the slashed row expects
        // the same split with `/` in place of `\`.
        QStringList slashed = row;
        for (QString& cell : slashed)
            cell.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // The `/ windows` suffix keeps this row's name apart from the backslash row it came from.
        QTest::newRow(qPrintable(slashed[0] + " / windows"))
            << PathStyle::Windows << slashed[0] << slashed[1] << slashed[2] << slashed[3] << slashed[4] << slashed[5];
        // On Linux a drive is an ordinary start of a name.
        QTest::newRow(qPrintable(slashed[0] + " / linux"))
            << PathStyle::Posix << slashed[0] << "" << slashed[1] + slashed[2] << slashed[3] << slashed[4]
            << slashed[5];
    }
    // Cases of the Windows rules alone: mixed separators, a share, a drive without a folder.
    const QList<QStringList> windows{
        {"C:/Music\\AC-DC/01.mp3", "C:", "/Music\\AC-DC/", "01", ".mp3", "C:/Music\\AC-DC/"},
        {"\\\\nas\\music\\AC\\DC\\Back in Black.flac", "", "\\\\nas\\music\\AC\\DC\\", "Back in Black", ".flac",
         "\\\\nas\\music\\AC\\DC\\"},
        {"\\\\nas\\music", "", "\\\\nas\\music", "", "", "\\\\nas\\music\\"},
        {"D:song.mp3", "D:", "", "song", ".mp3", "D:\\"},
    };
    // These rows have no slashed twin. They show that mixed separators are kept as written, and
    // that a share path such as `\\nas\music` with no `.` is a folder. They also show that
    // `D:song.mp3` has a drive but an empty folder, yet `folderOfPath` answers `D:\`.
    for (const QStringList& row : windows)
        QTest::newRow(qPrintable(row[0] + " windows"))
            << PathStyle::Windows << row[0] << row[1] << row[2] << row[3] << row[4] << row[5];
    // On Linux a '\' belongs to the name it stands in.
    const QList<QStringList> linux{
        {"/music/AC\\DC - Hells Bells.mp3", "", "/music/", "AC\\DC - Hells Bells", ".mp3", "/music/"},
        {"/music/AC\\DC/01 Hells Bells.mp3", "", "/music/AC\\DC/", "01 Hells Bells", ".mp3", "/music/AC\\DC/"},
        {"/music/AC\\DC", "", "/music/AC\\DC", "", "", "/music/AC\\DC/"},
        {"/music/AC\\", "", "/music/AC\\", "", "", "/music/AC\\/"},
        {"\\\\server\\share\\x.mp3", "", "", "\\\\server\\share\\x", ".mp3", ""},
        {"/music/C:D/x.mp3", "", "/music/C:D/", "x", ".mp3", "/music/C:D/"},
        {"/home/ann/Música/Äpfel & Birnen/02 - Lied.mp3", "", "/home/ann/Música/Äpfel & Birnen/", "02 - Lied", ".mp3",
         "/home/ann/Música/Äpfel & Birnen/"},
        {"/music/Mr. Big/Track", "", "/music/Mr. Big/Track", "", "", "/music/Mr. Big/Track/"},
    };
    // Under Posix rules a `\` is an ordinary character. `\\server\share\x.mp3` is therefore one
    // name with no folder, and `/music/AC\` as a folder gets `/` appended after the backslash.
    // `C:D` and non-ASCII names pass through unchanged.
    for (const QStringList& row : linux)
        QTest::newRow(qPrintable(row[0] + " linux"))
            << PathStyle::Posix << row[0] << row[1] << row[2] << row[3] << row[4] << row[5];
}

// Every row also checks that `fileNameOfPath` equals name plus extension, for example `a.b` +
// `.mp3`, so the two functions cannot drift apart.
void ShellHelpersTest::splitPath()
{
    QFETCH(PathStyle, style);
    QFETCH(QString, path);
    const PathParts parts = PathUtils::splitPath(path, style);
    QTEST(parts.drive, "drive");
    QTEST(parts.folder, "folder");
    QTEST(parts.name, "name");
    QTEST(parts.extension, "extension");
    QTEST(folderOfPath(path, style), "folderOfPath");
    QCOMPARE(fileNameOfPath(path, style), parts.name + parts.extension);
}

// `added` expects a separator appended unless the text is empty or already ends in one. `stripped`
// expects exactly one trailing separator removed, so `C:\Music\\` keeps one and its last part is
// empty.
void ShellHelpersTest::backslashHelpers_data()
{
    QTest::addColumn<PathStyle>("style");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("stripped");
    QTest::addColumn<QString>("lastPart");  // of the stripped text
    // These three rows behave the same under both rules. `/home/ann` gets `/` appended even under
    // Windows rules, and the root `/` strips to an empty string.
    for (const PathStyle style : {PathStyle::Windows, PathStyle::Posix}) {
        const char* const rules = style == PathStyle::Windows ? " windows" : " linux";
        QTest::newRow(qPrintable(QStringLiteral("empty") + rules)) << style << ""
                                                                   << ""
                                                                   << ""
                                                                   << "";
        QTest::newRow(qPrintable(QStringLiteral("linux folder") + rules)) << style << "/home/ann"
                                                                          << "/home/ann/"
                                                                          << "/home/ann"
                                                                          << "ann";
        QTest::newRow(qPrintable(QStringLiteral("linux root") + rules)) << style << "/"
                                                                        << "/"
                                                                        << ""
                                                                        << "";
    }
    QTest::newRow("drive root") << PathStyle::Windows << "C:\\"
                                << "C:\\"
                                << "C:"
                                << "C:";
    QTest::newRow("double") << PathStyle::Windows << "C:\\Music\\\\"
                            << "C:\\Music\\\\"
                            << "C:\\Music\\"
                            << "";
    QTest::newRow("windows folder") << PathStyle::Windows << "C:\\Music"
                                    << "C:\\Music\\"
                                    << "C:\\Music"
                                    << "Music";
    // The text already uses `/` after its last part, and `addBackslash` appends `/` here rather
    // than `\`.
    QTest::newRow("the separator in use") << PathStyle::Windows << "C:\\Music/AC-DC"
                                          << "C:\\Music/AC-DC/"
                                          << "C:\\Music/AC-DC"
                                          << "AC-DC";
    QTest::newRow("share") << PathStyle::Windows << "\\\\nas\\AC\\DC\\"
                           << "\\\\nas\\AC\\DC\\"
                           << "\\\\nas\\AC\\DC"
                           << "DC";
    QTest::newRow("a folder named AC\\") << PathStyle::Posix << "/music/AC\\"
                                         << "/music/AC\\/"
                                         << "/music/AC\\"
                                         << "AC\\";
    QTest::newRow("AC\\DC, its folder") << PathStyle::Posix << "/music/AC\\DC/"
                                        << "/music/AC\\DC/"
                                        << "/music/AC\\DC"
                                        << "AC\\DC";
}

void ShellHelpersTest::backslashHelpers()
{
    QFETCH(PathStyle, style);
    QFETCH(QString, text);
    QTEST(addBackslash(text, style), "added");
    QTEST(stripBackslash(text, style), "stripped");
    // `lastPartOf` is given the stripped text, so `C:\` becomes `C:` and then yields `C:` as its
    // last part.
    QTEST(lastPartOf(stripBackslash(text, style), style), "lastPart");
}

// `cutAtNul` keeps text up to the first NUL. Text with no NUL is returned whole, and an empty
// string stays empty.
void ShellHelpersTest::cutAtNul()
{
    QCOMPARE(PathUtils::cutAtNul(QStringLiteral("abc")), QStringLiteral("abc"));
    // Passing the explicit length 5 keeps the embedded NUL, so the string really holds `ab`, NUL,
    // `cd`.
    QCOMPARE(PathUtils::cutAtNul(QString::fromUtf16(u"ab\0cd", 5)), QStringLiteral("ab"));
    QCOMPARE(PathUtils::cutAtNul(QString()), QString());
}

// Worked numbers: `plain` gives (1024-300)/2 = 362, and (738-101)/2 = 318.5 lands on 318. `offset
// area` gives 30+(738-100)/2 = 349. A window wider or taller than the area is pinned to the area's
// left or top edge: x 10 and y 40. The other axis is still centred: (500-100)/2 = 200 and
// (400-100)/2 = 150.
void ShellHelpersTest::placeCentred_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("plain") << QRect(0, 0, 1024, 738) << QSize(300, 101) << QPoint(362, 318);
    QTest::newRow("offset area") << QRect(0, 30, 1024, 738) << QSize(300, 100) << QPoint(362, 349);
    QTest::newRow("wider than area") << QRect(10, 0, 200, 500) << QSize(300, 100) << QPoint(10, 200);
    QTest::newRow("taller than area") << QRect(0, 40, 400, 100) << QSize(100, 300) << QPoint(150, 40);
}

void ShellHelpersTest::placeCentred()
{
    QFETCH(QRect, area);
    QFETCH(QSize, size);
    QTEST(WindowPlacement::placeCentred(area, size), "expected");
}

// The window is centred vertically on the pointer and sits 30 pixels to its right: (100,300) gives
// 130 and 300-50 = 250. At x 700, 700+30+200 = 930 passes 800, so it goes left: 700-30-200 = 470.
// A top of 10-50 = -40 is clamped to 0, and a bottom of 540+100 past 600 is pulled back to 500.
void ShellHelpersTest::placeBesidePointer_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPoint>("expected");
    // Work area 0,0 800x600; window 200x100; owner ends at x 500; distance 30.
    QTest::newRow("right of pointer") << QPoint(100, 300) << QPoint(130, 250);
    QTest::newRow("left of pointer") << QPoint(700, 300) << QPoint(470, 250);
    QTest::newRow("near the top") << QPoint(100, 10) << QPoint(130, 0);
    QTest::newRow("near the bottom") << QPoint(100, 590) << QPoint(130, 500);
}

void ShellHelpersTest::placeBesidePointer()
{
    QFETCH(QPoint, pointer);
    QTEST(WindowPlacement::placeBesidePointer(QRect(0, 0, 800, 600), QSize(200, 100), pointer,
                                              QRect(100, 100, 400, 300), 30),
          "expected");
}

// The fake message boxes return the queued Yes answer, which must come back as the integer 6. The
// shown box has to be flagged as centred.
void ShellHelpersTest::centredMessageBoxPlaysTheQuestionSound()
{
    TestPlatform t;
    t.messages.answers.push_back(IMessageBoxes::AnswerYes);
    const int answer = CenteredMessage::centeredMessageBox(t.platform, QStringLiteral("Accept current cover?"),
                                                           IMessageBoxes::Question, IMessageBoxes::YesNo,
                                                           QStringLiteral("Orvella"), QStringLiteral("?"));
    QCOMPARE(answer, 6);
    QCOMPARE(t.shell.questionSounds, 1);
    QCOMPARE(t.messages.shown.size(), size_t(1));
    QVERIFY(t.messages.shown[0].centred);
    // With an empty last argument no question sound is played, so the count stays at 1.
    CenteredMessage::centeredMessageBox(t.platform, QStringLiteral("x"), IMessageBoxes::Question, IMessageBoxes::YesNo,
                                        QStringLiteral("Orvella"), QString());
    QCOMPARE(t.shell.questionSounds, 1);
}

// The lines are joined with CR LF. `Error occured: ` is always present, and the description,
// module and function lines are each left out when empty. The `nothing` row shows that a lone
// first line still ends in CR LF, while `only procedure` has none after its last line.
void ShellHelpersTest::errorMessageText_data()
{
    QTest::addColumn<QStringList>("entry");
    QTest::addColumn<QString>("text");
    QTest::newRow("full") << QStringList{"91", "Object variable not set", "frmCover", "Timer1_Timer"}
                          << "Error occured: 91\r\nDescription: Object variable not set\r\nModule: frmCover\r\n"
                             "Function: Timer1_Timer";
    QTest::newRow("no description") << QStringList{"5", "", "frmIni", "Form_Load"}
                                    << "Error occured: 5\r\nModule: frmIni\r\nFunction: Form_Load";
    QTest::newRow("nothing") << QStringList{"", "", "", ""} << "Error occured: \r\n";
    QTest::newRow("only procedure") << QStringList{"", "", "", "P"} << "Error occured: \r\nFunction: P";
}

void ShellHelpersTest::errorMessageText()
{
    QFETCH(QStringList, entry);
    QTEST(ErrorLog::messageText({entry[0], entry[1], entry[2], entry[3]}), "text");
}

// The date and time sit between `#` signs, and the time is left out only at exactly midnight:
// `00:00:00` gives `#2026-01-02#`, but one second later it is written. Each field is quoted, and
// embedded quotes are left as they are. The program label, user and machine follow, and the line
// ends in CR LF.
void ShellHelpersTest::errorLogLine_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QStringList>("entry");
    QTest::addColumn<QString>("line");
    QTest::newRow("daytime") << QDateTime(QDate(2005, 4, 7), QTime(21, 3, 5))
                             << QStringList{"91", "Object variable not set", "frmCover", "Timer1_Timer"}
                             << "#2005-04-07 21:03:05#,\"91\",\"Object variable not set\",\"frmCover\","
                                "\"Timer1_Timer\",\"Orvella v1.0.0\",\"ann\",\"box\"\r\n";
    QTest::newRow("midnight") << QDateTime(QDate(2026, 1, 2), QTime(0, 0, 0)) << QStringList{"5", "", "m", "p"}
                              << "#2026-01-02#,\"5\",\"\",\"m\",\"p\",\"Orvella v1.0.0\",\"ann\",\"box\"\r\n";
    QTest::newRow("one second past")
        << QDateTime(QDate(2026, 1, 2), QTime(0, 0, 1)) << QStringList{"5", "", "m", "p"}
        << "#2026-01-02 00:00:01#,\"5\",\"\",\"m\",\"p\",\"Orvella v1.0.0\",\"ann\",\"box\"\r\n";
    QTest::newRow("quotes kept") << QDateTime(QDate(2026, 1, 2), QTime(9, 8, 7))
                                 << QStringList{"999", "Error loading picture \"a\".jpg", "m", "p"}
                                 << "#2026-01-02 09:08:07#,\"999\",\"Error loading picture \"a\".jpg\",\"m\",\"p\","
                                    "\"Orvella v1.0.0\",\"ann\",\"box\"\r\n";
}

void ShellHelpersTest::errorLogLine()
{
    QFETCH(QDateTime, when);
    QFETCH(QStringList, entry);
    QTEST(
        ErrorLog::logLine(when, {entry[0], entry[1], entry[2], entry[3]}, QStringLiteral("ann"), QStringLiteral("box")),
        "line");
}

// The file is created first with an earlier entry, to prove `logError` appends rather than
// overwrites. Two identical calls must give two shown boxes and two new lines.
void ShellHelpersTest::errorLogAppendsAndShows()
{
    TestPlatform t;
    const QString log = t.dir.filePath(QStringLiteral("ErrorLog.txt"));
    QFile existing(log);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("earlier entry\r\n");
    existing.close();

    ErrorLog::logError(t.platform, true, 999, QStringLiteral("Error loading picture /x.jpg"),
                       QStringLiteral("frmCover"), QStringLiteral("Timer1_Timer"));
    ErrorLog::logError(t.platform, true, 999, QStringLiteral("Error loading picture /x.jpg"),
                       QStringLiteral("frmCover"), QStringLiteral("Timer1_Timer"));

    QCOMPARE(t.messages.shown.size(), size_t(2));
    QCOMPARE(t.messages.shown[0].title, QStringLiteral("Orvella - ERROR"));
    QCOMPARE(t.messages.shown[0].icon, IMessageBoxes::Critical);
    QCOMPARE(t.messages.shown[0].buttons, IMessageBoxes::Ok);
    QVERIFY(existing.open(QIODevice::ReadOnly));
    // Splitting on `\n` leaves the `\r` of each CR LF at the end of every line, which is why `\r`
    // appears in the expectations.
    const QList<QByteArray> lines = existing.readAll().split('\n');
    QCOMPARE(lines.size(), 4);  // earlier entry, two new ones, and the empty tail after the last CR LF
    QCOMPARE(lines[0], QByteArray("earlier entry\r"));
    QVERIFY(lines[1].startsWith('#'));
    QVERIFY(lines[1].endsWith("\"\r"));
    QVERIFY(lines[1].contains(
        ",\"999\",\"Error loading picture /x.jpg\",\"frmCover\",\"Timer1_Timer\",\"Orvella v1.0.0\""));
}

// The program folder does not exist, so the log cannot be written. The box is still shown once,
// and no log file or folder is created.
void ShellHelpersTest::errorLogInUnwritableFolderStillShows()
{
    TestPlatform t;
    t.platform.programFolder = t.dir.filePath(QStringLiteral("no/such/folder"));
    ErrorLog::logError(t.platform, true, 5, QStringLiteral("d"), QStringLiteral("m"), QStringLiteral("p"));
    QCOMPARE(t.messages.shown.size(), size_t(1));
    QVERIFY(!QFile::exists(t.platform.programFolder + QStringLiteral("/ErrorLog.txt")));
}

ORVELLA_TEST(ShellHelpersTest)
#include "ShellHelpersTest.moc"
