/*
 * Checks the cover window against the layout arithmetic and the player. It covers picture sizes
 * per case size and the hot zones' rectangles in twips and pixels. It also covers zone clicks
 * turning into player commands, tooltips, and the hover, click and double-click rules for the
 * notifier and the web search, plus the window's placement. Each test builds a CoverFixture, loads
 * the window through it, and drives the window with synthetic mouse events sent straight to its
 * labels. It then reads back what the fixture recorded: player commands, loaded windows, web
 * searches and state flags.
 */
#include "CoverFixture.h"
#include "TestRegistry.h"
#include "WindowTypes.h"
#include "desktop/CoverLayout.h"
#include "platform/WindowPlacement.h"
#include "player/PlayerControl.h"

#include <QMouseEvent>
#include <QtTest>

namespace {

// Builds one mouse event and delivers it synchronously with sendEvent, so a check on the next line
// already sees its effect without a real pointer or event loop.
void send(QWidget* target, QEvent::Type type, Qt::MouseButton button = Qt::LeftButton)
{
    // Three pixels in from the corner lies inside any 25 by 25 pixel zone label as well as the
    // picture area.
    const QPointF at(3, 3);
    // A move carries no button. After a release or during a move, no button is still held, so the
    // buttons state is NoButton there.
    QMouseEvent event(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                      type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// A click is a press followed by a release at the same point of the same widget.
void click(QWidget* target)
{
    send(target, QEvent::MouseButtonPress);
    send(target, QEvent::MouseButtonRelease);
}

// The picture area, by its object name: the window keeps it to itself.
QLabel* pictureArea(const CoverWindow& cover)
{
    // Only a direct child named picCover is taken; callers dereference the result without a null
    // check.
    return cover.findChild<QLabel*>(QStringLiteral("picCover"), Qt::FindDirectChildrenOnly);
}

// Searches the picture area recursively for a zone label by object name, such as "lblNext".
QLabel* zone(CoverWindow& cover, const char* name)
{
    return pictureArea(cover)->findChild<QLabel*>(QString::fromLatin1(name));
}

}  // namespace

class CoverWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Only the exact texts "0.9" to "0.6" give a factor; "0.65" and " 0.6" fall back to 1.0.
    // Pixels come from 2355 x 2280 twips times the factor over 15, rounded: at 0.9, 2280 * 0.9 =
    // 2052 and 2052 / 15 = 136.8, which becomes 137.
    void sizesPerCaseSize_data()
    {
        QTest::addColumn<QString>("caseSize");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("default") << "" << 1.0 << QSize(157, 152);
        QTest::newRow("0.9") << "0.9" << 0.9 << QSize(141, 137);
        QTest::newRow("0.8") << "0.8" << 0.8 << QSize(126, 122);
        QTest::newRow("0.7") << "0.7" << 0.7 << QSize(110, 106);
        QTest::newRow("0.6") << "0.6" << 0.6 << QSize(94, 91);
        QTest::newRow("other text") << "0.65" << 1.0 << QSize(157, 152);
        QTest::newRow("spaces count") << " 0.6" << 1.0 << QSize(157, 152);
    }
    // Checks the parsed factor and the pure layout arithmetic first, then the loaded window's
    // state, its size, its picture area and the picture it holds.
    void sizesPerCaseSize()
    {
        QFETCH(QString, caseSize);
        QFETCH(double, factor);
        QFETCH(QSize, pixels);
        QCOMPARE(CoverWindow::caseFactorOf(caseSize), factor);
        QCOMPARE(CoverLayout::toPixels(CoverLayout::pictureTwips(factor), 15.0), pixels);
        CoverFixture fx;
        fx.set(Schema::CaseSize, caseSize);
        CoverWindow& cover = fx.load();
        QCOMPARE(fx.tp.state.caseFactor, factor);
        // At 96 dpi a pixel is 1440 / 96 = 15 twips; other screens give other pixel sizes, so the
        // test skips rather than fails.
        if (WindowPlacement::twipsPerPixel(&cover) != 15.0)
            QSKIP("the test screen is not at 96 dpi");
        QCOMPARE(cover.size(), pixels);
        QCOMPARE(pictureArea(cover)->size(), pixels);
        QCOMPARE(cover.pictureSize(), pixels);
        QCOMPARE(cover.picture().size(), pixels);
    }

    // Index order is VolDown, VolUp, Options, Prev, Pause, Next. Zones stay 375 twips (25 pixels)
    // square. VolUp sits at 2355 - 375 = 1980, VolDown one zone left at 1605, and Prev, Pause and
    // Next at 2280 - 375 = 1905. Options' y and Pause's x are 40% of the height and width: 912 and
    // 942, or 547.2 and 565.2 at 0.6.
    void hotZonesInTwips_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("index");
        QTest::addColumn<QRectF>("twips");
        QTest::addColumn<QRect>("pixels");
        // factor 1: 2355 x 2280 twips, 157 x 152 pixels
        QTest::newRow("1 VolDown") << 1.0 << 0 << QRectF(1605, 0, 375, 375) << QRect(107, 0, 25, 25);
        QTest::newRow("1 VolUp") << 1.0 << 1 << QRectF(1980, 0, 375, 375) << QRect(132, 0, 25, 25);
        QTest::newRow("1 Options") << 1.0 << 2 << QRectF(1980, 912, 375, 375) << QRect(132, 61, 25, 25);
        QTest::newRow("1 Prev") << 1.0 << 3 << QRectF(0, 1905, 375, 375) << QRect(0, 127, 25, 25);
        QTest::newRow("1 Pause") << 1.0 << 4 << QRectF(942, 1905, 375, 375) << QRect(63, 127, 25, 25);
        QTest::newRow("1 Next") << 1.0 << 5 << QRectF(1980, 1905, 375, 375) << QRect(132, 127, 25, 25);
        // factor 0.6: 1413 x 1368 twips, 94 x 91 pixels; the zones keep 375 twips
        QTest::newRow("0.6 VolDown") << 0.6 << 0 << QRectF(663, 0, 375, 375) << QRect(44, 0, 25, 25);
        QTest::newRow("0.6 VolUp") << 0.6 << 1 << QRectF(1038, 0, 375, 375) << QRect(69, 0, 25, 25);
        QTest::newRow("0.6 Options") << 0.6 << 2 << QRectF(1038, 547.2, 375, 375) << QRect(69, 36, 25, 25);
        QTest::newRow("0.6 Prev") << 0.6 << 3 << QRectF(0, 993, 375, 375) << QRect(0, 66, 25, 25);
        QTest::newRow("0.6 Pause") << 0.6 << 4 << QRectF(565.2, 993, 375, 375) << QRect(38, 66, 25, 25);
        QTest::newRow("0.6 Next") << 0.6 << 5 << QRectF(1038, 993, 375, 375) << QRect(69, 66, 25, 25);
    }
    // Positions can be fractional, such as 547.2, so x and y are compared within 1e-6 while sizes
    // are compared exactly. The failure message prints the positions actually got.
    void hotZonesInTwips()
    {
        QFETCH(double, factor);
        QFETCH(int, index);
        QFETCH(QRectF, twips);
        QFETCH(QRect, pixels);
        const auto zones = CoverLayout::HotZones(CoverLayout::pictureTwips(factor));
        const QRectF got = zones[static_cast<size_t>(index)].twips;
        QVERIFY2(std::abs(got.x() - twips.x()) < 1e-6 && std::abs(got.y() - twips.y()) < 1e-6 &&
                     got.size() == twips.size(),
                 qPrintable(QStringLiteral("%1,%2").arg(got.x()).arg(got.y())));
        QCOMPARE(CoverLayout::toPixels(got, 15.0), pixels);
    }

