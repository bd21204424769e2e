/*
 * Starts the desktop program. It answers the version and cover-fetch commands before any GUI
 * exists, lets only one instance run per settings file, and builds the Platform from the settings
 * store, message boxes, shell, player link, tray and hotkey. It then loads AppStartup as the first
 * window. These services are locals of main that Platform refers to, so they live until the event
 * loop returns. The program ends when WindowHolder unloads its last window or when an exit signal
 * arrives.
 */
#include "platform/IniSettingsStore.h"
#include "platform/AppState.h"
#include "app/AppStartup.h"
#include "desktop/CaseWindow.h"
#include "desktop/CoverWindow.h"
#include "windows/AppWindow.h"
#include "windows/WindowHolder.h"
#include "app/WindowRegistry.h"
#include "platform/HotkeyFactory.h"
#include "platform/Platform.h"
#include "platform/QtMessageBoxes.h"
#include "platform/QtShell.h"
#include "platform/QtTray.h"
#include "platform/SettingsStoreFactory.h"
#include "platform/SignalExit.h"
#include "platform/SingleInstance.h"
#include "platform/AppPaths.h"
#include "platform/AppVersion.h"
#include "platform/DisplayCheck.h"
#include "platform/ProcessSetup.h"
#include "settings/Schema.h"
#include "app/AppExit.h"
#include "library/FetchCoversCommand.h"
#include "player/PlayerLinkFactory.h"

#include <QApplication>

namespace {

void bringForward(WindowHolder& windows)
{
    // Both windows are cast to AppWindow so the braced list has one element type. A window that is
    // not loaded gives null and is passed over.
    for (AppWindow* window :
         {static_cast<AppWindow*>(windows.get<CoverWindow>()), static_cast<AppWindow*>(windows.get<CaseWindow>())})
        if (window != nullptr) {
            window->show();
            window->raise();
        }
}

}  // namespace

int main(int argc, char** argv)
{
    if (AppVersion::printIfAsked(argc, argv))
        return 0;
    ProcessSetup::prepare();
    // This runs before the display check and before QApplication exists, so the command-line fetch
    // is held to neither.
    if (const std::optional<int> status = FetchCoversCommand::runIfAsked(argc, argv))
        return *status;
    if (!DisplayCheck::canStart(argc, argv))
        return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvella"));
    // The program stays alive in the tray with no window open; quitting comes from lastUnloaded
    // below instead.
    QApplication::setQuitOnLastWindowClosed(false);

    const QString settingsFile = IniSettingsStore::defaultFilePath();
    // The single instance is keyed by the settings file. A start that cannot become primary ends
    // at once with status 0. The primary's raiseRequested is connected below to bring its cover
    // and case windows forward.
    SingleInstance instance(settingsFile);
    if (!instance.becomePrimary())
        return 0;

    const std::unique_ptr<ISettingsStore> store = createSettingsStore();
    ISettingsStore& settings = *store;
    QtMessageBoxes messages;
    QtShell shell;
    std::unique_ptr<PlayerLink> player =
        createPlayerLink([&settings] { return Schema::raw(settings, Schema::WinampPath).toStdString(); });
    const QString programFolder = QApplication::applicationDirPath();
    Platform platform{settings, messages, shell, *player, AppPaths::dataFolder(programFolder)};
    platform.logFolder = AppPaths::logFolder(programFolder, AppPaths::stateFolder());
    // Without a tray host the icon simply never shows; without X11 there is no hotkey. Both are tolerated.
    QtTray tray;
    platform.tray = &tray;
    const std::unique_ptr<IHotkey> hotkey = createHotkey();
    platform.hotkey = hotkey.get();

    AppState state;
    WindowHolder windows;
    AppContext context{platform, state, windows};
    windows.setContext(&context);
    registerWindows(windows);
    QObject::connect(&windows, &WindowHolder::lastUnloaded, &app, &QApplication::quit);
    QObject::connect(&instance, &SingleInstance::raiseRequested, &app, [&windows] { bringForward(windows); });
    SignalExit signalExit;
    // On an outside end signal, AppExit ends the session first, and then the event loop is asked
    // to quit.
    QObject::connect(&signalExit, &SignalExit::requested, &app, [&context] {
        AppExit::endFromOutside(context);
        QApplication::quit();
    });

    windows.load<AppStartup>();
    const int result = QApplication::exec();
    return result;
}
