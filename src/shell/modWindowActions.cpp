#include "shell/modWindowActions.h"

#include "cover/frmCover.h"
#include "shell/FormHolder.h"

namespace modWindowActions {

void RestartNotifier(AppContext& context)
{
    context.forms.unload(QStringLiteral("frmLabel"));
    context.forms.unload(QStringLiteral("frmBack"));
    if (frmCover* cover = context.forms.get<frmCover>(QStringLiteral("frmCover")))
        cover->tmrShow.start();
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
