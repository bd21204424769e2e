#include "FakePorts.h"
#include "TestRegistry.h"
#include "WindowTypes.h"
#include "app/WindowRegistry.h"

#include "desktop/CoverWindow.h"
#include "desktop/CaseWindow.h"
#include "windows/LayeredWindow.h"
#include "settings/Schema.h"
#include "settings/SettingsTree.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QtTest>

#include <memory>

namespace {

// A skin 250 x 200 in four colours: red top-left, blue top-right, green bottom; split at x 125 and y 100.
QImage fourColourSkin()
{
    // The image is not filled first because the three rectangles below cover every pixel, so no
    // uninitialised pixel is left.
    QImage skin(250, 200, QImage::Format_ARGB32);
    QPainter painter(&skin);
    painter.fillRect(0, 0, 125, 100, Qt::red);
    painter.fillRect(125, 0, 125, 100, Qt::blue);
    painter.fillRect(0, 100, 250, 100, Qt::green);
    return skin;
}

// A small skin with a transparent hole, as the real one has for the cover.
QImage skinWithHole(const QSize& size, const QRect& hole)
{
    QImage skin(size, QImage::Format_ARGB32);
    skin.fill(QColor(200, 220, 255, 90));
    QPainter painter(&skin);
    // Source mode writes the transparent colour in place of the alpha 90 fill. The default
    // blending would leave the fill untouched.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(hole, Qt::transparent);
    return skin;
}

// The cover and the case loaded on fakes, with the settings and the skin the test gives.
struct Desk {
    // All window factories are registered before any load. Each setting is stored under the
    // settings key, and a non-null skin is saved as Case.png in the platform's directory. Only
    // then is the cover loaded, so both windows see the final settings and skin when they are
    // created. An empty map or a null skin leaves the defaults, which the factor 1 tests and the
    // missing-skin tests rely on.
    explicit Desk(const QMap<QString, QString>& settings, const QImage& skin = QImage())
    {
        tp.windows.registerWindow<CoverWindow>([](AppContext& c) {
            auto* made = new CoverWindow(c);
            wireCoverWindow(*made, c);
            return made;
        });
        tp.windows.registerWindow<CaseWindow>([](AppContext& c) {
            auto* caseWindow = new CaseWindow(c);
            wireCaseWindow(*caseWindow, c);
            return caseWindow;
        });
        // Stand-ins for the notifier, so the case's dismissing of it can be seen.
        for (const char* name : {"NotifierBackdrop", "NotifierLabels"})
            tp.windows.registerWindow(windowType(QLatin1String(name)),
                                      [name](AppContext& c) { return new AppWindow(c, QLatin1String(name)); });
        // Values are written as strings exactly as given, including the empty ones from the data
        // rows.
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            tp.store->setString(Schema::kSettingsKey, it.key(), it.value());
        if (!skin.isNull())
            skin.save(tp.dir.filePath(QStringLiteral("Case.png")));
        // Loading the cover alone is enough: the tests expect the case to exist afterwards, owned
        // by the cover.
        tp.windows.load<CoverWindow>();
    }

    CoverWindow* cover() const { return tp.windows.get<CoverWindow>(); }
    CaseWindow* caseWindow() const { return tp.windows.get<CaseWindow>(); }
    QString setting(const char* name) const
    {
        return SettingsTree::getString(*tp.store, Schema::kSettingsKey, QLatin1String(name));
    }

