/*
 * Asks the X server whether a compositing manager runs by interning the _NET_WM_CM_S0 atom and
 * checking whether that selection has an owner. Every early exit, from a non-xcb platform to a
 * failed reply, answers false.
 */
#include "windows/LayeredWindow.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace LayeredWindow {

bool compositorRunning()
{
    // Under offscreen (tests) or Wayland there is no X11 connection to ask.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr)
        return false;
    static const char kAtomName[] = "_NET_WM_CM_S0";
    // Passing 1 for only_if_exists keeps the atom from being created; XCB_ATOM_NONE then means no
    // manager has ever claimed it.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof kAtomName - 1, kAtomName), nullptr);
    if (atom == nullptr)
        return false;
    const xcb_atom_t selection = atom->atom;
    // xcb replies are malloc'd, so each one is released with std::free once its field has been
    // read.
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (owner == nullptr)
        return false;
    const bool owned = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}

}  // namespace LayeredWindow
