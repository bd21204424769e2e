#include "windows/LayeredWindow.h"

#include <QGuiApplication>

namespace LayeredWindow {

bool compositorRunning()
{
    // The desktop window manager always composites on the Windows versions Qt 6 supports; the offscreen
    // platform (the tests) has no desktop to composite.
    return QGuiApplication::platformName() == QLatin1String("windows");
}

}  // namespace LayeredWindow
