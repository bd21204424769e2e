/*
 * Drives the two notifier windows through the test platform's window registry: NotifierBackdrop,
 * which draws the background picture, and NotifierLabels, which shows the texts. The Notifier
 * fixture registers factories, places a quiet cover at (400, 300), plays a song through the fake
 * player and, unless told otherwise, adds a case window at (100, 200). Tests write settings, call
 * show() and then inspect both windows. They check geometry against NotifierLayout, label texts
 * and fonts, rendered pixels, fade-out timers, dismissal, tray balloons and the error log.
 */
#include "FakePorts.h"
#include "NamedTimer.h"
#include "TestRegistry.h"
#include "WindowTypes.h"
#include "app/WindowRegistry.h"

#include "desktop/CoverWindow.h"
#include "windows/LayeredWindow.h"
#include "notifier/NotifierBackdrop.h"
#include "notifier/NotifierLabels.h"
#include "notifier/NotifierLayout.h"
#include "settings/Schema.h"
#include "platform/WindowPlacement.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// The cover window without its load: it only holds the song texts the notifier reads.
class QuietCover : public CoverWindow {
public:
    using CoverWindow::CoverWindow;
    void onLoad() override {}
    void onUnload() override {}
};

// One balloon the text window would have raised: its title and artist.
struct BalloonCall {
    QString title;
    QString artist;
};

// The text window with its balloon recorded instead of raised.
class RecordingLabel : public NotifierLabels {
public:
    RecordingLabel(AppContext& context, std::vector<BalloonCall>& calls)
        : NotifierLabels(context, context.windows.windowFor<NotifierBackdrop>())
        , m_calls(calls)
    {
    }

protected:
    // Records each balloon in place of the real one, so tests can count and read balloons without
    // a system tray.
    void showBalloon(const QString& title, const QString& artist) override { m_calls.push_back({title, artist}); }

private:
    // Refers to the fixture's vector, which must outlive this window.
    std::vector<BalloonCall>& m_calls;
};

// The forms a notifier needs: a quiet cover with a song, optionally a case, the two notifier windows.
struct Notifier {
    explicit Notifier(bool withCase = true)
    {
        // Each factory runs when the registry makes that window. The cover is a QuietCover, but it
        // is wired like the real one so that its watcher reads the player.
        tp.windows.registerWindow<CoverWindow>([](AppContext& c) {
            auto* made = new QuietCover(c);
            wireCoverWindow(*made, c);
            return made;
        });
        tp.windows.registerWindow<CaseWindow>([](AppContext& c) { return new AppWindow(c, "CaseWindow"); });
        tp.windows.registerWindow<NotifierBackdrop>([](AppContext& c) { return new NotifierBackdrop(c); });
        // This factory captures this and writes to balloons, so a Notifier must stay at its
        // address while windows can still be made. No test here copies or moves one.
        tp.windows.registerWindow<NotifierLabels>([this](AppContext& c) { return new RecordingLabel(c, balloons); });
        tp.windows.load<CoverWindow>();
        // The cover must exist before play(), which polls through cover->watcher().
        cover = tp.windows.get<CoverWindow>();
        cover->move(400, 300);
        play(QStringLiteral("Song & Dance"), QStringLiteral("The Band"));
        if (withCase) {
            AppWindow* caseWindow = tp.windows.loadWindow<CaseWindow>();
            caseWindow->setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
            // The case keeps the factor-1 size, 199 x 176, but sits away from the cover, so a test
            // can tell which rectangle the notifier followed.
            caseWindow->setGeometry(100, 200, 199, 176);
        }
    }
    // The player plays this song (3: paused) and the cover's watcher reads it, as at any song change.
    void play(const QString& title, const QString& artist, int status = 1)
    {
        tp.player.present = true;
        // The caption takes the "1. artist - title - Winamp" form the watcher parses. The status
        // is stored as the answer to the {104, 0} query, and pollPlayer then reads both at once.
        tp.player.captionText = ("1. " + artist + " - " + title + " - Winamp").toStdString();
        tp.player.queries[{104, 0}] = status;
        cover->watcher().pollPlayer();
    }
    void set(const Schema::Value& value, const QString& text) { Schema::write(*tp.store, value, text); }
    // Only the backdrop is loaded; the text window is expected to come up with it.
    void show() { tp.windows.load<NotifierBackdrop>(); }
    NotifierBackdrop* back() const { return tp.windows.get<NotifierBackdrop>(); }
    NotifierLabels* label() const { return tp.windows.get<NotifierLabels>(); }
    // The value the windows themselves use, so expected geometry matches on any screen.
    double twipsPerPixel() const { return WindowPlacement::twipsPerPixel(); }

