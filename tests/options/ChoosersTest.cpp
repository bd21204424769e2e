/*
 * Checks the option choosers. ChooserPlacement's pointer-relative placement is checked against
 * fixed work areas. FileFilter builds NUL-separated filter strings and turns them into Qt name
 * filters, and the rounding of font sizes to whole points is covered. Two tests open real modal
 * choosers through QtChoosers. A zero-delay timer queued beforehand finds the active modal dialog
 * and rejects it, so the blocking call returns with its cancel result.
 */
#include "TestRegistry.h"

#include "options/ChooserPlacement.h"
#include "options/FileFilter.h"
#include "options/QtChoosers.h"
#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QTimer>
#include <QtTest>

namespace {

// Closes the next modal chooser once it is up, as a user pressing Cancel would.
void rejectNextChooser()
{
    // A zero-delay timer fires only once events are processed, so it must be queued before the
    // call that opens the chooser. If no modal dialog is active when it fires, nothing is
    // rejected.
    QTimer::singleShot(0, qApp, [] {
        if (auto* chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            chooser->reject();
    });
}

}  // namespace

class ChoosersTest : public QObject {
    Q_OBJECT

private slots:
    void besidePointer_data();
    void besidePointer();
    void platformPlacesWithoutAMode();
    void filterText();
    void qtFilters_data();
    void qtFilters();
    void wholePoints_data();
    void wholePoints();
    void cancelledFileChooserGivesTheInitialName();
    void colorChooserOpensBesidePointerAndCancels();
};

void ChoosersTest::besidePointer_data()
{
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QSize>("chooser");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPoint>("expected");
    const QRect panelBelow(0, 0, 1024, 738);
    const QSize chooser(300, 200);
    // x sits 30 right of the pointer, 400 → 430. y centres the 200-high chooser on the pointer,
    // 400 − 100 = 300.
    QTest::newRow("room on the right") << panelBelow << chooser << QPoint(400, 400) << QPoint(430, 300);
    // With no room on the right, it flips to the left of the pointer: 900 − 30 − 300 = 570.
    QTest::newRow("near the right edge: on the left") << panelBelow << chooser << QPoint(900, 400) << QPoint(570, 300);
    QTest::newRow("near the left edge") << panelBelow << chooser << QPoint(5, 400) << QPoint(35, 300);
    // Centring would give 20 − 100 = −80, so y is clamped to the work area top, 0.
    QTest::newRow("near the top edge") << panelBelow << chooser << QPoint(400, 20) << QPoint(430, 0);
    // 630 + 200 would overrun the 738-high work area, so y becomes 738 − 200 = 538.
    QTest::newRow("near the bottom edge: pushed up") << panelBelow << chooser << QPoint(400, 730) << QPoint(430, 538);
    QTest::newRow("bottom right corner") << panelBelow << chooser << QPoint(1000, 735) << QPoint(670, 538);
    QTest::newRow("panel on the left") << QRect(48, 0, 976, 768) << chooser << QPoint(50, 400) << QPoint(80, 300);
    // The clamp uses the work area's own top, 30: centring gives 50 − 100 = −50, which is raised
    // to 30.
    QTest::newRow("panel on top") << QRect(0, 30, 1024, 738) << chooser << QPoint(400, 50) << QPoint(430, 30);
    // A chooser wider than the work area is pinned to its left edge, x = 0; the taller row below
    // likewise pins y to 0.
    QTest::newRow("wider than the work area") << panelBelow << QSize(1100, 200) << QPoint(512, 400) << QPoint(0, 300);
    QTest::newRow("taller than the work area") << panelBelow << QSize(300, 900) << QPoint(400, 400) << QPoint(430, 0);
}

void ChoosersTest::besidePointer()
{
    QFETCH(QRect, workArea);
    QFETCH(QSize, chooser);
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, expected);
    const QRect owner(400, 300, 507, 335);
    QCOMPARE(ChooserPlacement({4, 30}).place(workArea, chooser, pointer, owner), std::optional<QPoint>(expected));
}

void ChoosersTest::platformPlacesWithoutAMode()
{
    // A default-constructed placement gives no point even for a valid work area, so no position is
    // set.
    QCOMPARE(ChooserPlacement().place(QRect(0, 0, 800, 600), QSize(100, 100), QPoint(5, 5), QRect()), std::nullopt);
}

