/*
 * Checks the docking rules a dragged window follows. DockRules::dockPosition turns a window
 * rectangle and a drag displacement into a new place, snapping to the screen's edges and to the
 * panel's inner edge when within kSnap pixels. DockRules::taskbarOf derives the panel rectangle
 * from a screen's full and available areas, and bottomPanelHeight returns a height only for a
 * bottom panel. The rules test feeds that height into dockPosition. The last two tests drive the
 * drag state kept inside DockRules through setDockDrag and dockMove on a real widget, switching it
 * on before moving and back off afterwards.
 */
#include "TestRegistry.h"

#include "windows/DockRules.h"

#include <QWidget>
#include <QtTest>

using DockRules::TaskbarRect;

// Lets TaskbarRect be used in QTest data columns.
Q_DECLARE_METATYPE(TaskbarRect)

namespace {

// The usual test desk: 1024 x 768 pixels, a 199 x 176 window, snapping within 10 pixels.
const QSize kScreen(1024, 768);
const QSize kWindow(199, 176);
constexpr int kSnap = 10;

// Panel rectangles are given as left, top, right, bottom on the 1024 x 768 screen, not as x, y,
// width, height.
const TaskbarRect kNoPanel{};
const TaskbarRect kBottom30{0, 738, 1024, 768};
const TaskbarRect kTop30{0, 0, 1024, 30};
const TaskbarRect kLeft60{0, 0, 60, 768};
const TaskbarRect kRight60{964, 0, 1024, 768};
// A left panel that does not start at the screen's top, unlike kLeft60.
const TaskbarRect kOddLeft{0, 100, 60, 768};

}  // namespace

class DockRulesTest : public QObject {
    Q_OBJECT

private slots:
    void rules_data();
    void rules();
    void panelFromScreenGeometry_data();
    void panelFromScreenGeometry();
    void onlyTheLeftButtonMoves();
    void dragStateFollowsSetDockDrag();
};

void DockRulesTest::rules_data()
{
    QTest::addColumn<TaskbarRect>("taskbar");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("displacement");
    QTest::addColumn<QPoint>("expected");

    // Bottom panel, 30 pixels: the window's bottom past 728 snaps it onto the panel at top 562.
    QTest::newRow("bottom: onto the panel") << kBottom30 << QPoint(300, 500) << QPoint(5, 53) << QPoint(305, 562);
    // 552 + 176 = 728 is not past 738 - 10, so the window moves freely to 552.
    QTest::newRow("bottom: just clear of the snap")
        << kBottom30 << QPoint(300, 500) << QPoint(5, 52) << QPoint(305, 552);
    // The candidate -20, 600 is pulled back to x 0 and snaps onto the panel at 562.
    QTest::newRow("bottom: left stays when off the screen")
        << kBottom30 << QPoint(0, 500) << QPoint(-20, 100) << QPoint(0, 562);
    QTest::newRow("bottom: candidate left -50 snaps to 0")
        << kBottom30 << QPoint(20, 300) << QPoint(-70, 0) << QPoint(0, 300);
    // For the candidate 5, 5, the top snaps to 0 while x keeps the candidate's 5.
    QTest::newRow("bottom: top and left both near, top wins")
        << kBottom30 << QPoint(50, 50) << QPoint(-45, -45) << QPoint(5, 0);
    // For the candidate -10, 5, the top snap to 0 holds x at the old 50 rather than the off-screen
    // -10.
    QTest::newRow("bottom: top snap keeps left when beyond the edge")
        << kBottom30 << QPoint(50, 50) << QPoint(-60, -45) << QPoint(50, 0);
    // 820 + 199 = 1019 is within 10 of 1024, so the right edge is placed on it: 1024 - 199 = 825.
    QTest::newRow("bottom: right edge") << kBottom30 << QPoint(700, 300) << QPoint(120, 0) << QPoint(825, 300);
    // For the candidate 5, 320, x snaps to 0 and y is taken as it is.
    QTest::newRow("bottom: left snap keeps top above the panel")
        << kBottom30 << QPoint(20, 300) << QPoint(-15, 20) << QPoint(0, 320);
    QTest::newRow("bottom: free move") << kBottom30 << QPoint(300, 300) << QPoint(7, -9) << QPoint(307, 291);

    // The candidate y of 40 is within 10 of the panel's bottom at 30, so the window sits just
    // below the panel.
    QTest::newRow("top: just below the panel") << kTop30 << QPoint(300, 100) << QPoint(0, -60) << QPoint(300, 30);
    // 590 + 176 = 766 is within 10 of 768, so y becomes 768 - 176 = 592.
    QTest::newRow("top: bottom edge of the screen") << kTop30 << QPoint(300, 500) << QPoint(0, 90) << QPoint(300, 592);
    QTest::newRow("top: free move") << kTop30 << QPoint(300, 300) << QPoint(7, -9) << QPoint(307, 291);

    // The candidate x of 65 is within 10 of the panel's right edge at 60.
    QTest::newRow("left: right of the panel") << kLeft60 << QPoint(100, 300) << QPoint(-35, 4) << QPoint(60, 304);
    QTest::newRow("left: right edge") << kLeft60 << QPoint(700, 300) << QPoint(120, 0) << QPoint(825, 300);
    // The candidate y of 5 snaps to the screen's top; in the next row, 585 + 176 = 761 snaps the
    // window down to 592.
    QTest::newRow("left: top edge through the vertical rule")
        << kLeft60 << QPoint(300, 20) << QPoint(3, -15) << QPoint(303, 0);
    QTest::newRow("left: bottom edge through the vertical rule")
        << kLeft60 << QPoint(300, 580) << QPoint(3, 5) << QPoint(303, 592);

    // The right snap puts the window's right edge against the panel's left edge.
    QTest::newRow("right 60: against the panel") << kRight60 << QPoint(700, 300) << QPoint(60, 0) << QPoint(765, 300);
    // In the row above, 760 + 199 = 959 lies within 10 of 964, so x becomes 964 - 199 = 765. Here
    // the screen's left edge still snaps: a candidate of 5 becomes 0.
    QTest::newRow("right 60: left edge") << kRight60 << QPoint(20, 300) << QPoint(-15, 0) << QPoint(0, 300);
    QTest::newRow("right 60: free move") << kRight60 << QPoint(300, 300) << QPoint(7, -9) << QPoint(307, 291);

    // With this panel, even a 40, 40 move leaves the window where it started.
    QTest::newRow("odd left panel: the window stays")
        << kOddLeft << QPoint(300, 300) << QPoint(40, 40) << QPoint(300, 300);

    // No panel reads as an empty rectangle at the left: the screen's edges still hold the window.
    QTest::newRow("no panel: pulled back at the left")
        << kNoPanel << QPoint(5, 300) << QPoint(-50, 0) << QPoint(0, 300);
    // 590 + 80 = 670, and 670 + 176 passes 768, so y is held at 592.
    QTest::newRow("no panel: pulled back at the bottom")
        << kNoPanel << QPoint(300, 590) << QPoint(0, 80) << QPoint(300, 592);
    QTest::newRow("no panel: free move") << kNoPanel << QPoint(300, 300) << QPoint(7, -9) << QPoint(307, 291);
}

