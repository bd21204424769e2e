/*
 * Drives the options dialog through its named child controls on a fake platform, then checks what
 * the controls show and what reaches the settings store. Options builds the dialog through the
 * window registry with a fresh FakeChoosers and counting hooks. shown() reduces any control to one
 * line of text that can be compared. A test usually seeds the store, opens the dialog, clicks or
 * types, and presses OK, Apply or Cancel. It then reads either the live store or a reopened one,
 * to tell what was only kept in memory from what was written to the file.
 */
#include "FakeChoosers.h"
#include "FakePorts.h"
#include "TestRegistry.h"

#include "options/ColorSwatch.h"
#include "options/FileFilter.h"
#include "options/OptionsDialog.h"
#include "options/SettingsFileCheck.h"
#include "options/TabStrip.h"
#include "options/WebSourceList.h"
#include "settings/Schema.h"
#include "app/AppStartup.h"
#include "app/WindowRegistry.h"
#include "desktop/CaseWindow.h"
#include "desktop/CoverWindow.h"
#include "app/WindowReload.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

const QString kForm = OptionsDialog::kFormName;

// The options dialog as the holder makes it, on fakes; its hooks count what they are asked.
struct Options {
    // Registers a factory rather than a dialog, so every load through the registry builds a new
    // dialog with its own FakeChoosers. choosers points at the fake of the latest dialog, which
    // owns it. The five hooks, in order: call reload, count a tray refresh, check that the test
    // settings file can be written, load the startup window, unload it.
    Options()
    {
        t.windows.registerWindow<OptionsDialog>([this](AppContext& c) {
            choosers = new FakeChoosers;
            auto* made = new OptionsDialog(c, std::unique_ptr<IChoosers>(choosers));
            // The first hook looks up the reload member when it fires, not when it is set, so a
            // test that replaces reload after construction changes what OK and Apply do.
            made->setHooks({[this] { reload(); }, [this] { ++trayRefreshes; },
                            [this] { return SettingsFileCheck::canWrite(t.settingsFile()); },
                            [this] { t.windows.load<AppStartup>(); }, [this] { t.windows.unload<AppStartup>(); }});
            return made;
        });
    }

    // Loading through the registry runs the factory above; the dialog is then shown so that
    // visibility checks and clicks act on a live window.
    OptionsDialog* open()
    {
        AppWindow* form = t.windows.loadWindow<OptionsDialog>();
        form->show();
        return qobject_cast<OptionsDialog*>(form);
    }
    OptionsDialog* dialog() const { return t.windows.get<OptionsDialog>(); }
    // A misspelt or missing name stops the whole run with that name, instead of handing a null
    // pointer to the test.
    template <class W = QWidget> W* control(const QString& name) const
    {
        W* found = dialog()->findChild<W*>(name);
        if (found == nullptr)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    void click(const QString& name) const { control<QAbstractButton>(name)->click(); }
    // Reads the live store, so it sees what the dialog wrote even when the file has not been
    // reopened.
    QString stored(const Schema::Value& value) const { return Schema::raw(*t.store, value); }

    TestPlatform t;
    FakeChoosers* choosers = nullptr;
    // Counts by default; reloadShowsTheNewCaseSizeAtOnce swaps in a real window reload.
    std::function<void()> reload = [this] { ++reloads; };
    int reloads = 0;
    int trayRefreshes = 0;
};

// What a control shows, in one line: on/off for boxes, the text (or "proposed" and the greyed proposal in an
// empty box), the colour number, a sample's font.
QString shown(const QWidget* widget)
{
    // Branches are tried in order and the first matching type wins. Any button, push buttons
    // included, reports its checked state. A label reports its text unless its name ends in
    // "Sample"; then it reports family, point size, " bold", " italic" and text colour. An 8-point
    // bold font coloured #c0c0c0 thus gives "<family> 8 bold #c0c0c0".
    QString state;
    // Each row becomes its text plus " on" or " off" from its tick, joined by commas in list
    // order.
    if (const auto* sources = qobject_cast<const QListWidget*>(widget)) {
        QStringList items;
        for (int row = 0; row < sources->count(); ++row)
            items << sources->item(row)->text() + (sources->item(row)->checkState() == Qt::Checked ? " on" : " off");
        state = items.join(',');
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        state = button->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
    else if (const auto* box = qobject_cast<const QLineEdit*>(widget))
        state = box->text().isEmpty() && !box->placeholderText().isEmpty() ? "proposed " + box->placeholderText()
                                                                           : box->text();
    else if (const auto* list = qobject_cast<const QComboBox*>(widget))
        state = list->currentText();
    else if (const auto* swatch = qobject_cast<const ColorSwatch*>(widget))
        state = QString::number(swatch->color());
    else if (const auto* text = qobject_cast<const QLabel*>(widget); text && !text->objectName().endsWith("Sample"))
        state = text->text();
    else if (const auto* label = qobject_cast<const QLabel*>(widget))
        state = QStringLiteral("%1 %2%3%4 %5")
                    .arg(label->font().family())
                    .arg(label->font().pointSizeF())
                    .arg(label->font().bold() ? " bold" : "")
                    .arg(label->font().italic() ? " italic" : "")
                    .arg(label->palette().color(QPalette::WindowText).name());
    // A disabled control keeps its state and gains " disabled", so "off disabled" means unticked
    // and greyed out.
    return widget->isEnabled() ? state : state + QStringLiteral(" disabled");
}

}  // namespace

// Each test builds its own Options, so dialogs, hooks and counters are not shared between tests.
class OptionsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void firstStart_data();
    void firstStart();
    void trayBoxRulesTheBalloonBox();
    void ctrlAndShiftExcludeEachOther();
    void intervalTyping_data();
    void intervalTyping();
    void tabsShowTheirPages();
    void applyThenCancelKeepsTheAppliedValues();
    void unwritableSettingsFileIsReported();
    void colorChoiceWarnsAndKeepsTheColor();
    void fontChoiceInWholePoints();
    void fileChoiceFillsTheBox();
    void proposedPlayerStoredOnlyWhenTaken_data();
    void proposedPlayerStoredOnlyWhenTaken();
    void playerPageNamesThePlayerFollowed_data();
    void playerPageNamesThePlayerFollowed();
    void defaultButtons();
    void viewLogAndHelp();
    void reloadShowsTheNewCaseSizeAtOnce();
    void coverFallbackBoxes();
    void webSourcesOrderAndTicks();
};

