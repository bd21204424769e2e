#include "platform/ProcessSetup.h"

#include <QByteArray>
#include <QtGlobal>

void ProcessSetup::prepare()
{
    // Placing windows, keeping them on top and grabbing a global key need X11: run through XWayland.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland")
        qputenv("QT_QPA_PLATFORM", "xcb");
}
