#include "windows/LayeredWindow.h"

namespace LayeredWindow {

bool compositorRunning()
{
    // The desktop window manager always composites on the Windows versions Qt 6 supports.
    return true;
}

}  // namespace LayeredWindow
