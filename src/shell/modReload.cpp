/*
 * Unloads the notifier, the case and the cover in that order, then shows the cover only when
 * loading it yields a form.
 */
#include "shell/modReload.h"

#include "shell/AppContext.h"
#include "shell/Form.h"
#include "shell/FormHolder.h"

namespace modReload {

void ReloadWindows(AppContext& context)
{
    for (const char* form : {"frmBack", "frmLabel", "frmCase", "frmCover"})
        context.forms.unload(QLatin1String(form));
    if (Form* cover = context.forms.load(QStringLiteral("frmCover")))
        cover->show();
}

}  // namespace modReload
