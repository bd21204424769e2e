#include "platform/IniSettingsStore.h"
#include "platform/AppState.h"
#include "windows/AppWindow.h"
#include "windows/WindowHolder.h"
#include "app/WindowRegistry.h"
#include "platform/HotkeyFactory.h"
#include "platform/Platform.h"
#include "platform/QtMessageBoxes.h"
#include "platform/QtShell.h"
#include "platform/QtTray.h"
#include "platform/SignalExit.h"
#include "platform/SingleInstance.h"
#include "settings/Schema.h"
#include "app/AppExit.h"
#include "winamp/PlayerLinkFactory.h"

#include <QApplication>

namespace {

void preferX11()
{
    // Placing windows, keeping them on top and grabbing a global key need X11: run through XWayland.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland")
        qputenv("QT_QPA_PLATFORM", "xcb");
}

void bringForward(WindowHolder& forms)
{
    for (const char* name : {"frmCover", "frmCase"})
        if (AppWindow* form = forms.form(QLatin1String(name))) {
            form->show();
            form->raise();
        }
}

}  // namespace

int main(int argc, char** argv)
{
    preferX11();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvella"));
    QApplication::setQuitOnLastWindowClosed(false);

    const QString settingsFile = IniSettingsStore::defaultFilePath();
    SingleInstance instance(settingsFile);
    if (!instance.becomePrimary())
        return 0;

    IniSettingsStore settings(settingsFile);
    QtMessageBoxes messages;
    QtShell shell;
    std::unique_ptr<PlayerLink> player =
        createPlayerLink([&settings] { return Schema::raw(settings, Schema::WinampPath).toStdString(); });
    Platform platform{settings, messages, shell, *player, QApplication::applicationDirPath()};
    // Without a tray host the icon simply never shows; without X11 there is no hotkey. Both are tolerated.
    QtTray tray;
    platform.tray = &tray;
    const std::unique_ptr<IHotkey> hotkey = createHotkey();
    platform.hotkey = hotkey.get();

    AppState state;
    WindowHolder forms;
    AppContext context{platform, state, forms};
    forms.setContext(&context);
    registerWindows(forms);
    QObject::connect(&forms, &WindowHolder::lastUnloaded, &app, &QApplication::quit);
    QObject::connect(&instance, &SingleInstance::raiseRequested, &app, [&forms] { bringForward(forms); });
    SignalExit signalExit;
    QObject::connect(&signalExit, &SignalExit::requested, &app, [&context] {
        AppExit::endFromOutside(context);
        QApplication::quit();
    });

    forms.load(QStringLiteral("frmIni"));
    const int result = QApplication::exec();
    return result;
}
