#include "app/WindowActions.h"

#include "desktop/CoverWindow.h"
#include "windows/WindowHolder.h"

namespace WindowActions {

void restartNotifier(AppContext& context)
{
    if (CoverWindow* cover = context.forms.get<CoverWindow>(QStringLiteral("frmCover"))) {
        cover->restartNotifier();
        return;
    }
    // Without the cover window there is no one to show a fresh notifier; the old one still goes.
    context.forms.unload(QStringLiteral("frmLabel"));
    context.forms.unload(QStringLiteral("frmBack"));
}

void bringCaseForward(AppContext& context)
{
    AppWindow* caseWindow = context.forms.form(QStringLiteral("frmCase"));
    if (caseWindow == nullptr)
        return;
    // The case is owned by the cover: bringing it forward brings the pair, the case on top.
    if (AppWindow* cover = context.forms.form(QStringLiteral("frmCover")))
        cover->raise();
    caseWindow->raise();
    caseWindow->activateWindow();
}

}  // namespace WindowActions