void ChoosersTest::filterText()
{
    const QString png = FileFilter::build(QString(), QStringLiteral("PNG image (*.png)"), QStringLiteral("*.png"));
    // Each entry is the description, a NUL, the patterns and a NUL, so further entries can be
    // appended to the same string.
    QCOMPARE(png, QStringLiteral("PNG image (*.png)") + QChar(u'\0') + QStringLiteral("*.png") + QChar(u'\0'));
    // With no patterns given, the new entry gets *.* after the existing png entry.
    QVERIFY(FileFilter::build(png, QStringLiteral("All"))
                .endsWith(QStringLiteral("All") + QChar(u'\0') + QStringLiteral("*.*") + QChar(u'\0')));
}

void ChoosersTest::qtFilters_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("patterns");
    QTest::addColumn<QString>("expected");
    QTest::newRow("png") << "PNG image (*.png)"
                         << "*.png"
                         << "PNG image (*.png)";
    // Inside the parentheses the "; " separators become single spaces, the form Qt name filters
    // use.
    QTest::newRow("spaces after the separators") << "Image files (*.jpg; *.jpeg; *.gif; *.png; *.bmp)"
                                                 << "*.jpg; *.jpeg; *.gif; *.png; *.bmp"
                                                 << "Image files (*.jpg *.jpeg *.gif *.png *.bmp)";
    // *.* becomes *, placed in parentheses after a description that has none.
    QTest::newRow("every file") << "All files"
                                << "*.*"
                                << "All files (*)";
    QTest::newRow("programs without extension") << "Winamp (*)"
                                                << "*"
                                                << "Winamp (*)";
}

void ChoosersTest::qtFilters()
{
    QFETCH(QString, description);
    QFETCH(QString, patterns);
    QFETCH(QString, expected);
    QCOMPARE(FileFilter::toQt(FileFilter::build(QString(), description, patterns)), QStringList{expected});
}

void ChoosersTest::wholePoints_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("expected");
    QTest::newRow("8.25") << 8.25 << 8.0;
    // Halves round to the even neighbour: 8.5 and 7.5 both give 8, while 9.5 gives 10.
    QTest::newRow("8.5 to even") << 8.5 << 8.0;
    QTest::newRow("9.5 to even") << 9.5 << 10.0;
    QTest::newRow("7.5 to even") << 7.5 << 8.0;
    QTest::newRow("10.75") << 10.75 << 11.0;
    QTest::newRow("whole") << 12.0 << 12.0;
}

void ChoosersTest::wholePoints()
{
    QFETCH(double, size);
    QFETCH(double, expected);
    QCOMPARE(ChooserFont::wholePoints(size), expected);
}

void ChoosersTest::cancelledFileChooserGivesTheInitialName()
{
    QtChoosers choosers;
    OpenFileRequest request;
    request.initialFile = QStringLiteral("keep.txt");
    request.filter = FileFilter::build(QString(), QStringLiteral("PNG image (*.png)"), QStringLiteral("*.png"));
    rejectNextChooser();
    // A cancelled chooser returns the initial file name, not an empty string.
    QCOMPARE(choosers.openFile(nullptr, request), QStringLiteral("keep.txt"));
}

void ChoosersTest::colorChooserOpensBesidePointerAndCancels()
{
    QWidget owner;
    owner.setGeometry(100, 100, 300, 200);
    owner.show();
    QtChoosers choosers;
    choosers.setPlacement({4, 30});
    QPoint shownAt(-1, -1);
    QSize shownSize;
    // The chooser's frame is read while it is still open, because the expected position below
    // needs its real size.
    QTimer::singleShot(0, this, [&] {
        auto* chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // QVERIFY inside the lambda only leaves the lambda; the failure is still recorded against
        // the test.
        QVERIFY(chooser != nullptr);
        shownAt = chooser->frameGeometry().topLeft();
        shownSize = chooser->frameGeometry().size();
        chooser->reject();
    });
    std::array<qint64, 16> custom{};
    custom[3] = 0x0000FF;
    QCOMPARE(choosers.chooseColor(&owner, 0x00FF00, custom, 1), IChoosers::kCancelled);
    // The expected point uses the same placement with the live work area, cursor and owner frame,
    // since these depend on the screen the test runs on.
    const std::optional<QPoint> expected = ChooserPlacement{4, 30}.place(WindowPlacement::workArea(&owner), shownSize,
                                                                         QCursor::pos(), owner.frameGeometry());
    QCOMPARE(shownAt, expected.value());
    QCOMPARE(custom[3], qint64(0x0000FF));  // the custom colours come back as the chooser held them
}

ORVELLA_TEST(ChoosersTest)
#include "ChoosersTest.moc"
