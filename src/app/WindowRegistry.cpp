/*
 * Builds each window through a factory registered with the holder, and each factory wires the new
 * window's signals to lambdas that run the program-level step: loading the case or options,
 * unloading the notifier pair, the exit sequence, the global key, the tray balloon. The lambdas
 * hold a plain pointer to the AppContext, so the context has to outlive the windows. Each
 * connection uses the window as its context object, so it ends when that window is unloaded.
 */
#include "app/WindowRegistry.h"

#include "app/AppExit.h"
#include "app/GlobalHotkey.h"
#include "app/TrayActions.h"
#include "app/AppStartup.h"
#include "app/WindowReload.h"
#include "desktop/CaseWindow.h"
#include "desktop/CoverWindow.h"
#include "notifier/NotifierBackdrop.h"
#include "notifier/NotifierLabels.h"
#include "options/OptionsDialog.h"
#include "options/SettingsFileCheck.h"
#include "platform/IniSettingsStore.h"
#include "windows/WindowHolder.h"

void wireCoverWindow(CoverWindow& cover, AppContext& context)
{
    AppContext* c = &context;
    CoverWindow* w = &cover;
    // A null answer from loadWindow leaves the request without effect; otherwise the case is shown
    // and raised.
    QObject::connect(w, &CoverWindow::caseDue, w, [c] {
        if (AppWindow* caseWindow = c->windows.loadWindow<CaseWindow>()) {
            caseWindow->show();
            caseWindow->raise();
        }
    });
    QObject::connect(w, &CoverWindow::playerGone, w, [c] { AppExit::endWithPlayer(*c); });
    // Labels go before the backdrop they were built with; the case window's handler unloads the
    // same pair in the same order.
    QObject::connect(w, &CoverWindow::notifierDismissed, w, [c] {
        c->windows.unload<NotifierLabels>();
        c->windows.unload<NotifierBackdrop>();
    });
    QObject::connect(w, &CoverWindow::notifierDue, w, [c] { c->windows.load<NotifierBackdrop>(); });
    QObject::connect(w, &CoverWindow::optionsRequested, w, [c] {
        if (AppWindow* options = c->windows.loadWindow<OptionsDialog>())
            options->show();
    });
    // The cover is captured as well, as the window the global key is registered with.
    QObject::connect(w, &CoverWindow::hotkeyWanted, w, [c, w] { GlobalHotkey::registerHotkey(*c, *w); });
    QObject::connect(w, &CoverWindow::hotkeyReleased, w, [c] { GlobalHotkey::unregisterHotkey(*c); });
}

void wireCaseWindow(CaseWindow& caseWindow, AppContext& context)
{
    AppContext* c = &context;
    CaseWindow* w = &caseWindow;
    QObject::connect(w, &CaseWindow::notifierDismissed, w, [c] {
        c->windows.unload<NotifierLabels>();
        c->windows.unload<NotifierBackdrop>();
    });
    QObject::connect(w, &CaseWindow::exitRequested, w, [c, w] {
        // Exits with the case's own player control and false as the third argument, where the
        // start-up's exit passes true.
        AppExit::exitSequence(*c, w->playerControl(), false, QStringLiteral("frmCase"), QStringLiteral("Label1_DblClick"));
    });
}

void wireAppStartup(AppStartup& startup, AppContext& context)
{
    AppContext* c = &context;
    AppStartup* w = &startup;
    QObject::connect(w, &AppStartup::exitRequested, w, [c, w] {
        AppExit::exitSequence(*c, w->playerControl(), true, QStringLiteral("frmIni"), QStringLiteral("mExit_Click"));
    });
}

void wireNotifierLabels(NotifierLabels& labels, AppContext& context)
{
    AppContext* c = &context;
    QObject::connect(&labels, &NotifierLabels::balloonDue, &labels, [c](const QString& title, const QString& artist) {
        TrayActions::showBalloonNow(*c, title, artist);
    });
}

void registerWindows(WindowHolder& windows)
{
    windows.registerWindow<AppStartup>([](AppContext& c) {
        auto* startup = new AppStartup(c);
        wireAppStartup(*startup, c);
        return startup;
    });
    windows.registerWindow<CoverWindow>([](AppContext& c) {
        auto* cover = new CoverWindow(c);
        wireCoverWindow(*cover, c);
        return cover;
    });
    windows.registerWindow<CaseWindow>([](AppContext& c) {
        auto* caseWindow = new CaseWindow(c);
        wireCaseWindow(*caseWindow, c);
        return caseWindow;
    });
    windows.registerWindow<NotifierBackdrop>([](AppContext& c) { return new NotifierBackdrop(c); });
    windows.registerWindow<NotifierLabels>([](AppContext& c) {
        // The labels are given whatever windowFor answers for the backdrop at the moment they are
        // created.
        auto* labels = new NotifierLabels(c, c.windows.windowFor<NotifierBackdrop>());
        wireNotifierLabels(*labels, c);
        return labels;
    });
    windows.registerWindow<OptionsDialog>([](AppContext& c) {
        auto* dialog = new OptionsDialog(c);
        OptionsDialog::Hooks hooks;
        // The hooks give the dialog the program's layers: reloading the desktop windows, the tray
        // icon, whether the settings file can be written, and loading or unloading the start-up
        // window.
        hooks.reloadWindows = [&c] { WindowReload::reloadWindows(c); };
        // Without a loaded start-up window nothing is taken down or put up.
        hooks.removeOrAddTray = [&c] {
            if (AppStartup* host = c.windows.get<AppStartup>())
                host->removeOrAddTray();
        };
        hooks.settingsWritable = [] { return SettingsFileCheck::canWrite(IniSettingsStore::defaultFilePath()); };
        hooks.loadAppStartup = [&c] { c.windows.load<AppStartup>(); };
        hooks.unloadAppStartup = [&c] { c.windows.unload<AppStartup>(); };
        dialog->setHooks(std::move(hooks));
        return dialog;
    });
}
