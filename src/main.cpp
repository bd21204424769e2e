#include "settings/IniSettingsStore.h"
#include "shell/AppPaths.h"
#include "shell/AppState.h"
#include "shell/DisplayCheck.h"
#include "shell/Form.h"
#include "shell/FormHolder.h"
#include "shell/FormRegistry.h"
#include "shell/HotkeyFactory.h"
#include "shell/Platform.h"
#include "shell/QtMessageBoxes.h"
#include "shell/QtShell.h"
#include "shell/QtTray.h"
#include "shell/SignalExit.h"
#include "shell/SingleInstance.h"
#include "settings/Schema.h"
#include "shell/modExit.h"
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

void bringForward(FormHolder& forms)
{
    for (const char* name : {"frmCover", "frmCase"})
        if (Form* form = forms.form(QLatin1String(name))) {
            form->show();
            form->raise();
        }
}

}  // namespace

int main(int argc, char** argv)
{
    preferX11();
    if (!DisplayCheck::canStart(argc, argv))
        return 1;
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
        CreatePlayerLink([&settings] { return Schema::raw(settings, Schema::WinampPath).toStdString(); });
    const QString programFolder = QApplication::applicationDirPath();
    Platform platform{settings, messages, shell, *player, AppPaths::dataFolder(programFolder)};
    platform.logFolder = AppPaths::logFolder(programFolder, AppPaths::stateFolder());
    // Without a tray host the icon simply never shows; without X11 there is no hotkey. Both are tolerated.
    QtTray tray;
    platform.tray = &tray;
    const std::unique_ptr<IHotkey> hotkey = CreateHotkey();
    platform.hotkey = hotkey.get();

    AppState state;
    FormHolder forms;
    AppContext context{platform, state, forms};
    forms.setContext(&context);
    RegisterForms(forms);
    QObject::connect(&forms, &FormHolder::lastUnloaded, &app, &QApplication::quit);
    QObject::connect(&instance, &SingleInstance::raiseRequested, &app, [&forms] { bringForward(forms); });
    SignalExit signalExit;
    QObject::connect(&signalExit, &SignalExit::requested, &app, [&context] {
        modExit::EndFromOutside(context);
        QApplication::quit();
    });

    forms.load(QStringLiteral("frmIni"));
    const int result = QApplication::exec();
    return result;
}