// Each row is written as control=expected, and the whole row text also names the test case.
void OptionsDialogTest::firstStart_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>(
        "expected");  // {pf}: the program folder, {bin}: the folder on PATH, {version}: the build's
    const QStringList rows{"Tray=on",
                           "Balloon=off",
                           "Tooltips=off",
                           "AlwaysOnTop=off",
                           "Magnetic=off",
                           "HotKey1:Ctrl=on",
                           "HotKey1:Shift=off",
                           "HotKey2=F11",
                           "ToggleTop=off",
                           "CaseSkin={pf}/Case.png",
                           "CaseSize:1=on",
                           "CaseSize:0.6=off",
                           "Scan:Any=on",
                           "Scan:Pattern=off",
                           "Resize:Stretch=on",
                           "AltCover=",
                           "NoCover={pf}/NoCover.gif",
                           "EmbeddedCover=on",
                           "PlayerCover=on",
                           "Download=off",
                           "Searching=off",
                           "SearchingImage={pf}/searching.gif",
                           "Prompt=off",
                           "Log=off",
                           "WebSources=MusicBrainz on,Deezer on,iTunes off,Item search off",
                           "titleSample=Arial 8 bold #c0c0c0",
                           "artistSample=Arial 7 bold #ffffff",
                           "TitleColor=12632256",
                           "ArtistColor=16777215",
                           "ShadowColor=4194368",
                           "ShadowColorArt=4194368",
                           "TextShadow=on",
                           "Center=on",
                           "Wrap=off",
                           "Interval=6",
                           "ShowBack=on",
                           "Background={pf}/aero.png",
                           "Offset=0",
                           "FadeOut=off",
                           "Hide=off",
                           "WinampPath=proposed {bin}/vlc",
                           "Start=off",
                           "End=off",
                           "version={version}"};
    // section(1) keeps everything after the first '=', so "AltCover=" expects an empty box.
    for (const QString& row : rows)
        QTest::newRow(qPrintable(row)) << row.section('=', 0, 0) << row.section('=', 1);
}

void OptionsDialogTest::firstStart()
{
    QFETCH(QString, control);
    QFETCH(QString, expected);
    // An empty file named vlc, readable and executable by its owner, sits in a temporary folder
    // that is the only PATH entry while the dialog opens; it is the player expected as the greyed
    // proposal in the empty WinampPath box.
    QTemporaryDir bin;
    QFile player(bin.filePath(QStringLiteral("vlc")));
    QVERIFY(player.open(QIODevice::WriteOnly));
    player.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()));
    Options o;
    o.open();
    // PATH is put back right after opening, yet the proposal still names the temporary folder, so
    // it must be found during the open.
    qputenv("PATH", path);
#ifdef Q_OS_WIN
    // Only the classic player's key proposes a player here: nothing is looked for on PATH.
    if (control == QLatin1String("WinampPath"))
        expected.clear();
