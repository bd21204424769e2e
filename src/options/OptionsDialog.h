#pragma once

#include "options/OptionsControls.h"
#include "options/OptionsRules.h"
#include "options/OptionsValues.h"
#include "windows/AppWindow.h"

#include <array>
#include <functional>
#include <memory>

class IChoosers;
class QLineEdit;
struct OptionsSaveActions;

// The options dialog: every setting on eight pages, saved by OK or Apply, after which the desktop windows
// are reloaded so each change shows at once. Modeless, one instance (the form holder's "OptionsDialog").
class OptionsDialog : public AppWindow {
    Q_OBJECT
public:
    // What the dialog asks of whoever opens it; unset hooks do nothing.
    struct Hooks {
        std::function<void()> reloadWindows;     // unloads the desktop windows and loads the cover afresh
        std::function<void()> removeOrAddTray;   // takes the tray icon down and puts it up again
        std::function<bool()> settingsWritable;  // false stops a save before anything is written
        std::function<void()> loadAppStartup;    // the hidden main window comes (tray icon wanted) …
        std::function<void()> unloadAppStartup;  // … or goes (no tray icon, the cover keeps the program)
    };

    inline static const QString kFormName = QStringLiteral("frmOptions");

    // Without choosers the dialog uses Qt's own.
    explicit OptionsDialog(AppContext& context, std::unique_ptr<IChoosers> choosers = nullptr);
    ~OptionsDialog() override;

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    const OptionsControls& controls() const { return m_controls; }
    const OptionsValues& values() const { return m_values; }

    void onLoad() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct FileChoice;

    void connectControls();
    void showPage(int oldTab, int newTab);
    void applyTrayRule();
    void applyHotkeyRule(bool ctrlClicked);
    void fixInterval(const QString& text);
    void chooseColor(OptionsRules::Swatch swatch);
    void chooseFont(bool title);
    void chooseFile(QLineEdit* box, const FileChoice& choice);
    void resetFonts();
    void viewLog();
    void openHelp();
    void save(bool applyOnly);
    OptionsSaveActions saveActions();
    void closeDialog();
    QString programFile(const QString& name) const;

    std::unique_ptr<IChoosers> m_choosers;
    OptionsControls m_controls;
    OptionsValues m_values;
    std::array<qint64, 16> m_customColors;
    Hooks m_hooks;
    bool m_placed = false;
};
