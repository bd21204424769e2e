/*
 * Runs the options dialog. The constructor builds the pages and wires every control; onLoad fills
 * them from the settings; save writes them back. Fonts and colours are edited in m_values through
 * the injected IChoosers, and the controls only show them; every other value is read from the
 * controls at save time. Handlers that open a modal chooser or run settings code go through
 * ErrorLog::guarded under a procedure name. Where the dialog could be unloaded during the call,
 * they hold a QPointer. Closing unloads the dialog from the window holder when it is the
 * registered instance, and otherwise only hides it.
 */
#include "options/OptionsDialog.h"
#include "desktop/CoverWindow.h"
#include "platform/AppPaths.h"

#include "options/ColorSwatch.h"
#include "options/FileFilter.h"
#include "options/OptionsBinding.h"
#include "options/OptionsLoader.h"
#include "options/OptionsPages.h"
#include "options/OptionsSaver.h"
#include "options/PlayerProposal.h"
#include "options/QtChoosers.h"
#include "options/TabStrip.h"
#include "settings/Schema.h"
#include "platform/AppState.h"
#include "windows/WindowHolder.h"
#include "platform/IMessageBoxes.h"
#include "platform/IShell.h"
#include "platform/OrvError.h"
#include "platform/PlayerPrograms.h"
#include "platform/PlayerWords.h"
#include "platform/Platform.h"
#include "platform/WindowPlacement.h"
#include "platform/ErrorLog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <cmath>

using OptionsRules::Swatch;

namespace {

const QString kAppTitle = QStringLiteral("Orvella");
const QString kNoLogText = QStringLiteral("No log file was created so far.");
// Mode 4 with distance 30: every chooser the dialog opens appears 30 pixels beside the pointer.
const ChooserPlacement kBesidePointer{4, 30};
constexpr int kFontFlags = 65602;

// Gives the procedure name logged for a colour swatch; Offset and any other value fall through to
// the last name.
const char* colorProcedure(Swatch swatch)
{
    switch (swatch) {
    case Swatch::Title:
        return "Label8_Click";
    case Swatch::Artist:
        return "Label4_Click";
    case Swatch::TitleShadow:
        return "lblTextShadow_Click";
    case Swatch::ArtistShadow:
        return "lblArtShadow_Click";
    case Swatch::Offset:
        break;
    }
    return "lblOffset_Click";
}

}  // namespace

// One file chooser setup: the filter description, its ";"-separated patterns and the chooser's
// window title.
struct OptionsDialog::FileChoice {
    QString description;
    QString patterns;
    QString title;
};