#endif
    // Placeholders are filled only here, once the program folder and the temporary folder are
    // known.
    expected.replace(QLatin1String("{pf}"), o.t.programFolder()).replace(QLatin1String("{bin}"), bin.path());
    expected.replace(QLatin1String("{version}"), QStringLiteral("Orvella %1.%2.%3")
                                                     .arg(ORVELLA_VERSION_MAJOR)
                                                     .arg(ORVELLA_VERSION_MINOR)
                                                     .arg(ORVELLA_VERSION_PATCH));
    QCOMPARE(shown(o.control(control)), expected);
}

void OptionsDialogTest::trayBoxRulesTheBalloonBox()
{
    Options o;
    // Seeds the tray box off and the balloon box on.
    o.t.store->setString(Schema::kSettingsKey, QStringLiteral("Tray"), QStringLiteral("0"));
    o.t.store->setString(Schema::kSettingsKey, QStringLiteral("Balloon"), QStringLiteral("1"));
    o.open();
    // While the tray box is off, the balloon box shows unticked and greyed even though 1 is stored
    // for it.
    QCOMPARE(shown(o.control(QStringLiteral("Balloon"))), QStringLiteral("off disabled"));
    o.click(QStringLiteral("Tray"));
    QCOMPARE(shown(o.control(QStringLiteral("Balloon"))), QStringLiteral("off"));
    o.click(QStringLiteral("Balloon"));
    // Unticking the tray box clears the balloon tick made in between, so OK stores 0 for both.
    o.click(QStringLiteral("Tray"));
    QCOMPARE(shown(o.control(QStringLiteral("Balloon"))), QStringLiteral("off disabled"));
    o.click(QStringLiteral("ok"));
    QCOMPARE(o.stored(Schema::Tray), QStringLiteral("0"));
    QCOMPARE(o.stored(Schema::Balloon), QStringLiteral("0"));
}

void OptionsDialogTest::ctrlAndShiftExcludeEachOther()
{
    Options o;
    o.open();
    const QString ctrl = QStringLiteral("HotKey1:Ctrl");
    const QString shift = QStringLiteral("HotKey1:Shift");
    const auto both = [&] { return shown(o.control(ctrl)) + '/' + shown(o.control(shift)); };
    // Exactly one of the two modifier boxes is ticked after each click: clicking the ticked box
    // unticks it and ticks the other.
    o.click(shift);
    QCOMPARE(both(), QStringLiteral("off/on"));
    o.click(shift);
    QCOMPARE(both(), QStringLiteral("on/off"));
    o.click(ctrl);
    QCOMPARE(both(), QStringLiteral("off/on"));
    o.control<QComboBox>(QStringLiteral("HotKey2"))->setCurrentText(QStringLiteral("F3"));
    o.click(QStringLiteral("ok"));
    // Only the ticked modifier's name is stored for the first key, and the list's text for the
    // second.
    QCOMPARE(o.stored(Schema::HotKey1), QStringLiteral("Shift"));
    QCOMPARE(o.stored(Schema::HotKey2), QStringLiteral("F3"));
}

void OptionsDialogTest::intervalTyping_data()
{
    QTest::addColumn<QString>("keys");  // typed over the selected text; \b deletes
    QTest::addColumn<QString>("expected");
    QTest::newRow("a7b") << "a7b"
                         << "7";
    QTest::newRow("075") << "075"
                         << "60";
    QTest::newRow("0") << "0"
                       << "1";
    // Deleting every digit brings back the 6 the box started with, not an empty box.
    QTest::newRow("every digit deleted") << "\b"
                                         << "6";
    QTest::newRow("a letter between digits") << "2x5"
                                             << "25";
}

void OptionsDialogTest::intervalTyping()
{
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    Options o;
    o.open();
    auto* box = o.control<QLineEdit>(QStringLiteral("Interval"));
    box->setFocus();
    box->selectAll();
    // After every single key the box must hold a number from 1 to 60. So "075" never passes
    // through an out-of-range value and ends at 60, the top, while "0" alone ends at 1, the
    // bottom, and letters are dropped.
    for (const QChar key : keys) {
        QTest::keyClick(box, key.toLatin1());
        const int number = box->text().toInt();
        QVERIFY2(number >= 1 && number <= 60, qPrintable(box->text()));
    }
    QCOMPARE(box->text(), expected);
    // Rewriting the text from code goes through the same filtering as typing.
    box->setText(QStringLiteral("x") + expected);  // a paste or any rewrite obeys the same rule
    QCOMPARE(box->text(), expected);
}

