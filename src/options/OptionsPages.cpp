/*
 * Builds the options dialog's tab strip, its eight pages and the four buttons below them, and
 * records every control in an OptionsControls. All pages share one rectangle on the strip and only
 * the first starts visible. The page builders run in the order of kPageNames and kTabCaptions,
 * each followed by makeRoom on its page. Settings controls get object names from their Schema
 * value names; choice buttons are named "Name:Choice". Defaults such as Ctrl, the first case size,
 * Any image and Stretch are checked here, before any stored value is shown.
 */
#include "options/OptionsPages.h"

#include "options/CaptionFrame.h"
#include "options/ColorSwatch.h"
#include "options/OptionsPageBuilder.h"
#include "options/OptionsRules.h"
#include "options/TabStrip.h"
#include "options/WebSourceList.h"
#include "platform/AppVersion.h"
#include "platform/PlayerWords.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace OptionsPages {

namespace {

using Builder = OptionsPageBuilder;

// Room at each end of a tab's caption, at 96 dpi; and the smallest size a too-wide tab font is brought down to.
constexpr int kTabPadding = 3;
// The floor of fitTabs' shrink loop, which guarantees the loop ends.
constexpr double kSmallestTabFont = 6.0;

// Page object names, in the same order as the tab captions and the builders array in build; the
// three lists are matched by index.
const QStringList kPageNames{QStringLiteral("general"),  QStringLiteral("case"), QStringLiteral("cover"),
                             QStringLiteral("download"), QStringLiteral("font"), QStringLiteral("notifier"),
                             QStringLiteral("player"),   QStringLiteral("about")};
const QStringList kTabCaptions{QStringLiteral("General"),  QStringLiteral("Case"), QStringLiteral("Cover"),
                               QStringLiteral("Download"), QStringLiteral("Font"), QStringLiteral("Notifier"),
                               PlayerWords::tabCaption(),  QStringLiteral("About")};

QString name(const Schema::Value& value)
{
    return QLatin1String(value.name);
}

void addFlag(OptionsControls& c, const Builder& b, QWidget* parent, const Schema::Value& value, const QString& text,
             int x, int y)
{
    // The check box and its key in c.flags both take the Schema value's name.
    c.flags.insert(name(value), b.check(parent, name(value), text, x, y));
}

int widestCaption(const QFont& font, const QWidget* on)
{
    // Measured on the given widget so the metrics follow that widget's screen.
    const QFontMetrics metrics(font, on);
    int widest = 0;
    for (const QString& caption : kTabCaptions)
        widest = std::max(widest, metrics.horizontalAdvance(caption));
    return widest;
}

// The designed 60 x 20 pixel tabs, grown with the dpi and as far as the strip allows for the captions in the font
// in use; a font too wide even then is made smaller until the captions fit.
void fitTabs(TabStrip* tabs, const Builder& b)
{
    const int padding = b.scaled(kTabPadding);
    QFont font = b.font();
    // The bold active-tab font is the one measured, so the widest caption fits whichever tab is
    // selected.
    QFont active = font;
    active.setBold(true);
    int width = 0;
    for (;;) {
        const int widest = widestCaption(active, tabs);
        width = TabStripGeometry::fittedTabsWidth(b.scaled(60), widest, padding, tabs->width(), 8);
        // Stops once the widest caption plus padding at each end fits the width given, or at the
        // smallest font; from 8.25 pt, 0.25 pt steps reach 6 pt in at most nine rounds.
        if (widest + 2 * padding <= width || font.pointSizeF() <= kSmallestTabFont)
            break;
        font.setPointSizeF(font.pointSizeF() - 0.25);
        // The active font follows the normal one so both stay the same size apart from bold.
        active.setPointSizeF(font.pointSizeF());
    }
    tabs->setTabFont(font);
    tabs->setTabFontActive(active);
    tabs->setTabsWidth(width);
    tabs->setTabsHeight(
        TabStripGeometry::fittedTabsHeight(b.scaled(20), QFontMetrics(active, tabs).height(), padding / 2 + 1));
}

TabStrip* buildTabs(QWidget* dialog, const Builder& b)
{
    auto* tabs = new TabStrip(dialog);
    tabs->setObjectName(QStringLiteral("tabs"));
    // At 15 twips per pixel the strip sits at 8, 8 and is 489 by 281 pixels.
    tabs->setGeometry(b.px(120), b.px(120), b.px(7335), b.px(4215));
    tabs->setTabs(8);
    tabs->setStyle(0);
    tabs->setCaptionAlignment(4);
    tabs->setUseFocusRect(false);
    for (int i = 0; i < kTabCaptions.size(); ++i)
        tabs->setCaption(i + 1, kTabCaptions.at(i));
    fitTabs(tabs, b);
    return tabs;
}

void buildGeneral(OptionsControls& c, const Builder& b, QWidget* page)
{
    CaptionFrame* settings = b.frame(page, QStringLiteral("Settings"), 120, 120, 3375, 2295);
    addFlag(c, b, settings, Schema::Tray, QStringLiteral("System tray"), 240, 360);
    addFlag(c, b, settings, Schema::Balloon, QStringLiteral("Show balloon"), 600, 720);
    addFlag(c, b, settings, Schema::Tooltips, QStringLiteral("Hide tooltips"), 240, 1080);
    addFlag(c, b, settings, Schema::AlwaysOnTop, QStringLiteral("Always on top"), 240, 1440);
    addFlag(c, b, settings, Schema::Magnetic, QStringLiteral("Magnetic borders"), 240, 1800);
    CaptionFrame* hotkey = b.frame(page, QStringLiteral("Hotkey"), 3600, 120, 3375, 2295);
    c.ctrl = b.check(hotkey, QStringLiteral("HotKey1:Ctrl"), QStringLiteral("Ctrl "), 240, 360);
    // Ctrl starts checked, matching the loader, which shows every value other than "Shift" as
    // Ctrl.
    c.ctrl->setChecked(true);
    c.shift = b.check(hotkey, QStringLiteral("HotKey1:Shift"), QStringLiteral("Shift"), 1080, 360);
    c.hotKey2 = new QComboBox(hotkey);
    c.hotKey2->setObjectName(name(Schema::HotKey2));
    c.hotKey2->setFont(b.font());
    c.hotKey2->addItems(OptionsRules::functionKeys());
    // Placed by hand since the builder has no combo helper; the font is set first, so the height
    // comes from the size hint in the dialog font while the width is the designed 735 twips.
    c.hotKey2->setGeometry(b.px(2040), b.px(360), b.px(735), c.hotKey2->sizeHint().height());
    addFlag(c, b, hotkey, Schema::ToggleTop, QStringLiteral("Toggle on top"), 240, 960);
}

void buildCase(OptionsControls& c, const Builder& b, QWidget* page)
{
    CaptionFrame* skin = b.frame(page, QStringLiteral("Skin"), 120, 120, 6855, 975);
    c.skinOpen = b.button(skin, QStringLiteral("skinOpen"), QStringLiteral(" Open "), 240, 480);
    c.skinDefault = b.button(skin, QStringLiteral("skinDefault"), QStringLiteral(" Default "), 1320, 480);
    c.caseSkin = b.textBox(skin, name(Schema::CaseSkin), 2400, 480, 4335);
    CaptionFrame* size = b.frame(page, QStringLiteral("Size"), 120, 1200, 6855, 975);
    const QStringList captions{QStringLiteral("Default"), QStringLiteral("Medium"), QStringLiteral("Small"),
                               QStringLiteral("Smaller"), QStringLiteral("Tiny")};
    const int xs[] = {240, 1200, 2160, 3000, 3960};
    // kCaseSizes must have at least five entries, as at(i) is read for each of the five buttons;
    // each button is named "CaseSize" with its size after a colon.
    for (int i = 0; i < 5; ++i)
        c.caseSizes[static_cast<size_t>(i)] =
            b.option(size, name(Schema::CaseSize) + QLatin1Char(':') + OptionsRules::kCaseSizes.at(i), captions.at(i),
                     xs[i], 480);
    // The first size is checked by default, the same one the loader falls back to.
    c.caseSizes[0]->setChecked(true);
}

void buildCover(OptionsControls& c, const Builder& b, QWidget* page)
{
    CaptionFrame* scan = b.frame(page, QStringLiteral("Scan for cover method"), 120, 120, 6855, 975);
    c.scanAny = b.option(scan, QStringLiteral("Scan:Any"), QStringLiteral("Any image"), 360, 480);
    c.scanAny->setChecked(true);
    c.scanPattern = b.option(scan, QStringLiteral("Scan:Pattern"),
                             QStringLiteral("The folder.jpg and alternative cover"), 1800, 480);
    CaptionFrame* alt = b.frame(page, QStringLiteral("Alternative cover (e.g. albumart.jpg)"), 120, 1200, 3375, 975);
    c.altCover = b.textBox(alt, name(Schema::AltCover), 240, 480, 3015);
    CaptionFrame* resize = b.frame(page, QStringLiteral("Cover resize"), 3600, 1200, 3375, 975);
    c.stretch = b.option(resize, QStringLiteral("Resize:Stretch"), QStringLiteral("Stretch"), 240, 480);
    c.stretch->setChecked(true);
    c.ratio = b.option(resize, QStringLiteral("Resize:Ratio"), QStringLiteral("Maintain ratio"), 1320, 480);
    CaptionFrame* custom = b.frame(page, QStringLiteral("Custom image if there isn't a cover"), 120, 2280, 6855, 975);
    c.noCoverOpen = b.button(custom, QStringLiteral("noCoverOpen"), QStringLiteral(" Open "), 240, 480);
    c.noCoverDefault = b.button(custom, QStringLiteral("noCoverDefault"), QStringLiteral(" Default "), 1320, 480);
    c.noCover = b.textBox(custom, name(Schema::NoCover), 2400, 480, 4335);
    // Below the frames, lined up with the controls inside the frames above.
    addFlag(c, b, page, Schema::EmbeddedCover, QStringLiteral("Cover inside the song file"), 360, 3360);
    addFlag(c, b, page, Schema::PlayerCover, QStringLiteral("Cover from the player"), 3840, 3360);
}

void buildDownload(OptionsControls& c, const Builder& b, QWidget* page)
{
    addFlag(c, b, page, Schema::Download, QStringLiteral("Download cover automatically"), 240, 240);
    addFlag(c, b, page, Schema::Searching, QStringLiteral("Show \"searching\" image"), 240, 600);
    c.searchingOpen = b.button(page, QStringLiteral("searchingOpen"), QStringLiteral(" Open "), 2400, 600);
    c.searchingImage = b.textBox(page, name(Schema::SearchingImage), 3480, 600, 3615);
    // This one box takes the application font rather than the dialog's Arial.
    c.searchingImage->setFont(QApplication::font());
    addFlag(c, b, page, Schema::Prompt, QStringLiteral("Prompt before download"), 240, 960);
    addFlag(c, b, page, Schema::PromptAfter, QStringLiteral("Prompt after download"), 240, 1320);
    // In a Qt caption a single & marks a shortcut letter, so && is needed to show one ampersand.
    addFlag(c, b, page, Schema::FolderName, QStringLiteral("Search by folder's name instead ID3v2 && ID3v1"), 240,
            1680);
    addFlag(c, b, page, Schema::Log, QStringLiteral("Create download log"), 240, 2040);
    c.viewLog = b.button(page, QStringLiteral("viewLog"), QStringLiteral(" View "), 2400, 2040);
    // The page's free column on the right, beside the boxes and below the picture's path.
    CaptionFrame* web = b.frame(page, QStringLiteral("Web sources, in order"), 4680, 1080, 2295, 2175);
    // frame() leaves the object name empty, so this frame is named here.
    web->setObjectName(QStringLiteral("webSourcesFrame"));
    c.webSources = new WebSourceList(web);
    c.webSources->setObjectName(QLatin1String(CoverSourceSettings::kOrderName));
    c.webSources->setFont(b.font());
    c.webSources->setGeometry(b.px(120), b.px(360), b.px(2055), b.px(1215));
    c.webSourceUp = b.button(web, QStringLiteral("webSourceUp"), QStringLiteral(" Up "), 120, 1695);
    c.webSourceDown = b.button(web, QStringLiteral("webSourceDown"), QStringLiteral(" Down "), 1200, 1695);
    // Called once both buttons exist, so the list can drive them.
    c.webSources->attachButtons(c.webSourceUp, c.webSourceDown);
}

// One of the two text-format frames: font button, colour swatch and the sample.
void buildTextFormat(const Builder& b, QWidget* frame, const QString& prefix, QPushButton*& font, ColorSwatch*& swatch,
                     QLabel*& sample, const Schema::Value& color)
{
    // Narrower than the 975-twip default button so the colour label and swatch fit beside it.
    font = b.button(frame, prefix + QStringLiteral("Font"), QStringLiteral(" Font "), 240, 360, 1092);
    b.label(frame, QStringLiteral("Font color:"), 1680, 420);
    swatch = b.swatch(frame, name(color), 2760, 360);
    sample = b.label(frame, QStringLiteral("Sample"), 4680, 420);
    // label() leaves the object name empty; the sample is named after its prefix here.
    sample->setObjectName(prefix + QStringLiteral("Sample"));
    sample->setFont(QApplication::font());
    sample->setAlignment(Qt::AlignCenter);
    // The margin is scaled, 3 pixels at 96 dpi.
    sample->setMargin(b.scaled(3));
}

void buildFont(OptionsControls& c, const Builder& b, QWidget* page)
{
    CaptionFrame* title = b.frame(page, QStringLiteral("Title text format"), 120, 120, 6855, 855);
    buildTextFormat(b, title, QStringLiteral("title"), c.titleFont, c.titleColor, c.titleSample, Schema::TitleColor);
    CaptionFrame* artist = b.frame(page, QStringLiteral("Artist text format"), 120, 1080, 6855, 855);
    buildTextFormat(b, artist, QStringLiteral("artist"), c.artistFont, c.artistColor, c.artistSample,
                    Schema::ArtistColor);
    CaptionFrame* effects = b.frame(page, QStringLiteral("Effects"), 120, 2040, 6855, 1215);
    addFlag(c, b, effects, Schema::Wrap, QStringLiteral("Don't wrap text"), 240, 360);
    addFlag(c, b, effects, Schema::Center, QStringLiteral("Center text"), 240, 670);
    addFlag(c, b, effects, Schema::TextShadow, QStringLiteral("Text shadow:"), 1800, 360);
    b.label(effects, QStringLiteral("Title:"), 3120, 390);
    c.shadowColor = b.swatch(effects, name(Schema::ShadowColor), 3720, 330);
    b.label(effects, QStringLiteral("Artist:"), 3120, 720);
    c.shadowColorArt = b.swatch(effects, name(Schema::ShadowColorArt), 3720, 690);
    // Lies on the page, outside the three frames, at its lower right.
    c.fontDefaults = b.button(page, QStringLiteral("fontDefaults"), QStringLiteral(" Default "), 5880, 3360, 1092);
}

void buildNotifier(OptionsControls& c, const Builder& b, QWidget* page)
{
    CaptionFrame* look = b.frame(page, QStringLiteral("Appearance"), 120, 120, 6855, 1575);
    addFlag(c, b, look, Schema::FadeOut, QStringLiteral("Always visible"), 240, 360);
    addFlag(c, b, look, Schema::Hover, QStringLiteral("Show on mouse hover"), 2040, 360);
    addFlag(c, b, look, Schema::Hide, QStringLiteral("Always hide"), 240, 720);
    b.label(look, QStringLiteral("Show for (seconds):"), 2040, 720);
    // Only 375 twips wide, 25 pixels at 96 dpi, enough for a short number of seconds.
    c.interval = b.textBox(look, name(Schema::Interval), 3720, 700, 375);
    addFlag(c, b, look, Schema::TopCase, QStringLiteral("Show at top"), 240, 1080);
    CaptionFrame* back = b.frame(page, QStringLiteral("Background"), 120, 1800, 6855, 1695);
    addFlag(c, b, back, Schema::ShowBack, QStringLiteral("Show"), 240, 360);
    c.backgroundOpen = b.button(back, QStringLiteral("backgroundOpen"), QStringLiteral(" Open "), 240, 720);
    c.backgroundDefault = b.button(back, QStringLiteral("backgroundDefault"), QStringLiteral(" Default "), 1320, 720);
    c.background = b.textBox(back, name(Schema::Background), 2400, 720, 4335);
    b.label(back, QStringLiteral("Offset color (select one to match the background, not the font color):"), 240, 1245);
    c.offset = b.swatch(back, name(Schema::Offset), 5400, 1200);
}

void buildPlayer(OptionsControls& c, const Builder& b, QWidget* page)
{
    addFlag(c, b, page, Schema::Start, PlayerWords::startPlayer(), 240, 240);
    c.playerFind = b.button(page, QStringLiteral("playerFind"), QStringLiteral(" Find "), 480, 600);
    c.winampPath = b.textBox(page, name(Schema::WinampPath), 1560, 600, 5415);
    addFlag(c, b, page, Schema::Play, QStringLiteral("Play when start"), 240, 1080);
    addFlag(c, b, page, Schema::EndWinamp, PlayerWords::endPlayerOnExit(), 240, 1440);
    addFlag(c, b, page, Schema::End, PlayerWords::exitWithPlayer(), 240, 1800);
}

// A bold heading with an etched rule under it.
void heading(const Builder& b, QWidget* page, const QString& text, int y)
{
    QLabel* label = b.label(page, text, 240, y);
    QFont bold = b.font();
    bold.setBold(true);
    label->setFont(bold);
    // Resized after bold is set so the label's width fits the bold text.
    label->adjustSize();
    auto* rule = new QFrame(page);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    // The rule lies 240 twips (16 pixels at 96 dpi) below the heading and runs from 240 to 5804
    // twips; its height is a fixed 3 pixels, not scaled.
    rule->setGeometry(b.px(240), b.px(y + 240), b.px(5804 - 240), 3);
}

void buildAbout(OptionsControls& c, const Builder& b, QWidget* page)
{
    heading(b, page, QStringLiteral("Version"), 240);
    c.version = b.label(page, AppVersion::text(), 600, 720);
    c.version->setObjectName(QStringLiteral("version"));
    heading(b, page, QStringLiteral("Credits"), 1200);
    QLabel* credits = b.label(page,
                              QStringLiteral("Thanks to the makers of Qt and of the MPRIS players, and to everyone "
                                             "who tried Orvella and told what they found."),
                              600, 1680);
    // Word wrap and a set size come after label() sized the text as one line; with wrap on,
    // makeRoom leaves this label at the width set here.
    credits->setWordWrap(true);
    credits->setGeometry(b.px(600), b.px(1680), b.px(5055), b.px(450));
}

}  // namespace