    // Builds the event with a local point and a global point, the global one from mapToGlobal at
    // the window's current place. It delivers the event synchronously to the case label rather
    // than to the window. After a drag step moves the window, the same local point maps to a new
    // global one, which plainDragMovesBothWindows depends on.
    void send(QEvent::Type type, const QPoint& local, Qt::MouseButton button, Qt::MouseButtons buttons) const
    {
        CaseWindow* window = caseWindow();
        QMouseEvent event(type, QPointF(local), QPointF(window->mapToGlobal(local)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(window->caseLabel(), &event);
    }

    TestPlatform tp;
};

}  // namespace

class CaseWindowTest : public QObject {
    Q_OBJECT

private slots:
    void geometryPerFactor_data();
    void geometryPerFactor();
    void liesAboveTheCover();
    void skinDrawnAtItsSizeTimesFactor();
    void smallerSkinLeavesTheRestTransparent();
    void chosenSkinIsUsed();
    void badSkinGivesAnEmptyClickThroughWindow_data();
    void badSkinGivesAnEmptyClickThroughWindow();
    void plainDragMovesBothWindows();
    void magneticDragSnapsToTheScreenEdge();
    void rightButtonDismissesButDoesNotDrag();
    void tooltipUnlessHidden_data();
    void tooltipUnlessHidden();
    void doubleClickExits_data();
    void doubleClickExits();
};

void CaseWindowTest::geometryPerFactor_data()
{
    QTest::addColumn<QString>("caseSize");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("coverOffset");

    // Twips over 15, rounded: 2985 x 2640 and 450 x 130 times the factor.
    QTest::newRow("default") << QString() << QSize(199, 176) << QPoint(30, 9);
    // At factor 1, 130 / 15 = 8.67 becomes 9, so the offset is rounded, not truncated.
    QTest::newRow("1") << QStringLiteral("1") << QSize(199, 176) << QPoint(30, 9);
    // Worked row: 2985 × 0.9 / 15 = 179.1 gives 179, and 2640 × 0.9 / 15 = 158.4 gives 158. For
    // the offset, 450 × 0.9 / 15 = 27, and 130 × 0.9 / 15 = 7.8 gives 8.
    QTest::newRow("0.9") << QStringLiteral("0.9") << QSize(179, 158) << QPoint(27, 8);
    QTest::newRow("0.8") << QStringLiteral("0.8") << QSize(159, 141) << QPoint(24, 7);
    QTest::newRow("0.7") << QStringLiteral("0.7") << QSize(139, 123) << QPoint(21, 6);
    QTest::newRow("0.6") << QStringLiteral("0.6") << QSize(119, 106) << QPoint(18, 5);
    // A value outside the listed factors gives the factor 1 geometry, the same as the unset row.
    QTest::newRow("0.75 is not a size") << QStringLiteral("0.75") << QSize(199, 176) << QPoint(30, 9);
}

void CaseWindowTest::geometryPerFactor()
{
    QFETCH(QString, caseSize);
    QFETCH(QSize, size);
    QFETCH(QPoint, coverOffset);

    // Left 3000 and Top 2250 divided by 15 put the cover at 200, 150. The case stands at the cover
    // minus the offset, so at factor 0.8 it is at 176, 143.
    const Desk desk({{QStringLiteral("CaseSize"), caseSize},
                     {QStringLiteral("Left"), QStringLiteral("3000")},
                     {QStringLiteral("Top"), QStringLiteral("2250")}});
    QVERIFY(desk.caseWindow() != nullptr);
    QCOMPARE(desk.caseWindow()->size(), size);
    QCOMPARE(desk.cover()->pos(), QPoint(200, 150));
    QCOMPARE(desk.cover()->pos() - desk.caseWindow()->pos(), coverOffset);
    // The static helper takes the factor kept in the platform state and the divisor 15, and it
    // must agree with the placement the windows really got.
    QCOMPARE(CaseWindow::coverOffset(desk.tp.state.caseFactor, 15), coverOffset);
}

void CaseWindowTest::liesAboveTheCover()
{
    const Desk desk({});
    CaseWindow* caseWindow = desk.caseWindow();
    QVERIFY(caseWindow->isWindow());
    QVERIFY(caseWindow->isVisible());
    // Owned by the cover: the window system keeps it above its owner.
    QCOMPARE(caseWindow->parentWidget(), desk.cover());
    // These flags keep the case from being a decorated, focus-taking window: showing it leaves the
    // active window active.
    QVERIFY(caseWindow->windowFlags().testFlag(Qt::Tool));
    QVERIFY(caseWindow->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(caseWindow->testAttribute(Qt::WA_ShowWithoutActivating));
}

void CaseWindowTest::skinDrawnAtItsSizeTimesFactor()
{
    // At 0.8 the 250 x 200 skin is drawn at 200 x 160, split at x 100 and y 80, and cut at the 159 x 141 window.
    const Desk desk({{QStringLiteral("CaseSize"), QStringLiteral("0.8")}}, fourColourSkin());
    const QImage surface = LayeredWindow::surface(*desk.caseWindow());
    QCOMPARE(surface.size(), QSize(159, 141));
    // Pixels 97 and 103 straddle the scaled split at x 100 (125 × 0.8), and rows 77 and 83
    // straddle y 80 (100 × 0.8).
    QCOMPARE(surface.pixel(97, 40), QColor(Qt::red).rgba());
    QCOMPARE(surface.pixel(103, 40), QColor(Qt::blue).rgba());
    QCOMPARE(surface.pixel(50, 77), QColor(Qt::red).rgba());
    QCOMPARE(surface.pixel(50, 83), QColor(Qt::green).rgba());
    // The window's last pixel, 158, 140, still lies inside the 200 x 160 drawing, so the cut comes
    // from the window size, not from the skin.
    QCOMPARE(surface.pixel(158, 140), QColor(Qt::green).rgba());
    // Every drawn pixel is opaque, so the input shape is the whole window.
    QCOMPARE(desk.caseWindow()->mask(), QRegion(0, 0, 159, 141));
}

void CaseWindowTest::smallerSkinLeavesTheRestTransparent()
{
    // The hole at 30, 9 matches the factor 1 cover offset, so the cover shows through it.
    const QImage skin = skinWithHole(QSize(100, 50), QRect(30, 9, 40, 20));
    const Desk desk({}, skin);
    const QImage surface = LayeredWindow::surface(*desk.caseWindow());
    // No CaseSize is set, so the 100 x 50 skin is drawn at its own size inside the 199 x 176
    // factor 1 window.
    QCOMPARE(surface.size(), QSize(199, 176));
    // 99, 49 is the skin's last pixel and keeps the fill's alpha 90. 100, 20 lies one pixel right
    // of the skin and 20, 50 one pixel below it.
    QCOMPARE(qAlpha(surface.pixel(99, 49)), 90);
    QCOMPARE(qAlpha(surface.pixel(100, 20)), 0);
    QCOMPARE(qAlpha(surface.pixel(20, 50)), 0);

    // The mask follows alpha above zero. The alpha 90 frame takes input, while the hole and the
    // area beyond the skin do not.
    const QRegion shape = desk.caseWindow()->mask();
    QVERIFY(shape.contains(QPoint(5, 5)));
    QVERIFY(!shape.contains(QPoint(40, 15)));    // through the hole to the cover
    QVERIFY(!shape.contains(QPoint(150, 100)));  // beyond the skin
}

void CaseWindowTest::chosenSkinIsUsed()
{
    // The second platform is used only for a separate directory to hold the chosen file, whose
    // name contains a space.
    TestPlatform probe;
    const QString path = probe.dir.filePath(QStringLiteral("my skin.png"));
    QVERIFY(skinWithHole(QSize(20, 20), QRect()).save(path));
    // Case.png is also saved here with the opaque four-colour skin, so the checks show that the
    // CaseSkin path wins over it.
    const Desk desk({{QStringLiteral("CaseSkin"), path}}, fourColourSkin());
    // The chosen 20 x 20 skin has no hole (an empty QRect), so 10, 10 has alpha 90 rather than
    // opaque red. At 30, 30, beyond the chosen skin, the pixel is fully transparent, which the 250
    // x 200 skin would not leave.
    QCOMPARE(qAlpha(LayeredWindow::surface(*desk.caseWindow()).pixel(10, 10)), 90);
    QCOMPARE(qAlpha(LayeredWindow::surface(*desk.caseWindow()).pixel(30, 30)), 0);
}

void CaseWindowTest::badSkinGivesAnEmptyClickThroughWindow_data()
{
    QTest::addColumn<QByteArray>("fileContent");
    QTest::addColumn<bool>("chosen");
    // Three ways to end up without a usable skin: none saved, bytes that do not load as an image,
    // and a CaseSkin path that does not exist.
    QTest::newRow("no Case.png") << QByteArray() << false;
    QTest::newRow("damaged Case.png") << QByteArray("\x89PNG\r\n\x1a\n garbage", 17) << false;
    QTest::newRow("chosen skin missing") << QByteArray() << true;
}

void CaseWindowTest::badSkinGivesAnEmptyClickThroughWindow()
{
    QFETCH(QByteArray, fileContent);
    QFETCH(bool, chosen);
    QMap<QString, QString> settings;
    if (chosen)
        settings.insert(QStringLiteral("CaseSkin"), QStringLiteral("/nonexistent/skin.png"));
    // Desk gets no skin, so no Case.png exists at load time. The damaged row writes its bytes
    // afterwards and reloads through makeTrans with that file.
    Desk desk(settings);
    if (!fileContent.isEmpty()) {
        QFile file(desk.tp.dir.filePath(QStringLiteral("Case.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fileContent);
        file.close();
        desk.caseWindow()->makeTrans(file.fileName());
    }
    CaseWindow* caseWindow = desk.caseWindow();
    // A bad skin gives an empty drawing and a mask that is not empty yet misses the whole window,
    // so every click passes through. It shows no message and writes no error log.
    QVERIFY(LayeredWindow::opaqueRegion(LayeredWindow::surface(*caseWindow)).isEmpty());
    QVERIFY(!caseWindow->mask().isEmpty());
    QVERIFY(!caseWindow->mask().intersects(caseWindow->rect()));
    QVERIFY(desk.tp.messages.shown.empty());
    QVERIFY(!QFile::exists(desk.tp.dir.filePath(QStringLiteral("ErrorLog.txt"))));
}

void CaseWindowTest::plainDragMovesBothWindows()
{
    // Left and Top 3000 put the cover at 200, 200 and the case at 170, 191. The skin's hole is the
    // cover's 157 x 152 at the cover offset, so a press at 10, 100 lands on the frame.
    const Desk desk({{QStringLiteral("Left"), QStringLiteral("3000")}, {QStringLiteral("Top"), QStringLiteral("3000")}},
                    skinWithHole(QSize(199, 176), QRect(30, 9, 157, 152)));
    CaseWindow* caseWindow = desk.caseWindow();
    const QPoint start = caseWindow->pos();

    // The press fixes the grab point in global terms: start plus 10, 100.
    desk.send(QEvent::MouseButtonPress, QPoint(10, 100), Qt::LeftButton, Qt::LeftButton);
    desk.send(QEvent::MouseMove, QPoint(25, 92), Qt::NoButton, Qt::LeftButton);
    // The first move is 15, -8 from the press, and the window has not moved yet, so the window
    // moves by exactly that much.
    QCOMPARE(caseWindow->pos(), start + QPoint(15, -8));
    // The cover follows at the same 30, 9 offset on every step.
    QCOMPARE(desk.cover()->pos(), caseWindow->pos() + QPoint(30, 9));
    // The window has already moved by 15, -8, so local 5, 110 maps to start plus 20, 102. Minus
    // the press at start plus 10, 100, the total drag is 10, 2, not the -5, 10 that the local
    // points alone suggest.
    desk.send(QEvent::MouseMove, QPoint(5, 110), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(caseWindow->pos(), start + QPoint(10, 2));
    QCOMPARE(desk.cover()->pos(), caseWindow->pos() + QPoint(30, 9));

    desk.send(QEvent::MouseButtonRelease, QPoint(5, 110), Qt::LeftButton, Qt::NoButton);
    // After the release, moves no longer drag, and the label keeps its pointing-hand cursor.
    desk.send(QEvent::MouseMove, QPoint(60, 60), Qt::NoButton, Qt::NoButton);
    QCOMPARE(caseWindow->pos(), start + QPoint(10, 2));
    QCOMPARE(caseWindow->caseLabel()->cursor().shape(), Qt::PointingHandCursor);
}

void CaseWindowTest::magneticDragSnapsToTheScreenEdge()
{
    // Magnetic turns on snapping. Left 1500 over 15 puts the cover at x 100, which places the case
    // 70 pixels from the screen's left edge.
    const Desk desk({{QStringLiteral("Magnetic"), QStringLiteral("1")},
                     {QStringLiteral("Left"), QStringLiteral("1500")},
                     {QStringLiteral("Top"), QStringLiteral("3000")}});
    CaseWindow* caseWindow = desk.caseWindow();
    const QPoint start = caseWindow->pos();  // 70, 191
    QCOMPARE(start, QPoint(70, 191));

    desk.send(QEvent::MouseButtonPress, QPoint(50, 50), Qt::LeftButton, Qt::LeftButton);
    // A candidate 65 pixels left, 5 pixels from the screen's edge: it snaps to the edge.
    desk.send(QEvent::MouseMove, QPoint(-15, 53), Qt::NoButton, Qt::LeftButton);
    // The delta from the press is -65, 3, which gives a candidate of 5, 194. The x snaps to 0 and
    // the y keeps 194.
    QCOMPARE(caseWindow->pos(), QPoint(0, 194));
    QCOMPARE(desk.cover()->pos(), QPoint(30, 203));
    // Dragged far beyond the edge, it stays on the screen.
    desk.send(QEvent::MouseMove, QPoint(-400, 50), Qt::NoButton, Qt::LeftButton);
    // Only x is checked: the candidate lies far left of the screen and is held at 0.
    QCOMPARE(caseWindow->pos().x(), 0);
    desk.send(QEvent::MouseButtonRelease, QPoint(0, 0), Qt::LeftButton, Qt::NoButton);
}

void CaseWindowTest::rightButtonDismissesButDoesNotDrag()
{
    Desk desk({{QStringLiteral("Magnetic"), QStringLiteral("1")}});
    desk.tp.windows.load<NotifierBackdrop>();
    desk.tp.windows.load<NotifierLabels>();
    CaseWindow* caseWindow = desk.caseWindow();
    const QPoint start = caseWindow->pos();

    desk.send(QEvent::MouseButtonPress, QPoint(50, 50), Qt::RightButton, Qt::RightButton);
    QVERIFY(!desk.tp.windows.isLoaded<NotifierBackdrop>());
    QVERIFY(!desk.tp.windows.isLoaded<NotifierLabels>());
    desk.send(QEvent::MouseMove, QPoint(80, 90), Qt::NoButton, Qt::RightButton);
    // The right press started no drag, so moving with the right button held leaves the window in
    // place.
    QCOMPARE(caseWindow->pos(), start);
    desk.send(QEvent::MouseButtonRelease, QPoint(80, 90), Qt::RightButton, Qt::NoButton);
}

void CaseWindowTest::tooltipUnlessHidden_data()
{
    QTest::addColumn<QString>("tooltips");
    QTest::addColumn<QString>("expected");
    // An unset value and 0 both keep the tooltip; only 1 clears it.
    QTest::newRow("shown by default") << QString() << CaseWindow::kTooltip;
    QTest::newRow("0") << QStringLiteral("0") << CaseWindow::kTooltip;
    QTest::newRow("1 hides") << QStringLiteral("1") << QString();
}

void CaseWindowTest::tooltipUnlessHidden()
{
    QFETCH(QString, tooltips);
    QFETCH(QString, expected);
    const Desk desk({{QStringLiteral("Tooltips"), tooltips}});
    // The tooltip is read after a mouse move over the label with no button held.
    desk.send(QEvent::MouseMove, QPoint(20, 20), Qt::NoButton, Qt::NoButton);
    QCOMPARE(desk.caseWindow()->caseLabel()->toolTip(), expected);
}

void CaseWindowTest::doubleClickExits_data()
{
    QTest::addColumn<QString>("endWinamp");
    QTest::addColumn<bool>("playerClosed");
    QTest::newRow("player left running") << QStringLiteral("0") << false;
    QTest::newRow("player closed") << QStringLiteral("1") << true;
}

void CaseWindowTest::doubleClickExits()
{
    QFETCH(QString, endWinamp);
    QFETCH(bool, playerClosed);
    // Left and Top 3000 put the cover at 200, 200. The player is marked present and a notifier is
    // loaded, so the exit has a player to command and a window to close.
    Desk desk({{QStringLiteral("EndWinamp"), endWinamp},
               {QStringLiteral("Left"), QStringLiteral("3000")},
               {QStringLiteral("Top"), QStringLiteral("3000")}});
    desk.tp.player.present = true;
    desk.tp.windows.load<NotifierBackdrop>();

    desk.send(QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton, Qt::LeftButton);
    // A drag of 15, 30 comes before the double click, and the saved place must reflect it.
    desk.send(QEvent::MouseMove, QPoint(35, 50), Qt::NoButton, Qt::LeftButton);
    desk.send(QEvent::MouseButtonRelease, QPoint(35, 50), Qt::LeftButton, Qt::NoButton);
    desk.send(QEvent::MouseButtonDblClick, QPoint(35, 50), Qt::LeftButton, Qt::LeftButton);

    // The place after the drag is kept: 200 + 15, 200 + 30 pixels.
    QCOMPARE(desk.setting("Left"), QStringLiteral("3225"));
    // 215 and 230 pixels times 15 give 3225 and 3450, so the cover's place is written back, not
    // the case's.
    QCOMPARE(desk.setting("Top"), QStringLiteral("3450"));
    QCOMPARE(desk.tp.state.exiting, true);
    // On exit, every window of this desk is unloaded, the notifier included.
    for (const char* name : {"CoverWindow", "CaseWindow", "NotifierBackdrop"})
        QVERIFY2(!desk.tp.windows.isLoaded(windowType(QLatin1String(name))), name);
    // Commands reach the player only when the setting is 1.
    QCOMPARE(!desk.tp.player.commands.empty(), playerClosed);
    // Processes pending deferred deletions, so windows scheduled for deletion during the exit are
    // destroyed while the desk still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

ORVELLA_TEST(CaseWindowTest)
#include "CaseWindowTest.moc"