void OptionsDialogTest::tabsShowTheirPages()
{
    Options o;
    o.open();
    auto* tabs = o.control<TabStrip>(QStringLiteral("tabs"));
    const auto visiblePage = [&] {
        QStringList visible;
        for (const char* page : {"general", "case", "cover", "download", "font", "notifier", "player", "about"})
            if (o.control(QLatin1String(page))->isVisible())
                visible << QLatin1String(page);
        return visible.join(',');
    };
    QCOMPARE(visiblePage(), QStringLiteral("general"));
    // The clicks hit fixed pixel points on the strip: x=150 lands on the cover tab and x=30 on the
    // general tab, so the result depends on the strip's tab widths.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, QPoint(150, 10));
    QCOMPARE(visiblePage(), QStringLiteral("cover"));
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    QTest::keyClick(tabs, Qt::Key_Left);  // reports tab 0: no page changes
    QCOMPARE(visiblePage(), QStringLiteral("general"));
    // Tab 8 is selected directly; pressing Right from there still shows the about page, the last
    // of the eight pages listed above.
    tabs->setSelectedTab(8);
    QTest::keyClick(tabs, Qt::Key_Right);
    QCOMPARE(visiblePage(), QStringLiteral("about"));
}

void OptionsDialogTest::applyThenCancelKeepsTheAppliedValues()
{
    Options o;
    o.open();
    o.click(QStringLiteral("CaseSize:0.8"));
    o.click(QStringLiteral("apply"));
    QCOMPARE(o.stored(Schema::CaseSize), QStringLiteral("0.8"));
    // Apply stores and reloads once but leaves the dialog loaded.
    QCOMPARE(o.reloads, 1);
    QVERIFY(o.t.windows.isLoaded<OptionsDialog>());
    o.click(QStringLiteral("CaseSize:0.6"));
    // Cancel unloads the dialog without storing the 0.6 chosen after Apply.
    o.click(QStringLiteral("cancel"));
    QVERIFY(!o.t.windows.isLoaded<OptionsDialog>());
    QCOMPARE(o.stored(Schema::CaseSize), QStringLiteral("0.8"));
    o.open();
    // The reopened dialog reads the applied 0.8 back from the store.
    QCOMPARE(shown(o.control(QStringLiteral("CaseSize:0.8"))), QStringLiteral("on"));
    o.click(QStringLiteral("apply"));
    o.click(QStringLiteral("ok"));
    QVERIFY(!o.t.windows.isLoaded<OptionsDialog>());
    // The second Apply and the OK each reload (1 + 2 = 3), so OK reloads even when Apply has
    // already saved the same values.
    QCOMPARE(o.reloads, 3);
    // The reopened store shows that 0.8 reached the file, not only the live store.
    QCOMPARE(o.t.reopenStore()->getString(Schema::kSettingsKey, QStringLiteral("CaseSize")).value_or(""), "0.8");
}