    // Each factor of the case size list gets its own row.
    void zonesNeverOverlap_data()
    {
        QTest::addColumn<double>("factor");
        for (double f : {1.0, 0.9, 0.8, 0.7, 0.6})
            QTest::newRow(qPrintable(QString::number(f))) << f;
    }
    // Zones are rounded to pixels one by one, so this checks containment and overlap after
    // rounding. At 0.6, VolDown covers x 44 to 68 and VolUp covers 69 to 93, which ends exactly at
    // the last column of the 94-pixel-wide picture.
    void zonesNeverOverlap()
    {
        QFETCH(double, factor);
        const auto zones = CoverLayout::HotZones(CoverLayout::pictureTwips(factor));
        const QRect area(QPoint(0, 0), CoverLayout::toPixels(CoverLayout::pictureTwips(factor), 15.0));
        for (size_t i = 0; i < zones.size(); ++i) {
            const QRect a = CoverLayout::toPixels(zones[i].twips, 15.0);
            QVERIFY(area.contains(a));
            for (size_t j = i + 1; j < zones.size(); ++j)
                QVERIFY2(!a.intersects(CoverLayout::toPixels(zones[j].twips, 15.0)),
                         qPrintable(QStringLiteral("%1 and %2").arg(zones[i].name, zones[j].name)));
        }
    }

