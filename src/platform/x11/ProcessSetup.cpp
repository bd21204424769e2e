#include "platform/ProcessSetup.h"

#include <QByteArray>
#include <QtGlobal>

#include <malloc.h>

void ProcessSetup::prepare()
{
#ifdef __GLIBC__
    // The cover's workers would each get a heap of their own, kept for the program's life: a few hundred KB a
    // desktop companion holds for nothing. Their short reads share the main one well enough.
    mallopt(M_ARENA_MAX, 1);
#endif
    // Placing windows, keeping them on top and grabbing a global key need X11: run through XWayland.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland")
        qputenv("QT_QPA_PLATFORM", "xcb");
}