void OptionsDialogTest::unwritableSettingsFileIsReported()
{
    Options o;
    // The settings folder's place is taken by a file: not even root can write the settings there.
    QFile blocker(o.t.dir.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    const QString file = o.t.dir.filePath(QStringLiteral("blocker/Orvella.ini"));
    IniSettingsStore store(file);
    Platform platform{store, o.t.messages, o.t.shell, o.t.player, o.t.programFolder()};
    AppContext context{platform, o.t.state, o.t.windows};
    // The dialog is built by hand on a platform whose store points below the blocker. This skips
    // the registry factory and the Options hooks, and onLoad is called directly because nothing
    // else loads it.
    OptionsDialog dialog(context, std::make_unique<FakeChoosers>());
    int reloads = 0;
    // Only the reload and write-check hooks are given, and the write check fails because blocker
    // is a file.
    dialog.setHooks({[&] { ++reloads; }, {}, [&] { return SettingsFileCheck::canWrite(file); }, {}, {}});
    dialog.onLoad();
    dialog.show();
    dialog.findChild<QPushButton*>(QStringLiteral("ok"))->click();
    // A failed write check keeps the dialog open, skips the reload and shows one message naming
    // the cmdOk_Click handler. It also writes a line quoting the form and handler names to
    // ErrorLog.txt in the test folder.
    QVERIFY(dialog.isVisible());
    QCOMPARE(reloads, 0);
    QCOMPARE(o.t.messages.shown.size(), size_t(1));
    QVERIFY(o.t.messages.shown.front().text.contains(QLatin1String("cmdOk_Click")));
    QFile log(o.t.dir.filePath(QStringLiteral("ErrorLog.txt")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("\"frmOptions\",\"cmdOk_Click\""));
    // Nothing was saved to the unwritable store.
    QVERIFY(!store.getString(Schema::kSettingsKey, QStringLiteral("CaseSize")).has_value());
}

void OptionsDialogTest::colorChoiceWarnsAndKeepsTheColor()
{
    Options o;
    // Seeds the notifier Offset with the same number the fake chooser will return; the test then
    // expects exactly one warning about the chosen font colour.
    o.t.store->setString(Schema::kNotifierKey, QStringLiteral("Offset"), QString::number(0x123456));
    o.open();
    // Queues one answer, so only the first colour click gets a colour and the next is cancelled.
    o.choosers->colors = {0x123456};
    emit o.control<ColorSwatch>(QStringLiteral("TitleColor"))->clicked();
    QCOMPARE(o.choosers->placements.back().mode, 4);
    QCOMPARE(o.choosers->placements.back().distance, 30);
    // The chooser is offered the current title colour, the one firstStart shows for TitleColor,
    // with mode 1.
    QCOMPARE(o.choosers->colorRequests.back(), (std::pair<qint64, int>(12632256, 1)));
    QCOMPARE(o.choosers->lastCustomColors[0], qint64(0x0F0F0F));
    QCOMPARE(o.choosers->lastCustomColors[15], qint64(0xF0F0F0));
    QCOMPARE(o.t.messages.shown.size(), size_t(1));
    QVERIFY(o.t.messages.shown.front().text.startsWith(QLatin1String("The font color you've selected")));
    QCOMPARE(o.t.messages.shown.front().title, QStringLiteral("Orvella"));
    // The chosen 0x123456 appears on the sample as #563412: the stored number lists its bytes in
    // the opposite order to the colour name.
    QCOMPARE(shown(o.control(QStringLiteral("titleSample"))), QStringLiteral("Arial 8 bold #563412"));
    // The script is now empty, so the fake returns kCancelled; the artist colour stays at 16777215
    // and no second warning is shown.
    emit o.control<ColorSwatch>(QStringLiteral("ArtistColor"))->clicked();  // cancelled
    QCOMPARE(shown(o.control(QStringLiteral("ArtistColor"))), QStringLiteral("16777215"));
    QCOMPARE(o.t.messages.shown.size(), size_t(1));
    o.click(QStringLiteral("ok"));
    // The warning does not stop the chosen colour from being stored on OK.
    QCOMPARE(o.stored(Schema::TitleColor), QString::number(0x123456));
}

void OptionsDialogTest::fontChoiceInWholePoints()
{
    Options o;
    o.open();
    ChooserFont picked;
    picked.face = QStringLiteral("DejaVu Sans");
    picked.size = 10.5;
    picked.italic = true;
    // Only the title font click gets this answer; the artist click that follows finds the script
    // empty.
    o.choosers->fonts = {picked};
    o.click(QStringLiteral("titleFont"));
    QCOMPARE(o.choosers->fontRequests.back().second, 65602);
    // The chooser is offered the current title font, not the one queued as the answer.
    QCOMPARE(o.choosers->fontRequests.back().first.face, QStringLiteral("Arial"));
    // The half point is dropped: 10.5 shows as 10, and italic replaces bold because the picked
    // font has no bold.
    QCOMPARE(shown(o.control(QStringLiteral("titleSample"))), QStringLiteral("DejaVu Sans 10 italic #c0c0c0"));
    o.click(QStringLiteral("artistFont"));  // cancelled
    QCOMPARE(shown(o.control(QStringLiteral("artistSample"))), QStringLiteral("Arial 7 bold #ffffff"));
    o.click(QStringLiteral("ok"));
    // Bold and italic are joined without a space, so "01" reads bold 0 and italic 1.
    QCOMPARE(o.stored(Schema::TitleFont) + ' ' + o.stored(Schema::TitleFontSize) + ' ' + o.stored(Schema::TitleBold) +
                 o.stored(Schema::TitleItalic),
             QStringLiteral("DejaVu Sans 10 01"));
}

void OptionsDialogTest::fileChoiceFillsTheBox()
{
    Options o;
    o.open();
    o.choosers->files = {QStringLiteral("/pictures/skin.png")};
    // One queued path is taken as the chosen skin and put into the CaseSkin box.
    o.click(QStringLiteral("skinOpen"));
    QCOMPARE(shown(o.control(QStringLiteral("CaseSkin"))), QStringLiteral("/pictures/skin.png"));
    const OpenFileRequest& asked = o.choosers->fileRequests.back();
    QCOMPARE(asked.title, QStringLiteral("Open PNG Image"));
    // The skin request starts in the program folder with no file named and a single PNG filter
    // selected as filter 1.
    QCOMPARE(asked.initialFolder, o.t.programFolder());
    QCOMPARE(asked.initialFile, QString());
    QCOMPARE(FileFilter::toQt(asked.filter), QStringList{QStringLiteral("PNG image (*.png)")});
    QCOMPARE(asked.filterIndex, 1);
    QCOMPARE(asked.defaultExtension, QStringLiteral(".txt"));
    // With the script empty, the fake answers with the request's initial file, and the box must
    // keep its text.
    o.click(QStringLiteral("playerFind"));  // cancelled: the box keeps its text
#ifdef Q_OS_WIN
    const QString programs = QStringLiteral("Winamp (*.exe)");
    const QString title = QStringLiteral("Open Winamp");
#else
    const QString programs = QStringLiteral("Player (*)");  // programs carry no extension
    const QString title = QStringLiteral("Open the player");
#endif
    QCOMPARE(FileFilter::toQt(o.choosers->fileRequests.back().filter), QStringList{programs});
    QCOMPARE(o.choosers->fileRequests.back().title, title);
    // A typed path survives a second cancelled Find unchanged.
    o.control<QLineEdit>(QStringLiteral("WinampPath"))->setText(QStringLiteral("/usr/bin/mpv"));
    o.click(QStringLiteral("playerFind"));
    QCOMPARE(shown(o.control(QStringLiteral("WinampPath"))), QStringLiteral("/usr/bin/mpv"));
}

void OptionsDialogTest::proposedPlayerStoredOnlyWhenTaken_data()
{
    QTest::addColumn<QString>("steps");  // the controls clicked before OK; "type": the proposal typed; "find": chosen
    QTest::addColumn<bool>("taken");
    QTest::newRow("OK alone") << "" << false;
    QTest::newRow("Apply, then OK") << "apply" << false;
    QTest::newRow("proposal typed") << "type" << true;
    QTest::newRow("proposal chosen with Find") << "find" << true;
    QTest::newRow("Find cancelled") << "playerFind" << false;
    QTest::newRow("the player to be started") << "Start" << true;
    // Ticking and then unticking Start leaves nothing changed, so the proposal is not stored.
    QTest::newRow("ticked and unticked") << "Start Start" << false;
}

// The proposed player shows greyed in the empty box: an OK that changes nothing else stores no player, which
// Orvella would follow before any other.
void OptionsDialogTest::proposedPlayerStoredOnlyWhenTaken()
{
    QFETCH(QString, steps);
    QFETCH(bool, taken);
    Options o;
    // Seeds the classic player's key under an empty value name; the dialog's proposal must start
    // with that path while the box itself stays empty.
    o.t.store->setString(Schema::kWinampKey, QString(), QStringLiteral("/opt/Winamp"));
    o.open();
    auto* box = o.control<QLineEdit>(QStringLiteral("WinampPath"));
    const QString proposal = box->placeholderText();
    QVERIFY(proposal.startsWith(QLatin1String("/opt/Winamp")));
    QCOMPARE(box->text(), QString());
    if (steps == QLatin1String("type")) {
        box->setFocus();
        // Typing the whole proposal makes it the box's own text rather than a greyed hint.
        QTest::keyClicks(box, proposal);
    } else if (steps == QLatin1String("find")) {
        o.choosers->files = {proposal};
        o.click(QStringLiteral("playerFind"));
    } else {
        // Any other steps are control names clicked in order, split on spaces.
        for (const QString& step : steps.split(' ', Qt::SkipEmptyParts))
            o.click(step);
    }
    o.click(QStringLiteral("ok"));
    QVERIFY(!o.t.windows.isLoaded<OptionsDialog>());
    // Reads a reopened store, so only what OK wrote to the file counts; "(none)" stands for a
    // missing key.
    const std::optional<QString> stored = o.t.reopenStore()->getString(Schema::kSettingsKey, "WinampPath");
    QCOMPARE(stored.value_or(QStringLiteral("(none)")), taken ? proposal : QStringLiteral("(none)"));
}

void OptionsDialogTest::playerPageNamesThePlayerFollowed_data()
{
    QTest::addColumn<QString>("control");  // "tab": the page's tab
    QTest::addColumn<QString>("windows");
    QTest::addColumn<QString>("elsewhere");
    QTest::newRow("tab") << "tab"
                         << "Winamp"
                         << "Player";
    QTest::newRow("Start") << "Start"
                           << "Start Winamp"
                           << "Start the player";
    QTest::newRow("EndWinamp") << "EndWinamp"
                               << "End Winamp when exit"
                               << "End the player when exit";
    QTest::newRow("End") << "End"
                         << "Exit when Winamp is ended"
                         << "Exit when the player is ended";
}

// Windows' Orvella follows the classic player and names it; elsewhere the user runs another player.
void OptionsDialogTest::playerPageNamesThePlayerFollowed()
{
    QFETCH(QString, control);
    QFETCH(QString, windows);
    QFETCH(QString, elsewhere);
#ifdef Q_OS_WIN
    const QString expected = windows;
#else
    const QString expected = elsewhere;
#endif
    Options o;
    o.open();
    // Tab 7 is the player page's tab, whose caption is read from the strip instead of from a
    // button.
    const QString shownText = control == QLatin1String("tab") ? o.dialog()->controls().tabs->caption(7)
                                                              : o.control<QAbstractButton>(control)->text();
    QCOMPARE(shownText, expected);
}

void OptionsDialogTest::defaultButtons()
{
    Options o;
    // Seeds values that differ from the defaults shown in firstStart, and empties the three path
    // boxes below, so each default button has something to restore.
    o.t.store->setString(Schema::kNotifierKey, QStringLiteral("Offset"), QStringLiteral("255"));
    o.t.store->setString(Schema::kFontKey, QStringLiteral("Center"), QStringLiteral("0"));
    o.t.store->setString(Schema::kFontKey, QStringLiteral("ShadowColor"), QStringLiteral("7"));
    o.t.store->setString(Schema::kFontKey, QStringLiteral("TitleItalic"), QStringLiteral("1"));
    o.open();
    for (const char* box : {"CaseSkin", "NoCover", "Background"})
        o.control<QLineEdit>(QLatin1String(box))->clear();
    for (const char* button : {"skinDefault", "noCoverDefault", "backgroundDefault", "fontDefaults"})
        o.click(QLatin1String(button));
    const QString pf = o.t.programFolder();
    QCOMPARE(shown(o.control(QStringLiteral("CaseSkin"))), pf + "/Case.png");
    QCOMPARE(shown(o.control(QStringLiteral("NoCover"))), pf + "/NoCover.gif");
    QCOMPARE(shown(o.control(QStringLiteral("Background"))), pf + "/aero.png");
    QCOMPARE(shown(o.control(QStringLiteral("Offset"))), QStringLiteral("0"));
    QCOMPARE(shown(o.control(QStringLiteral("Center"))), QStringLiteral("on"));
    QCOMPARE(shown(o.control(QStringLiteral("ShadowColor"))), QStringLiteral("4194368"));
    // Italic stays as stored after fontDefaults, while face, size, bold and colour match the
    // first-start sample.
    QCOMPARE(shown(o.control(QStringLiteral("titleSample"))), QStringLiteral("Arial 8 bold italic #c0c0c0"));
    QCOMPARE(o.stored(Schema::Center), QStringLiteral("0"));  // nothing is saved before OK
}

void OptionsDialogTest::viewLogAndHelp()
{
    Options o;
    o.open();
    o.click(QStringLiteral("help"));  // no readme: nothing at all
    o.click(QStringLiteral("viewLog"));
    // Without a log file nothing is opened, one message says so, and the dialog stays loaded.
    QVERIFY(o.t.shell.opened.isEmpty());
    QCOMPARE(o.t.messages.shown.size(), size_t(1));
    QCOMPARE(o.t.messages.shown.front().text, QStringLiteral("No log file was created so far."));
    QVERIFY(o.t.windows.isLoaded<OptionsDialog>());
    // Empty files are enough for both buttons to find something to open.
    for (const char* name : {"Readme.txt", "ORV-Log.txt"}) {
        QFile file(o.t.dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    o.click(QStringLiteral("help"));
    QVERIFY(o.t.windows.isLoaded<OptionsDialog>());
    o.click(QStringLiteral("viewLog"));
    // Help opens the readme and keeps the dialog; View log opens the log and then unloads the
    // dialog, in that order in the shell record.
    QCOMPARE(o.t.shell.opened, (QStringList{o.t.dir.filePath("Readme.txt"), o.t.dir.filePath("ORV-Log.txt")}));
    QVERIFY(!o.t.windows.isLoaded<OptionsDialog>());
}

void OptionsDialogTest::reloadShowsTheNewCaseSizeAtOnce()
{
    Options o;
    // Registers the app's windows, so the case and cover windows can be loaded alongside the
    // dialog.
    registerWindows(o.t.windows);
    // Replaces the counting reload with the real window reload, so OK rebuilds the loaded windows.
    o.reload = [&o] { WindowReload::reloadWindows(o.t.context); };
    // Loading the cover window must also bring up a case window, as the check below needs.
    o.t.windows.load<CoverWindow>();
    QWidget* before = o.t.windows.windowFor<CaseWindow>();
    QVERIFY(before != nullptr);
    const int width = before->width();
    o.open();
    o.click(QStringLiteral("CaseSize:0.8"));
    o.click(QStringLiteral("ok"));
    QWidget* after = o.t.windows.windowFor<CaseWindow>();
    // A different widget shows that the case window was rebuilt, not resized in place.
    QVERIFY(after != nullptr && after != before);
    QCOMPARE(o.t.state.caseFactor, 0.8);
    // Allows one pixel of rounding: a case 300 pixels wide must come back between 239 and 241.
    QVERIFY2(qAbs(after->width() - width * 0.8) <= 1, qPrintable(QString::number(after->width())));
    // A window position has been stored by the time the reload finished.
    QVERIFY(!o.stored(Schema::Top).isEmpty());
}

void OptionsDialogTest::coverFallbackBoxes()
{
    Options o;
    // Seeds the embedded-cover box off; the player-cover box keeps its default, on.
    o.t.store->setString(Schema::kSettingsKey, QStringLiteral("EmbeddedCover"), QStringLiteral("0"));
    o.open();
    const auto box = [&](const char* name) { return o.control<QCheckBox>(QLatin1String(name)); };
    QCOMPARE(box("EmbeddedCover")->text(), QStringLiteral("Cover inside the song file"));
    QCOMPARE(box("PlayerCover")->text(), QStringLiteral("Cover from the player"));
    for (const char* name : {"EmbeddedCover", "PlayerCover"})
        QVERIFY(o.control(QStringLiteral("cover"))->isAncestorOf(box(name)));
    QCOMPARE(shown(box("EmbeddedCover")) + '/' + shown(box("PlayerCover")), QStringLiteral("off/on"));
    o.click(QStringLiteral("EmbeddedCover"));
    o.click(QStringLiteral("PlayerCover"));
    // Each click flips its box, so the reopened store holds 1 for the embedded cover and 0 for the
    // player cover.
    o.click(QStringLiteral("ok"));
    const auto reopened = o.t.reopenStore();
    QCOMPARE(Schema::raw(*reopened, Schema::EmbeddedCover), QStringLiteral("1"));
    QCOMPARE(Schema::raw(*reopened, Schema::PlayerCover), QStringLiteral("0"));
}

void OptionsDialogTest::webSourcesOrderAndTicks()
{
    Options o;
    // Two known sources around an unknown name.
    o.t.store->setString(Schema::kSettingsKey, QStringLiteral("WebSources"), QStringLiteral("Deezer,Bogus,ItemSearch"));
    o.open();
    auto* list = o.control<QListWidget>(QStringLiteral("WebSources"));
    QVERIFY(o.control(QStringLiteral("download"))->isAncestorOf(list));
    const auto state = [&] {
        return shown(list) + " | " + shown(o.control(QStringLiteral("webSourceUp"))) + '/' +
               shown(o.control(QStringLiteral("webSourceDown")));
    };
    // The unknown name is dropped. The stored sources come first, ticked and in stored order, and
    // the rest follow unticked. With no current row, both move buttons are disabled.
    QCOMPARE(state(),
             QStringLiteral("Deezer on,Item search on,MusicBrainz off,iTunes off | off disabled/off disabled"));
    list->setCurrentRow(1);
    o.click(QStringLiteral("webSourceUp"));
    // Moving row 1 up to row 0 disables Up for that row.
    QCOMPARE(state(), QStringLiteral("Item search on,Deezer on,MusicBrainz off,iTunes off | off disabled/off"));
    list->item(1)->setCheckState(Qt::Unchecked);
    list->item(3)->setCheckState(Qt::Checked);
    list->setCurrentRow(3);
    // Ticks change without moving rows; with the last row current, Down is disabled.
    QCOMPARE(state(), QStringLiteral("Item search on,Deezer off,MusicBrainz off,iTunes on | off/off disabled"));
    // Trace from row 3: Up moves it to row 2, Up to row 1, Down back to row 2, Up to row 1 again,
    // where neither button is disabled.
    o.click(QStringLiteral("webSourceUp"));
    o.click(QStringLiteral("webSourceUp"));
    o.click(QStringLiteral("webSourceDown"));
    o.click(QStringLiteral("webSourceUp"));
    QCOMPARE(state(), QStringLiteral("Item search on,iTunes on,Deezer off,MusicBrainz off | off/off"));
    o.click(QStringLiteral("ok"));
    // Only ticked sources are saved, in list order and under their stored names, and the parsed
    // settings agree.
    const auto reopened = o.t.reopenStore();
    QCOMPARE(reopened->getString(Schema::kSettingsKey, QStringLiteral("WebSources")).value_or(""),
             QStringLiteral("ItemSearch,ITunes"));
    QCOMPARE(CoverSourceSettings::fromStore(*reopened).order,
             (QList<CoverSource>{CoverSource::ItemSearch, CoverSource::ITunes}));
    o.open();
    // On reopening, the ticked sources keep the saved order, and the unticked ones follow in a
    // different order than before the save.
    QCOMPARE(shown(o.control(QStringLiteral("WebSources"))),
             QStringLiteral("Item search on,iTunes on,MusicBrainz off,Deezer off"));
}

ORVELLA_TEST(OptionsDialogTest)
#include "OptionsDialogTest.moc"