OptionsControls build(QWidget* dialog, double twipsPerPixel)
{
    // Every control built through the builder gets this 8.25-point Arial, except where a builder
    // sets another font afterwards.
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(8.25);
    const Builder b(twipsPerPixel, arial);
    OptionsControls c;
    c.tabs = buildTabs(dialog, b);
    for (int i = 0; i < 8; ++i) {
        // All eight pages take the same 240, 480 twip rectangle; showing one and hiding the others
        // switches pages.
        QWidget* page = b.panel(dialog, kPageNames.at(i), 240, 480, 7095, 3735);
        // The pages lie on the strip's page area and share its colour.
        page->setAutoFillBackground(true);
        QPalette colours = page->palette();
        // The page's Window colour is set to the Button colour and filled, so it matches the
        // strip's page area.
        colours.setColor(QPalette::Window, colours.color(QPalette::Button));
        page->setPalette(colours);
        page->setVisible(i == 0);
        c.pages[static_cast<size_t>(i)] = page;
    }
    using Build = void (*)(OptionsControls&, const Builder&, QWidget*);
    // This order must match kPageNames and kTabCaptions, as page i, tab i and builder i are
    // matched by index.
    const Build builders[] = {buildGeneral, buildCase,     buildCover,  buildDownload,
                              buildFont,    buildNotifier, buildPlayer, buildAbout};
    for (int i = 0; i < 8; ++i) {
        builders[i](c, b, c.pages[static_cast<size_t>(i)]);
        // makeRoom runs after each page is built so it sees every control on that page.
        b.makeRoom(c.pages[static_cast<size_t>(i)]);
    }
    // The four buttons lie on the dialog, not on a page, so no makeRoom call ever widens them.
    c.ok = b.button(dialog, QStringLiteral("ok"), QStringLiteral(" Ok "), 3240, 4560);
    c.apply = b.button(dialog, QStringLiteral("apply"), QStringLiteral(" Apply "), 4320, 4560);
    c.cancel = b.button(dialog, QStringLiteral("cancel"), QStringLiteral(" Cancel "), 5400, 4560);
    c.help = b.button(dialog, QStringLiteral("help"), QStringLiteral(" Help "), 6480, 4560);
    return c;
}

}  // namespace OptionsPages