    // The status decides only what the Pause zone sends: 1 gives Pause, while 3 and 0 give Play.
    // The other zones send the same command whatever the status.
    void zoneCommandsReachThePlayer_data()
    {
        QTest::addColumn<QString>("zoneName");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("command");
        QTest::newRow("volume down") << "lblVolDown" << 1 << PlayerControl::kCmdVolumeDown;
        QTest::newRow("volume up") << "lblVolUp" << 1 << PlayerControl::kCmdVolumeUp;
        QTest::newRow("previous") << "lblPrev" << 1 << PlayerControl::kCmdPrevious;
        QTest::newRow("next") << "lblNext" << 1 << PlayerControl::kCmdNext;
        QTest::newRow("pause while playing") << "lblPause" << 1 << PlayerControl::kCmdPause;
        QTest::newRow("play while paused") << "lblPause" << 3 << PlayerControl::kCmdPlay;
        QTest::newRow("play while stopped") << "lblPause" << 0 << PlayerControl::kCmdPlay;
    }
    // The player is marked present and its commands are cleared after the status is set, so only
    // commands caused by the click are compared.
    void zoneCommandsReachThePlayer()
    {
        QFETCH(QString, zoneName);
        QFETCH(int, status);
        QFETCH(int, command);
        CoverFixture fx;
        CoverWindow& cover = fx.load();
        fx.tp.player.present = true;
        fx.setStatus(status);
        fx.tp.player.commands.clear();
        click(zone(cover, qPrintable(zoneName)));
        QCOMPARE(fx.tp.player.commands, std::vector<int>{command});
        QVERIFY(!cover.isNotifierPending());  // a zone click is not a click on the cover
    }

    // The Next zone while the player pauses: the player moves on, still paused, and its next song's cover shows.
    void theNextZoneWhilePausedBringsTheNextCover()
    {
        CoverFixture fx;
        CoverWindow& cover = fx.load();
        fx.play(fx.albumWithCover(QStringLiteral("one"), qRgb(250, 0, 0)) + QStringLiteral("/01.mp3"),
                QStringLiteral("Band - One"));
        // A poll after the song starts and another after the status turns paused let the window
        // see both before the click.
        fx.poll();
        fx.setStatus(3);
        fx.poll();
        fx.tp.player.commands.clear();
        click(zone(cover, "lblNext"));
        QCOMPARE(fx.tp.player.commands, std::vector<int>{PlayerControl::kCmdNext});
        // The player answers as it does: the next song, paused, and a signal telling of it.
        fx.play(fx.albumWithCover(QStringLiteral("two"), qRgb(0, 0, 250)) + QStringLiteral("/02.mp3"),
                QStringLiteral("Band - Two"), 3);
        // The notifier title "Two" is the part after "Band - " in the song's title.
        fx.tell();
        // The centre pixel must be within 8 of the second album's blue, not the first album's red.
        QVERIFY(near(fx.centre(), qRgb(0, 0, 250), 8));
        QCOMPARE(cover.watcher().notifierTitle(), QStringLiteral("Two"));
    }

    // The Options zone loads the options dialog once and sends nothing to the player.
    void optionsZoneOpensTheOptions()
    {
        CoverFixture fx;
        CoverWindow& cover = fx.load();
        click(zone(cover, "lblOptions"));
        QCOMPARE(fx.loads[QStringLiteral("OptionsDialog")], 1);
        QVERIFY(fx.tp.player.commands.empty());
    }

    // No player was marked present, so the click must send no command and show no error.
    void zonesWithoutAPlayerSendNothing()
    {
        CoverFixture fx;
        CoverWindow& cover = fx.load();
        click(zone(cover, "lblNext"));
        QVERIFY(fx.tp.player.commands.empty());
        QCOMPARE(fx.shownErrors(), 0);
    }

    // Only "1" turns tooltips off; an empty value and "0" both leave them on.
    void tooltipsAndHandCursor_data()
    {
        QTest::addColumn<QString>("tooltips");
        QTest::addColumn<bool>("shown");
        QTest::newRow("default") << "" << true;
        QTest::newRow("off") << "1" << false;
        QTest::newRow("zero") << "0" << true;
    }
    // The hand cursor is checked whether tooltips are on or off.
    void tooltipsAndHandCursor()
    {
        QFETCH(QString, tooltips);
        QFETCH(bool, shown);
        CoverFixture fx;
        fx.set(Schema::Tooltips, tooltips);
        CoverWindow& cover = fx.load();
        const std::pair<const char*, const char*> expected[] = {
            {"lblVolDown", "Volume down..."}, {"lblVolUp", "Volume up..."}, {"lblOptions", "Options..."},
            {"lblPrev", "Previous"},          {"lblPause", "Play/Pause"},   {"lblNext", "Next"}};
        for (const auto& [name, text] : expected) {
            QLabel* label = zone(cover, name);
            QVERIFY(label->toolTip().isEmpty());  // set only by a move over the zone
            send(label, QEvent::MouseMove);
            QCOMPARE(label->toolTip(), shown ? QString::fromLatin1(text) : QString());
            QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
        }
    }

