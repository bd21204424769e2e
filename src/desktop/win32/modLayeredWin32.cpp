#include "desktop/modLayered.h"

namespace modLayered {

bool CompositorRunning()
{
    // The desktop window manager always composites on the Windows versions Qt 6 supports.
    return true;
}

}  // namespace modLayered