void DockRulesTest::rules()
{
    QFETCH(TaskbarRect, taskbar);
    QFETCH(QPoint, from);
    QFETCH(QPoint, displacement);
    QFETCH(QPoint, expected);
    // Only a bottom panel gives a nonzero height, as panelFromScreenGeometry checks.
    const int height = DockRules::bottomPanelHeight(taskbar, kScreen);
    // The window rectangle is built from the start point and the fixed 199 x 176 size.
    QCOMPARE(DockRules::dockPosition(QRect(from, kWindow), displacement, kScreen, taskbar, height, kSnap), expected);
}

void DockRulesTest::panelFromScreenGeometry_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<TaskbarRect>("expected");
    QTest::addColumn<int>("bottomHeight");

    const QRect screen(0, 0, 1024, 768);
    QTest::newRow("none") << screen << screen << kNoPanel << 0;
    // The 30 rows missing from the bottom of the available area become the panel and its height.
    QTest::newRow("bottom") << screen << QRect(0, 0, 1024, 738) << kBottom30 << 30;
    QTest::newRow("top") << screen << QRect(0, 30, 1024, 738) << kTop30 << 0;
    QTest::newRow("left") << screen << QRect(60, 0, 964, 768) << kLeft60 << 0;
    QTest::newRow("right") << screen << QRect(0, 0, 964, 768) << kRight60 << 0;
    // A second monitor to the right: the rectangle stays relative to that screen.
    QTest::newRow("offset screen") << QRect(1024, 0, 1024, 768) << QRect(1024, 0, 1024, 738) << kBottom30 << 30;
    // A null available area reads as no panel, not as a panel covering the screen.
    QTest::newRow("nonsense available area") << screen << QRect() << kNoPanel << 0;
}

void DockRulesTest::panelFromScreenGeometry()
{
    QFETCH(QRect, geometry);
    QFETCH(QRect, available);
    QFETCH(TaskbarRect, expected);
    QFETCH(int, bottomHeight);
    const TaskbarRect found = DockRules::taskbarOf(geometry, available);
    QVERIFY(found == expected);
    QCOMPARE(DockRules::bottomPanelHeight(found, geometry.size()), bottomHeight);
}

void DockRulesTest::onlyTheLeftButtonMoves()
{
    QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window.setFixedSize(kWindow);
    window.move(100, 100);
    window.show();

    // Each move shifts the window by the pointer point minus the grab point: 80 - 50 and 90 - 50
    // take it from 100, 100 to 130, 140.
    DockRules::setDockDrag(true, 50, 50);
    // The right button alone, or with the left, moves nothing.
    DockRules::dockMove(window, Qt::RightButton, 80, 90, 150);
    QCOMPARE(window.pos(), QPoint(100, 100));
    DockRules::dockMove(window, Qt::LeftButton | Qt::RightButton, 80, 90, 150);
    QCOMPARE(window.pos(), QPoint(100, 100));
    DockRules::dockMove(window, Qt::LeftButton, 80, 90, 150);
    QCOMPARE(window.pos(), QPoint(130, 140));

    // Once the drag is switched off, even a left-button move is ignored.
    DockRules::setDockDrag(false, 0, 0);
    DockRules::dockMove(window, Qt::LeftButton, 80, 90, 150);
    QCOMPARE(window.pos(), QPoint(130, 140));
}

void DockRulesTest::dragStateFollowsSetDockDrag()
{
    DockRules::setDockDrag(true, 1e9, -1e9);  // absurd grab points are clamped, not undefined
    QVERIFY(DockRules::isDockDragging());
    DockRules::setDockDrag(false, 0, 0);
    QVERIFY(!DockRules::isDockDragging());
    // The real taskbar height is only checked to be non-negative.
    QVERIFY(DockRules::getTaskbarHeight() >= 0);
}

ORVELLA_TEST(DockRulesTest)
#include "DockRulesTest.moc"
