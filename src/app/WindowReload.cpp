#include "app/WindowReload.h"

#include "platform/AppContext.h"
#include "windows/AppWindow.h"
#include "windows/WindowHolder.h"

namespace WindowReload {

void reloadWindows(AppContext& context)
{
    for (const char* form : {"frmBack", "frmLabel", "frmCase", "frmCover"})
        context.forms.unload(QLatin1String(form));
    if (AppWindow* cover = context.forms.load(QStringLiteral("frmCover")))
        cover->show();
}

}  // namespace WindowReload
