#include "shell/modWindowActions.h"

#include "cover/frmCover.h"
#include "shell/FormHolder.h"

namespace modWindowActions {

void RestartNotifier(AppContext& context)
{
    if (frmCover* cover = context.forms.get<frmCover>(QStringLiteral("frmCover"))) {
        cover->NotifierRestart();
        return;
    }
    // Without the cover window there is no one to show a fresh notifier; the old one still goes.
    context.forms.unload(QStringLiteral("frmLabel"));
    context.forms.unload(QStringLiteral("frmBack"));
}

void BringCaseForward(AppContext& context)
{
    Form* caseWindow = context.forms.form(QStringLiteral("frmCase"));
    if (caseWindow == nullptr)
        return;
    // The case is owned by the cover: bringing it forward brings the pair, the case on top.
    if (Form* cover = context.forms.form(QStringLiteral("frmCover")))
        cover->raise();
    caseWindow->raise();
    caseWindow->activateWindow();
}

}  // namespace modWindowActions