OptionsDialog::OptionsDialog(AppContext& context, std::unique_ptr<IChoosers> choosers)
    : AppWindow(context, kFormName)
    , m_choosers(choosers ? std::move(choosers) : std::make_unique<QtChoosers>())
    , m_customColors(OptionsRules::customColorGreys())
{
    setWindowTitle(QStringLiteral("Options"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    const QIcon icon(programFile(QStringLiteral("orvella.png")));
    setWindowIcon(icon.isNull() ? QApplication::windowIcon() : icon);
    const double twipsPerPixel = WindowPlacement::twipsPerPixel(this);
    // The fixed size is given in twips and converted to pixels. At 15 twips per pixel, 7605 x 5025
    // gives 507 x 335.
    setFixedSize(static_cast<int>(std::lround(7605 / twipsPerPixel)),
                 static_cast<int>(std::lround(5025 / twipsPerPixel)));
    // The controls must exist before connectControls, which dereferences each of them.
    m_controls = OptionsPages::build(this, twipsPerPixel);
    connectControls();
}

OptionsDialog::~OptionsDialog() = default;

void OptionsDialog::onLoad()
{
    ErrorLog::guarded(m_ctx.platform, kFormName, QStringLiteral("Form_Load"), [this] {
        // The custom colours go back to greys at every load, so changes made in an earlier showing
        // do not carry over.
        m_customColors = OptionsRules::customColorGreys();
        const ISettingsStore& store = m_ctx.platform.settings;
        // The values are loaded afresh at every load. The proposed player is read from the same
        // store and shown only as a hint.
        m_values = OptionsLoader::load(store, m_ctx.platform.programFolder, PlayerProposal::propose(store));
        OptionsBinding::show(m_controls, m_values);
        // Called directly because setChecked emits toggled only on a change. A tray box that loads
        // unchecked would otherwise leave the balloon box enabled.
        applyTrayRule();
    });
}

void OptionsDialog::connectControls()
{
    const OptionsControls& c = m_controls;
    connect(c.tabs, &TabStrip::tabClick, this, [this](int oldTab, int newTab) {
        ErrorLog::guarded(m_ctx.platform, kFormName, QStringLiteral("Tabs_TabClick"),
                          [&] { showPage(oldTab, newTab); });
    });
    connect(c.flags.value(QLatin1String(Schema::Tray.name)), &QCheckBox::toggled, this, [this] {
        ErrorLog::guarded(m_ctx.platform, kFormName, QStringLiteral("ckTray_Click"), [this] { applyTrayRule(); });
    });
    // Unguarded: these handlers only flip the other check box.
    connect(c.ctrl, &QCheckBox::toggled, this, [this] { applyHotkeyRule(true); });
    connect(c.shift, &QCheckBox::toggled, this, [this] { applyHotkeyRule(false); });
    // Every edit of the interval box passes through fixInterval, which may rewrite the text while
    // the user types.
    connect(c.interval, &QLineEdit::textChanged, this, &OptionsDialog::fixInterval);
    const std::pair<ColorSwatch*, Swatch> swatches[] = {{c.titleColor, Swatch::Title},
                                                        {c.artistColor, Swatch::Artist},
                                                        {c.shadowColor, Swatch::TitleShadow},
                                                        {c.shadowColorArt, Swatch::ArtistShadow},
                                                        {c.offset, Swatch::Offset}};
    // Each connection captures its own Swatch value, which chooseColor uses to pick the value and
    // swatch to change.
    for (const auto& [swatch, which] : swatches)
        connect(swatch, &ColorSwatch::clicked, this, [this, which = which] { chooseColor(which); });
    connect(c.titleFont, &QPushButton::clicked, this, [this] { chooseFont(true); });
    connect(c.artistFont, &QPushButton::clicked, this, [this] { chooseFont(false); });

    const FileChoice png{QStringLiteral("PNG image (*.png)"), QStringLiteral("*.png"),
                         QStringLiteral("Open PNG Image")};
    const FileChoice image{QStringLiteral("Image files (*.jpg; *.jpeg; *.gif; *.png; *.bmp)"),
                           QStringLiteral("*.jpg; *.jpeg; *.gif; *.png; *.bmp"), QStringLiteral("Open an image file")};
    const FileChoice player{PlayerPrograms::chooserFilter(), PlayerPrograms::chooserPatterns(),
                            PlayerWords::chooserTitle()};
    const std::tuple<QPushButton*, QLineEdit*, FileChoice> files[] = {{c.skinOpen, c.caseSkin, png},
                                                                      {c.backgroundOpen, c.background, png},
                                                                      {c.noCoverOpen, c.noCover, image},
                                                                      {c.searchingOpen, c.searchingImage, image},
                                                                      {c.playerFind, c.winampPath, player}};
    // Each button captures its own text box and a copy of its FileChoice, so the local table can
    // go out of scope.
    for (const auto& [button, box, choice] : files)
        connect(button, &QPushButton::clicked, this, [this, box = box, choice = choice] { chooseFile(box, choice); });

    connect(c.skinDefault, &QPushButton::clicked, this,
            [this] { m_controls.caseSkin->setText(programFile(QStringLiteral("Case.png"))); });
    connect(c.noCoverDefault, &QPushButton::clicked, this,
            [this] { m_controls.noCover->setText(programFile(QStringLiteral("NoCover.gif"))); });
    // Restoring the default background also zeroes the offset colour, in the values and on the
    // swatch. read never takes colours back from the controls.
    connect(c.backgroundDefault, &QPushButton::clicked, this, [this] {
        m_controls.background->setText(programFile(QStringLiteral("aero.png")));
        m_values.offset = 0;
        m_controls.offset->setColor(0);
    });
    connect(c.fontDefaults, &QPushButton::clicked, this, &OptionsDialog::resetFonts);
    connect(c.viewLog, &QPushButton::clicked, this, &OptionsDialog::viewLog);
    connect(c.help, &QPushButton::clicked, this, &OptionsDialog::openHelp);
    // OK saves and closes; Apply saves and keeps the dialog open.
    connect(c.ok, &QPushButton::clicked, this, [this] { save(false); });
    connect(c.apply, &QPushButton::clicked, this, [this] { save(true); });
    connect(c.cancel, &QPushButton::clicked, this, &OptionsDialog::closeDialog);
}

void OptionsDialog::showPage(int oldTab, int newTab)
{
    Q_UNUSED(oldTab);
    // The strip's arrow keys can report 0 or one past the last tab: no page then.
    if (newTab < 1 || newTab > static_cast<int>(m_controls.pages.size()))
        return;
    // Tabs are numbered from 1, so tab n shows pages[n - 1]. For example, tab 3 shows the Cover
    // page, and every other page is hidden.
    for (size_t i = 0; i < m_controls.pages.size(); ++i)
        m_controls.pages[i]->setVisible(static_cast<int>(i) == newTab - 1);
}

void OptionsDialog::applyTrayRule()
{
    // Without the tray, the balloon box is forced off and disabled. With the tray, it is enabled
    // again but keeps its state.
    const bool tray = m_controls.flags.value(QLatin1String(Schema::Tray.name))->isChecked();
    QCheckBox* balloon = m_controls.flags.value(QLatin1String(Schema::Balloon.name));
    if (!tray)
        balloon->setChecked(false);
    balloon->setEnabled(tray);
}

void OptionsDialog::applyHotkeyRule(bool ctrlClicked)
{
    // One of the two is always on: switching either one switches the other the opposite way.
    QCheckBox* clicked = ctrlClicked ? m_controls.ctrl : m_controls.shift;
    QCheckBox* other = ctrlClicked ? m_controls.shift : m_controls.ctrl;
    // For example, unchecking Ctrl checks Shift. Shift's toggled signal then sets Ctrl to
    // unchecked, which it already is, so no further signal follows.
    other->setChecked(!clicked->isChecked());
}

void OptionsDialog::fixInterval(const QString& text)
{
    // OptionsRules decides the corrected text; an edit it accepts as it is needs no rewrite.
    const QString fixed = OptionsRules::intervalText(text);
    if (fixed == text)
        return;
    QLineEdit* box = m_controls.interval;
    // The caret is moved back once for each removed character before it, so it stays after the
    // same digit. For example, "1a2" with the caret at 3 gives digits "12" and caret 2.
    int caret = box->cursorPosition();
    QString digits;
    for (int i = 0; i < text.size(); ++i) {
        // Only ASCII digits count; other Unicode digits are dropped like any other character.
        if (text.at(i).isDigit() && text.at(i).unicode() < 128)
            digits += text.at(i);
        else if (i < box->cursorPosition())
            --caret;
    }
    box->setText(fixed);
    // A substituted number is selected, so the next key typed replaces it.
    if (fixed == digits)
        box->setCursorPosition(caret);
    else
        box->selectAll();
}

void OptionsDialog::chooseColor(Swatch swatch)
{
    ErrorLog::guarded(m_ctx.platform, kFormName, QLatin1String(colorProcedure(swatch)), [this, swatch] {
        const std::pair<qint64*, ColorSwatch*> targets[] = {{&m_values.titleColor, m_controls.titleColor},
                                                            {&m_values.artistColor, m_controls.artistColor},
                                                            {&m_values.shadowColor, m_controls.shadowColor},
                                                            {&m_values.shadowColorArt, m_controls.shadowColorArt},
                                                            {&m_values.offset, m_controls.offset}};
        // The table is indexed by the Swatch's integer value, so its rows must stay in the order
        // of those values.
        const auto [color, shown] = targets[static_cast<int>(swatch)];
        QPointer<OptionsDialog> self(this);
        // Set before each chooser, because a placement is kept for every chooser opened
        // afterwards.
        m_choosers->setPlacement(kBesidePointer);
        // Mode 1 opens with the custom part expanded. m_customColors can change even when the user
        // cancels.
        const qint64 chosen = m_choosers->chooseColor(this, *color, m_customColors, 1);
        // The dialog may have been unloaded while the chooser was open.
        if (!self || chosen == IChoosers::kCancelled)
            return;
        *color = chosen;
        shown->setColor(chosen);
        // showFonts also repaints both samples, whose text colour and backdrop come from the title
        // and artist colours.
        OptionsBinding::showFonts(m_controls, m_values);
        // The warning is checked after the new colour is stored, so the rule sees the values as
        // they now are.
        if (const std::optional<QString> warning = OptionsRules::colorWarning(swatch, m_values))
            m_ctx.platform.messages.show(*warning, kAppTitle, IMessageBoxes::Information, IMessageBoxes::Ok, false);
    });
}

void OptionsDialog::chooseFont(bool title)
{
    ErrorLog::guarded(m_ctx.platform, kFormName,
                      title ? QStringLiteral("cmdTitleFont_Click") : QStringLiteral("cmdArtFont_Click"), [this, title] {
                          ChooserFont& target = title ? m_values.titleFont : m_values.artistFont;
                          // The chooser works on a copy, so a cancelled chooser leaves the stored
                          // font untouched. The colour it may return is not kept; colours change
                          // only through the swatches.
                          ChooserFont font = target;
                          qint64 color = title ? m_values.titleColor : m_values.artistColor;
                          QPointer<OptionsDialog> self(this);
                          m_choosers->setPlacement(kBesidePointer);
                          if (!m_choosers->chooseFont(this, font, color, kFontFlags) || !self)
                              return;
                          // Halves go to the even neighbour: 10.5 becomes 10 and 11.5 becomes 12.
                          font.size = ChooserFont::wholePoints(font.size);
                          target = font;
                          OptionsBinding::showFonts(m_controls, m_values);
                      });
}

void OptionsDialog::chooseFile(QLineEdit* box, const FileChoice& choice)
{
    OpenFileRequest request;
    request.title = choice.title;
    request.initialFolder = m_ctx.platform.programFolder;
    request.filter = FileFilter::build(QString(), choice.description, choice.patterns);
    request.defaultExtension = QStringLiteral(".txt");
    QPointer<OptionsDialog> self(this);
    m_choosers->setPlacement(kBesidePointer);
    const QString chosen = m_choosers->openFile(this, request);
    // On cancel the chooser answers the request's initial file, which is empty here, so the box
    // keeps its text.
    if (self && !chosen.isEmpty())
        box->setText(chosen);
}

void OptionsDialog::resetFonts()
{
    ErrorLog::guarded(m_ctx.platform, kFormName, QStringLiteral("cmdDefault_Click"), [this] {
        OptionsRules::applyFontDefaults(m_values);
        // These three flags are set on their check boxes as well, because read takes every flag
        // from the controls at save time.
        for (const Schema::Value& flag : {Schema::Center, Schema::Wrap, Schema::TextShadow})
            m_controls.flags.value(QLatin1String(flag.name))->setChecked(m_values.flag(flag));
        OptionsBinding::showFonts(m_controls, m_values);
    });
}

void OptionsDialog::viewLog()
{
    const QFileInfo log(AppPaths::logFile(m_ctx.platform, QStringLiteral("ORV-Log.txt")));
    if (log.isFile()) {
        m_ctx.platform.shell.open(log.absoluteFilePath());
        // Once the log has been handed to the shell, the dialog closes.
        closeDialog();
        return;
    }
    m_ctx.platform.messages.show(kNoLogText, kAppTitle, IMessageBoxes::Information, IMessageBoxes::Ok, false);
}

void OptionsDialog::openHelp()
{
    // Without a readme nothing visible happens; the shell's answer is not reported either way.
    const QFileInfo readme(programFile(QStringLiteral("Readme.txt")));
    if (readme.isFile())
        m_ctx.platform.shell.open(readme.absoluteFilePath());
}

void OptionsDialog::save(bool applyOnly)
{
    // Held because the reload hook or an error box raised by the guard may unload the dialog.
    QPointer<OptionsDialog> self(this);
    bool saved = false;
    ErrorLog::guarded(m_ctx.platform, kFormName, QStringLiteral("cmdOk_Click"), [&] {
        // The store reports no failed write, so an unwritable settings file is caught before the first one.
        if (m_hooks.settingsWritable && !m_hooks.settingsWritable())
            throw OrvError(75, QStringLiteral("Path/File access error"));
        // Read first, so the controls are the source for every value except fonts and colours.
        OptionsBinding::read(m_controls, m_values);
        OptionsSaver::save(m_ctx.platform.settings, m_values, m_ctx.platform.programFolder, m_ctx.state, saveActions());
        if (m_hooks.reloadWindows)
            m_hooks.reloadWindows();
        saved = true;
    });
    // An error inside the guard leaves saved false, so a failed save neither closes nor raises the
    // dialog.
    if (!self || !saved)
        return;
    if (!applyOnly) {
        closeDialog();
        return;
    }
    // The reloaded desktop windows come up over the dialog, which stays in front.
    raise();
    activateWindow();
}

// Collects the hooks that OptionsSaver calls and, when the cover window is loaded, its position in
// twips. For example, x = 100 at 15 twips per pixel gives 1500.
OptionsSaveActions OptionsDialog::saveActions()
{
    OptionsSaveActions actions;
    actions.removeOrAddTray = m_hooks.removeOrAddTray;
    actions.showAppStartup = m_hooks.loadAppStartup;
    actions.unloadAppStartup = m_hooks.unloadAppStartup;
    if (const AppWindow* cover = m_ctx.windows.windowFor<CoverWindow>()) {
        const double twipsPerPixel = WindowPlacement::twipsPerPixel(cover);
        actions.coverTwips = QPoint(static_cast<int>(std::lround(cover->x() * twipsPerPixel)),
                                    static_cast<int>(std::lround(cover->y() * twipsPerPixel)));
    }
    return actions;
}

void OptionsDialog::closeDialog()
{
    // Only the instance registered in the window holder is unloaded; any other instance is just
    // hidden.
    if (m_ctx.windows.get<OptionsDialog>() == this)
        m_ctx.windows.unload<OptionsDialog>();
    else
        hide();
}

void OptionsDialog::closeEvent(QCloseEvent* event)
{
    // The close is accepted, and closeDialog keeps the window holder in step with it.
    event->accept();
    closeDialog();
}

void OptionsDialog::showEvent(QShowEvent* event)
{
    AppWindow::showEvent(event);
    // The dialog is centred only on its first show; later shows keep the place where the user left
    // it.
    if (m_placed)
        return;
    m_placed = true;
    move(WindowPlacement::placeCentred(WindowPlacement::workArea(this), frameGeometry().size()));
}

QString OptionsDialog::programFile(const QString& name) const
{
    return Schema::programFile(m_ctx.platform.programFolder, name);
}