    TestPlatform tp;
    CoverWindow* cover = nullptr;
    // Recorded balloons, in the order they were raised.
    std::vector<BalloonCall> balloons;
};

bool anyAlpha(const QImage& image, const QRect& area)
{
    // Both bounds are inclusive. The scan stops at the first pixel with any alpha, and an empty
    // area returns false.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

// The pixels that are not the background colour.
QRect inkBounds(const QImage& image, QRgb background)
{
    // Only RGB is compared, with alpha masked off. Each differing pixel's 1x1 rectangle is united
    // into the bounds, so an image entirely in the background colour gives an empty QRect.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFFu) != (background & 0xFFFFFFu))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

QImage rendered(NotifierLabels& label)
{
    // The image starts fully transparent, so pixels the label does not paint keep alpha 0.
    QImage image(label.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    label.paint(painter);
    // end() finishes painting before the image is handed back.
    painter.end();
    return image;
}

}  // namespace

class NotifierWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void showsTitleAndArtistUnderTheCase();
    void placementAgainstTheCase_data();
    void placementAgainstTheCase();
    void pausedSongHasNoArtistLine();
    void aSongChangedWhilePausedKeepsItsTexts_data();
    void aSongChangedWhilePausedKeepsItsTexts();
    void backgroundPictureIsStretchedToCaseWidthAndTextHeight();
    void backgroundOffOrMissingIsTransparent_data();
    void backgroundOffOrMissingIsTransparent();
    void displayTimers_data();
    void displayTimers();
    void timerUnloadsBothWindows();
    void clickDismissesBoth();
    void balloonFollowsTheCoverClick();
    void noBalloonWithoutTray();
    void shadowLiesOnePixelRightAndDown();
    void wrappedTitleGrowsTheWindow();
    void oneLineTitleIsShortened();
    void badSettingsFallBackAndAreLoggedOnce_data();
    void badSettingsFallBackAndAreLoggedOnce();
    void offsetColourIsTheBackground();
};

void NotifierWindowsTest::showsTitleAndArtistUnderTheCase()
{
    Notifier n;
    n.show();
    NotifierBackdrop* back = n.back();
    NotifierLabels* label = n.label();
    QVERIFY(back != nullptr);
    QVERIFY(label != nullptr);
    QVERIFY(n.tp.state.notifierOpen);
    QVERIFY(back->isVisible());
    QVERIFY(label->isVisible());
    QCOMPARE(back->size(), QSize(343, 374));
    // "&" is held doubled and shown single.
    QCOMPARE(label->titleLabel()->text(), QStringLiteral("Song & Dance"));
    QCOMPARE(label->artistLabel()->text(), QStringLiteral("The Band"));
    QCOMPARE(label->titleShadow()->text(), label->titleLabel()->text());
    QCOMPARE(label->artistShadow()->text(), label->artistLabel()->text());
    QVERIFY(label->titleShadow()->isVisible());
    // The backdrop keeps its own hidden copies of the texts, which must match what the text window
    // shows.
    QCOMPARE(back->titleLabel()->text(), QStringLiteral("Song & Dance"));
    QVERIFY(!back->titleLabel()->isVisible());
    // The text window is a tool window shown without taking focus. With AlwaysOnTop unset, the
    // backdrop is not topmost.
    QVERIFY(label->windowFlags().testFlag(Qt::Tool));
    QVERIFY(label->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(!back->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(n.tp.messages.shown.empty());
}

void NotifierWindowsTest::placementAgainstTheCase_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("withCase");
    QTest::addColumn<QString>("topCase");
    QTest::addColumn<QString>("alwaysOnTop");
    // Columns are the case factor, whether a case window exists, and the TopCase and AlwaysOnTop
    // texts. Only "1" turns either on, so empty and "0" both mean below and not topmost.
    QTest::newRow("f 1, case, below") << 1.0 << true << QString() << QString();
    QTest::newRow("f 1, case, above") << 1.0 << true << QStringLiteral("1") << QStringLiteral("1");
    QTest::newRow("f 0.6, case, below") << 0.6 << true << QStringLiteral("0") << QString();
    QTest::newRow("f 0.6, case, above") << 0.6 << true << QStringLiteral("1") << QString();
    QTest::newRow("f 1, from the cover, below") << 1.0 << false << QString() << QString();
    QTest::newRow("f 0.6, from the cover, above") << 0.6 << false << QStringLiteral("1") << QStringLiteral("1");
}

void NotifierWindowsTest::placementAgainstTheCase()
{
    QFETCH(QString, topCase);
    QFETCH(QString, alwaysOnTop);
    QFETCH(double, factor);
    QFETCH(bool, withCase);
    const bool above = topCase == QLatin1String("1");
    Notifier n(withCase);
    // The factor goes into shared state before show(), where the placement reads it.
    n.tp.state.caseFactor = factor;
    n.set(Schema::TopCase, topCase);
    n.set(Schema::AlwaysOnTop, alwaysOnTop);
    n.show();
    NotifierBackdrop* back = n.back();
    NotifierLabels* label = n.label();
    QVERIFY(back != nullptr && label != nullptr);

    // Without a case window, the case rectangle is derived from the cover at (400, 300).
    const QRect caseRect = withCase ? QRect(100, 200, 199, 176)
                                    : NotifierLayout::caseRectFromCover(QPoint(400, 300), factor, n.twipsPerPixel());
    // With an artist line, the picture is the two measured labels plus 30 px; at 14 and 12 px that
    // is 56.
    const int height = back->titleLabel()->height() + back->artistLabel()->height() + 30;
    QCOMPARE(back->pictureSize(), QSize(NotifierLayout::caseWidthPixels(factor, n.twipsPerPixel()), height));
    QCOMPARE(back->x(), caseRect.x());
    QCOMPARE(back->y(), above ? caseRect.y() - height : caseRect.y() + caseRect.height());
    QCOMPARE(label->pos(), NotifierLayout::labelPos(back->pos(), true, factor, n.twipsPerPixel()));
    QCOMPARE(label->titleLabel()->width(), NotifierLayout::labelWidthPixels(factor, n.twipsPerPixel()));
    // The measured labels match the shown ones, so the picture fits the text.
    QCOMPARE(back->titleLabel()->height(), label->titleLabel()->height());
    const bool topmost = alwaysOnTop == QLatin1String("1");
    QCOMPARE(back->windowFlags().testFlag(Qt::WindowStaysOnTopHint), topmost);
    QCOMPARE(label->windowFlags().testFlag(Qt::WindowStaysOnTopHint), topmost);
}

void NotifierWindowsTest::pausedSongHasNoArtistLine()
{
    Notifier n;
    n.play(QStringLiteral("Song & Dance"), QStringLiteral("The Band"), 3);
    n.show();
    NotifierBackdrop* back = n.back();
    NotifierLabels* label = n.label();
    // Status 3 puts "Paused" in place of the title and drops the artist.
    QCOMPARE(back->titleLabel()->text(), QStringLiteral("Paused"));
    QVERIFY(back->artistLabel()->text().isEmpty());
    // Without the artist line, the picture is the title's height plus 20 px.
    QCOMPARE(back->pictureSize().height(), back->titleLabel()->height() + 20);
    QCOMPARE(label->titleLabel()->text(), QStringLiteral("Paused"));
    QVERIFY(label->artistLabel()->text().isEmpty());
    QCOMPARE(label->pos(), NotifierLayout::labelPos(back->pos(), false, 1.0, n.twipsPerPixel()));
}

// A song that comes while the player pauses is shown as a song: its title, and its artist after "Paused".
void NotifierWindowsTest::aSongChangedWhilePausedKeepsItsTexts_data()
{
    QTest::addColumn<QString>("caption");  // the player's next song, paused
    QTest::addColumn<bool>("thenPlays");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("artist");
    // The middle dot separates "Paused" from the song's artist.
    QTest::newRow("with its artist") << "The Band - Other & Song" << false << "Other & Song"
                                     << "Paused \u00b7 The Band";
    QTest::newRow("without an artist") << "Lonely" << false << "Lonely"
                                       << "Paused";
    QTest::newRow("played then") << "The Band - Other & Song" << true << "Other & Song"
                                 << "The Band";
}

void NotifierWindowsTest::aSongChangedWhilePausedKeepsItsTexts()
{
    QFETCH(QString, caption);
    QFETCH(bool, thenPlays);
    QFETCH(QString, title);
    QFETCH(QString, artist);
    Notifier n;
    n.play(QStringLiteral("Song & Dance"), QStringLiteral("The Band"), 3);
    // The caption changes while the status stays 3, so the watcher sees a new song during the
    // pause.
    n.tp.player.captionText = ("1. " + caption + " - Winamp").toStdString();
    n.cover->watcher().pollPlayer();
    if (thenPlays)
        n.play(title, QStringLiteral("The Band"), 1);
    n.show();
    NotifierBackdrop* back = n.back();
    NotifierLabels* label = n.label();
    QVERIFY(back != nullptr && label != nullptr);
    QCOMPARE(label->titleLabel()->text(), title);
    QCOMPARE(label->artistLabel()->text(), artist);
    QCOMPARE(back->titleLabel()->text(), title);
    QCOMPARE(back->artistLabel()->text(), artist);
    // An artist line is shown, so the text window sits as it does for a song with an artist.
    QCOMPARE(label->pos(), NotifierLayout::labelPos(back->pos(), true, 1.0, n.twipsPerPixel()));
}

void NotifierWindowsTest::backgroundPictureIsStretchedToCaseWidthAndTextHeight()
{
    Notifier n;
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(QColor(20, 40, 200, 160));
    // Saved as aero.png in tp.dir; the test expects this picture to be drawn when no Background is
    // set.
    const QString path = n.tp.dir.filePath(QStringLiteral("aero.png"));
    QVERIFY(picture.save(path));
    n.show();
    // The surface spans the whole window, 343 x 374, while the picture fills only the top-left
    // pictureSize() area.
    const QImage surface = LayeredWindow::surface(*n.back());
    QCOMPARE(surface.size(), QSize(343, 374));
    const QSize drawn = n.back()->pictureSize();
    // Alpha at both corners of the drawn area shows that the 10 x 10 picture was stretched to
    // pictureSize; everything to its right or below it stays fully transparent.
    QVERIFY(qAlpha(surface.pixel(0, 0)) > 0);
    QVERIFY(qAlpha(surface.pixel(drawn.width() - 1, drawn.height() - 1)) > 0);
    QVERIFY(!anyAlpha(surface, QRect(drawn.width(), 0, 343 - drawn.width(), 374)));
    QVERIFY(!anyAlpha(surface, QRect(0, drawn.height(), 343, 374 - drawn.height())));
}

void NotifierWindowsTest::backgroundOffOrMissingIsTransparent_data()
{
    QTest::addColumn<QString>("showBack");
    QTest::addColumn<QString>("background");
    // ShowBack "0" turns the picture off. The other two rows point Background at a missing file
    // and at a file that only looks like a PNG by its first bytes.
    QTest::newRow("ShowBack 0") << QStringLiteral("0") << QString();
    QTest::newRow("missing file") << QString() << QStringLiteral("nowhere/missing.png");
    QTest::newRow("not a picture") << QString() << QStringLiteral("garbage.png");
}

void NotifierWindowsTest::backgroundOffOrMissingIsTransparent()
{
    QFETCH(QString, showBack);
    Notifier n;
    // A background that would show, to prove that "ShowBack" "0" and unreadable files draw nothing.
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QVERIFY(picture.save(n.tp.dir.filePath(QStringLiteral("aero.png"))));
    // Both default picture files exist and are white, so any picture drawn at all would leave
    // alpha above 0.
    QVERIFY(picture.save(n.tp.dir.filePath(QLatin1String(Schema::kNoBackFile))));
    QFile garbage(n.tp.dir.filePath(QStringLiteral("garbage.png")));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    // The file starts with the PNG signature but holds no image data, so it cannot be decoded.
    garbage.write("\x89PNG\r\n\x1a\n not really");
    garbage.close();
    n.set(Schema::ShowBack, showBack);
    QFETCH(QString, background);
    if (!background.isEmpty())
        n.set(Schema::Background, n.tp.dir.filePath(background));
    n.show();

    NotifierBackdrop* back = n.back();
    QVERIFY(back != nullptr);
    QVERIFY(!anyAlpha(LayeredWindow::surface(*back), back->rect()));
    // The text window stands where it would with a background.
    QVERIFY(n.label() != nullptr);
    QCOMPARE(n.label()->pos(), NotifierLayout::labelPos(back->pos(), true, 1.0, n.twipsPerPixel()));
    // A missing or broken picture shows no message box.
    QVERIFY(n.tp.messages.shown.empty());
}

void NotifierWindowsTest::displayTimers_data()
{
    QTest::addColumn<QString>("fadeOut");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("ms");
    // The interval is in seconds, 6000 ms by default. FadeOut "1" leaves both timers stopped.
    QTest::newRow("defaults") << QString() << QString() << true << 6000;
    QTest::newRow("Interval 10") << QString() << QStringLiteral("10") << true << 10000;
    QTest::newRow("FadeOut 1 keeps it") << QStringLiteral("1") << QStringLiteral("10") << false << 0;
    QTest::newRow("FadeOut 0") << QStringLiteral("0") << QString() << true << 6000;
}

void NotifierWindowsTest::displayTimers()
{
    QFETCH(QString, fadeOut);
    QFETCH(QString, interval);
    QFETCH(int, ms);
    Notifier n;
    n.set(Schema::FadeOut, fadeOut);
    n.set(Schema::Interval, interval);
    n.show();
    QFETCH(bool, running);
    // Each window has its own single-shot timer named "fadeOutTimer", and both must agree.
    for (QTimer* timer : {namedTimer(*n.back(), "fadeOutTimer"), namedTimer(*n.label(), "fadeOutTimer")}) {
        QCOMPARE(timer->isActive(), running);
        QVERIFY(timer->isSingleShot());
        if (running)
            QCOMPARE(timer->interval(), ms);
    }
}

void NotifierWindowsTest::timerUnloadsBothWindows()
{
    Notifier n;
    // 0.05 s gives a 50 ms timer. QTRY_VERIFY spins the event loop until the condition holds or
    // its timeout passes.
    n.set(Schema::Interval, QStringLiteral("0.05"));
    n.show();
    QVERIFY(n.back() != nullptr);
    QTRY_VERIFY(!n.tp.windows.isLoaded<NotifierBackdrop>());
    QTRY_VERIFY(!n.tp.windows.isLoaded<NotifierLabels>());
    QVERIFY(!n.tp.state.notifierOpen);
}

void NotifierWindowsTest::clickDismissesBoth()
{
    Notifier n;
    // FadeOut "1" keeps the timer stopped, so only the click can close the windows here.
    n.set(Schema::FadeOut, QStringLiteral("1"));
    n.show();
    QVERIFY(n.tp.state.notifierOpen);
    // One click on the backdrop must unload both windows right away, with no waiting on the event
    // loop.
    QTest::mouseClick(n.back(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!n.tp.windows.isLoaded<NotifierBackdrop>());
    QVERIFY(!n.tp.windows.isLoaded<NotifierLabels>());
    QVERIFY(!n.tp.state.notifierOpen);
    // The cover stays.
    QVERIFY(n.tp.windows.isLoaded<CoverWindow>());
}

void NotifierWindowsTest::balloonFollowsTheCoverClick()
{
    Notifier n;
    n.tp.state.trayOn = true;
    // Index 0 holds the artist and index 1 the title, with "&" doubled as stored.
    n.tp.state.songParts[0] = QStringLiteral("The Band");
    n.tp.state.songParts[1] = QStringLiteral("Song && Dance");

    // A click on the cover shows the notifier again without a balloon, once.
    n.tp.state.coverClick = true;
    n.show();
    QVERIFY(n.balloons.empty());
    // The click is used up by this show, so the next show raises a balloon.
    QVERIFY(!n.tp.state.coverClick);

    // Unloading both windows makes the next show() a fresh notifier, as at a song change.
    n.tp.windows.unload<NotifierLabels>();
    n.tp.windows.unload<NotifierBackdrop>();
    n.show();
    // Exactly one balloon, with "&&" shown as a single "&".
    QCOMPARE(n.balloons.size(), std::size_t{1});
    QCOMPARE(n.balloons[0].title, QStringLiteral("Song & Dance"));
    QCOMPARE(n.balloons[0].artist, QStringLiteral("The Band"));
}

void NotifierWindowsTest::noBalloonWithoutTray()
{
    Notifier n;
    n.tp.state.trayOn = false;
    n.tp.state.coverClick = true;
    n.show();
    QVERIFY(n.balloons.empty());
    // Only a balloon that would have been raised uses the click up.
    QVERIFY(n.tp.state.coverClick);
}

void NotifierWindowsTest::shadowLiesOnePixelRightAndDown()
{
    Notifier n;
    n.set(Schema::TitleColor, QStringLiteral("16777215"));
    n.set(Schema::ArtistColor, QStringLiteral("16777215"));
    n.set(Schema::ShadowColor, QStringLiteral("255"));
    n.set(Schema::ShadowColorArt, QStringLiteral("255"));
    n.set(Schema::TitleFontSize, QStringLiteral("14"));
    // White text with red shadows, which are 255 in blue-green-red order. TextShadow "0" first
    // draws the text alone.
    n.set(Schema::TextShadow, QStringLiteral("0"));
    n.show();
    // The label's background paints black, the default offset colour, so every non-black pixel is
    // ink.
    const QRect plain = inkBounds(rendered(*n.label()), qRgb(0, 0, 0));
    QVERIFY(!plain.isEmpty());
    n.tp.windows.unload<NotifierLabels>();
    n.tp.windows.unload<NotifierBackdrop>();

    // An empty TextShadow, the default, draws the shadows.
    n.set(Schema::TextShadow, QString());
    n.show();
    const QImage withShadow = rendered(*n.label());
    // Shadows one pixel right and down widen the ink bounds by exactly one pixel on the right and
    // at the bottom.
    QCOMPARE(inkBounds(withShadow, qRgb(0, 0, 0)), plain.adjusted(0, 0, 1, 1));
    // The shadow's own colour shows at its offset edge.
    bool red = false;
    // The column just right of the plain text can only hold shadow ink. Red there with no green is
    // the shadow's colour, not the white text.
    for (int y = plain.top(); y <= plain.bottom() + 1 && !red; ++y)
        red = qRed(withShadow.pixel(plain.right() + 1, y)) > 0 && qGreen(withShadow.pixel(plain.right() + 1, y)) == 0;
    QVERIFY(red);
}

void NotifierWindowsTest::wrappedTitleGrowsTheWindow()
{
    const QString longTitle = QStringLiteral("A rather long title that needs several lines to fit in the notifier");
    // A second Notifier with its own TestPlatform supplies the one-line height to compare against.
    Notifier oneLine;
    oneLine.play(QStringLiteral("Short"), QStringLiteral("The Band"));
    oneLine.show();
    const int lineHeight = oneLine.label()->titleLabel()->height();

    Notifier n;
    n.play(longTitle, QStringLiteral("The Band"));
    n.show();
    NotifierLabels* label = n.label();
    QCOMPARE(label->titleLabel()->text(), longTitle);
    // At least two lines high, and the artist line must start below the title's bottom edge.
    QVERIFY(label->titleLabel()->height() >= 2 * lineHeight);
    QVERIFY(label->artistLabel()->y() > label->titleLabel()->y() + label->titleLabel()->height());
    QVERIFY(label->height() > oneLine.label()->height());
    // The backdrop's hidden title grows with the shown one, so the picture covers every line.
    QCOMPARE(n.back()->titleLabel()->height(), label->titleLabel()->height());
}

void NotifierWindowsTest::oneLineTitleIsShortened()
{
    Notifier n;
    // With Wrap "1" the title stays on one line and is shortened with "..." to fit the label's
    // width.
    n.set(Schema::Wrap, QStringLiteral("1"));
    n.play(QStringLiteral("A rather long title that needs several lines to fit in the notifier"),
           QStringLiteral("1999-12-31"));
    n.show();
    NotifierLabels* label = n.label();
    const QString shown = label->titleLabel()->text();
    QVERIFY2(shown.endsWith(QStringLiteral("...")), qPrintable(shown));
    QVERIFY(label->titleLabel()->fontMetrics().horizontalAdvance(shown) <= label->titleLabel()->width());
    // One line high: the label's height equals the font's line height.
    QCOMPARE(label->titleLabel()->height(), label->titleLabel()->fontMetrics().height());
    QCOMPARE(label->titleShadow()->text(), shown);
    // A date is never shortened, even when it is wider than the label.
    label->artistLabel()->setText(QStringLiteral("1999"));
    label->artistLabel()->resize(5, label->artistLabel()->height());
    // autoSizeCaption is called directly on a 5-pixel label. Since "1999" reads as a number,
    // neither its text nor its width changes.
    label->autoSizeCaption(*label->artistLabel());
    QCOMPARE(label->artistLabel()->text(), QStringLiteral("1999"));
    QCOMPARE(label->artistLabel()->width(), 5);
}

void NotifierWindowsTest::badSettingsFallBackAndAreLoggedOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("number");
    // Rows whose text does not read as a number expect "13"; the numeric rows out of range expect
    // "380".
    QTest::newRow("web colour") << "TitleColor"
                                << "#FF0000"
                                << "13";
    QTest::newRow("size 0") << "TitleFontSize"
                            << "0"
                            << "380";
    QTest::newRow("size as a word") << "TitleFontSize"
                                    << "huge"
                                    << "13";
    QTest::newRow("negative size") << "ArtistFontSize"
                                   << "-3"
                                   << "380";
    QTest::newRow("colour beyond 24 bits") << "ShadowColor"
                                           << "16777216"
                                           << "380";
    // The offset colour is checked like the others: a negative number and a web-colour text each
    // give its default.
    QTest::newRow("negative offset colour") << "Offset"
                                            << "-1"
                                            << "380";
    QTest::newRow("offset as a web colour") << "Offset"
                                            << "#00FF00"
                                            << "13";
}

void NotifierWindowsTest::badSettingsFallBackAndAreLoggedOnce()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(QString, number);
    Notifier n;
    // The bad text goes to the setting the row names; every other setting stays unwritten, at its
    // default.
    for (const Schema::Value& value : Schema::kAll)
        if (name == QLatin1String(value.name))
            n.set(value, stored);
    // Two song changes: the notifier shows twice.
    for (int song = 0; song < 2; ++song) {
        // Unloading both windows before each show makes each pass a new notifier; on the first
        // pass nothing is loaded yet.
        n.tp.windows.unload<NotifierLabels>();
        n.tp.windows.unload<NotifierBackdrop>();
        n.show();
        QVERIFY(n.back() != nullptr && n.back()->isVisible());
        QVERIFY(n.label() != nullptr && n.label()->isVisible());
        // The fade timers still start despite the bad setting.
        QVERIFY(namedTimer(*n.back(), "fadeOutTimer")->isActive());
        QVERIFY(namedTimer(*n.label(), "fadeOutTimer")->isActive());
    }
    QCOMPARE(n.tp.messages.shown.size(), std::size_t{0});

    // The bad value's setting has its default, the others are applied as stored.
    NotifierLabels* label = n.label();
    // Each setting is read back in the form the defaults table uses: colours as lowercase
    // "#rrggbb", and sizes through QString::number, so 8.0 appears as "8".
    const QHash<QString, QString> shown{
        {"TitleColor", label->titleLabel()->palette().color(QPalette::WindowText).name()},
        {"TitleFontSize", QString::number(label->titleLabel()->font().pointSizeF())},
        {"ArtistFontSize", QString::number(label->artistLabel()->font().pointSizeF())},
        {"ShadowColor", label->titleShadow()->palette().color(QPalette::WindowText).name()},
        {"Offset", label->offsetColor().name()}};
    const QHash<QString, QString> defaults{{"TitleColor", "#c0c0c0"},
                                           {"TitleFontSize", "8"},
                                           {"ArtistFontSize", "7"},
                                           {"ShadowColor", "#400040"},
                                           {"Offset", "#000000"}};
    QCOMPARE(shown.value(name), defaults.value(name));
    // ArtistColor is never written here, so it keeps its white default.
    QCOMPARE(label->artistLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));

    QFile log(n.tp.dir.filePath(QStringLiteral("ErrorLog.txt")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One line after two shows: the second show must not log the same fault again.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.front().contains(QLatin1Char('"') + number + QLatin1Char('"')), qPrintable(lines.front()));
    QVERIFY2(lines.front().contains(name + QLatin1Char('=') + stored), qPrintable(lines.front()));
}

void NotifierWindowsTest::offsetColourIsTheBackground()
{
    Notifier n;
    // 65280 is green in blue-green-red order.
    n.set(Schema::Offset, QStringLiteral("65280"));
    n.show();
    NotifierLabels* label = n.label();
    QCOMPARE(label->offsetColor(), QColor(0, 255, 0));
    const QImage image = rendered(*label);
    // The offset colour fills the label's background, which shows at both corners.
    QCOMPARE(image.pixel(0, 0) & 0xFFFFFFu, qRgb(0, 255, 0) & 0xFFFFFFu);
    QCOMPARE(image.pixel(label->width() - 1, label->height() - 1) & 0xFFFFFFu, qRgb(0, 255, 0) & 0xFFFFFFu);
    // The offset colour is keyed out: only the text takes the screen and the pointer.
    const QRegion shown = label->mask();
    QVERIFY(!shown.isEmpty());
    // The mask leaves out the offset colour, so the corners fall outside it and the whole mask
    // lies within the label.
    QVERIFY(!shown.contains(QPoint(0, 0)));
    QVERIFY(!shown.contains(QPoint(label->width() - 1, label->height() - 1)));
    QVERIFY(label->rect().contains(shown.boundingRect()));
}

ORVELLA_TEST(NotifierWindowsTest)
#include "NotifierWindowsTest.moc"
