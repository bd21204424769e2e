#include "platform/DisplayCheck.h"

#include <xcb/xcb.h>

namespace DisplayCheck {

QString connectError(const QString& display)
{
    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    // The same words Qt's xcb plugin logs before it gives up.
    return error == 0 ? QString() : QStringLiteral("could not connect to display ") + display;
}

}  // namespace DisplayCheck
