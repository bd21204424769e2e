#include "app/WindowActions.h"
#include "desktop/CaseWindow.h"
#include "notifier/NotifierBackdrop.h"
#include "notifier/NotifierLabels.h"

#include "desktop/CoverWindow.h"
#include "windows/WindowHolder.h"

namespace WindowActions {

void restartNotifier(AppContext& context)
{
    if (CoverWindow* cover = context.windows.get<CoverWindow>()) {
        cover->restartNotifier();
        return;
    }
    // Without the cover window there is no one to show a fresh notifier; the old one still goes.
    context.windows.unload<NotifierLabels>();
    context.windows.unload<NotifierBackdrop>();
}

void bringCaseForward(AppContext& context)
{
    AppWindow* caseWindow = context.windows.windowFor<CaseWindow>();
    if (caseWindow == nullptr)
        return;
    // The case is owned by the cover: bringing it forward brings the pair, the case on top.
    if (AppWindow* cover = context.windows.windowFor<CoverWindow>())
        cover->raise();
    caseWindow->raise();
    caseWindow->activateWindow();
}

}  // namespace WindowActions