    // Hovering arms the pending notifier only when hover is "1" and the notifier is closed.
    void hoverRule_data()
    {
        QTest::addColumn<QString>("hover");
        QTest::addColumn<bool>("notifierOpen");
        QTest::addColumn<bool>("armed");
        QTest::newRow("hover on, notifier closed") << "1" << false << true;
        QTest::newRow("hover on, notifier open") << "1" << true << false;
        QTest::newRow("hover off") << "0" << false << false;
    }
    void hoverRule()
    {
        QFETCH(QString, hover);
        QFETCH(bool, notifierOpen);
        QFETCH(bool, armed);
        CoverFixture fx;
        fx.set(Schema::Hover, hover);
        CoverWindow& cover = fx.load();
        // The backdrop is loaded first so the last check can show that a hover leaves it loaded.
        fx.tp.windows.load<NotifierBackdrop>();
        fx.tp.state.notifierOpen = notifierOpen;
        send(pictureArea(cover), QEvent::MouseMove);
        QCOMPARE(cover.isNotifierPending(), armed);
        QVERIFY(fx.tp.windows.isLoaded<NotifierBackdrop>());  // hovering never unloads
    }

    // Even with Hide set, a click marks the cover click, unloads the backdrop and arms the
    // notifier. Settling afterwards shows that a single click starts no web search.
    void clickRestartsTheNotifierEvenWhenHidden()
    {
        CoverFixture fx;
        fx.set(Schema::Hide, QStringLiteral("1"));
        CoverWindow& cover = fx.load();
        fx.tp.windows.load<NotifierBackdrop>();
        click(pictureArea(cover));
        QVERIFY(fx.tp.state.coverClick);
        QVERIFY(!fx.tp.windows.isLoaded<NotifierBackdrop>());
        QVERIFY(cover.isNotifierPending());
        fx.settle();
        QCOMPARE(fx.webSearches, 0);
    }

    // The first click arms the notifier and is counted; cancelling it clears the way, so the
    // double click and its release can be checked on their own: one web search and nothing armed.
    void doubleClickSearchesTheWebOnce()
    {
        CoverFixture fx;
        CoverWindow& cover = fx.load();  // "Download" off and offline do not matter here
        fx.online = false;
        int restarts = 0;
        click(pictureArea(cover));
        restarts += cover.isNotifierPending() ? 1 : 0;
        cover.cancelPendingNotifier();
        send(pictureArea(cover), QEvent::MouseButtonDblClick);
        send(pictureArea(cover), QEvent::MouseButtonRelease);
        fx.settle();
        QCOMPARE(fx.webSearches, 1);
        QCOMPARE(restarts, 1);
        QVERIFY(!cover.isNotifierPending());  // the second release is no second click
    }

    // Left and top are stored in twips: 1500 and 3000 become 100 and 200 pixels, and the
    // fractional 1507.5 and 22.5 become 100 and 2. A place at 150000 twips, or 10000 pixels, is
    // beyond the screen, so the window is centred.
    void placement_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("top");
        QTest::addColumn<bool>("centred");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("stored") << "1500"
                                << "3000" << false << QPoint(100, 200);
        QTest::newRow("fractions") << "1507.5"
                                   << "22.5" << false << QPoint(100, 2);
        QTest::newRow("none: centred") << ""
                                       << "" << true << QPoint();
        // A place on a monitor that is gone, or beyond a resolution that dropped.
        QTest::newRow("off every screen: centred") << "-300000"
                                                   << "-300000" << true << QPoint();
        QTest::newRow("past the edge: centred") << "150000"
                                                << "3000" << true << QPoint();
    }
    void placement()
    {
        QFETCH(QString, left);
        QFETCH(QString, top);
        QFETCH(bool, centred);
        QFETCH(QPoint, at);
        CoverFixture fx;
        fx.set(Schema::Left, left);
        fx.set(Schema::Top, top);
        CoverWindow& cover = fx.load();
        if (WindowPlacement::twipsPerPixel(&cover) != 15.0)
            QSKIP("the test screen is not at 96 dpi");
        // Centring uses the primary screen and the 157 x 152 window of the default case size, with
        // integer halves of the spare room.
        if (centred) {
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            at = QPoint(screen.x() + (screen.width() - 157) / 2, screen.y() + (screen.height() - 152) / 2);
        }
        QCOMPARE(cover.pos(), at);
    }
};

ORVELLA_TEST(CoverWindowTest)
#include "tst_CoverWindow.moc"
