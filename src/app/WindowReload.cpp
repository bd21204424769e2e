/*
 * Unloads the notifier pair, the case and the cover window, then loads the cover window again and
 * shows it; a null answer from loadWindow leaves nothing shown.
 */
#include "app/WindowReload.h"

#include "desktop/CaseWindow.h"
#include "desktop/CoverWindow.h"
#include "notifier/NotifierBackdrop.h"
#include "notifier/NotifierLabels.h"
#include "platform/AppContext.h"
#include "windows/AppWindow.h"
#include "windows/WindowHolder.h"

namespace WindowReload {

void reloadWindows(AppContext& context)
{
    WindowHolder& windows = context.windows;
    windows.unload<NotifierBackdrop>();
    windows.unload<NotifierLabels>();
    windows.unload<CaseWindow>();
    windows.unload<CoverWindow>();
    if (AppWindow* cover = context.windows.loadWindow<CoverWindow>())
        cover->show();
}

}  // namespace WindowReload
