#include "app/WindowRegistry.h"

#include "desktop/CoverWindow.h"
#include "desktop/CaseWindow.h"
#include "notifier/NotifierBackdrop.h"
#include "notifier/NotifierLabels.h"
#include "windows/WindowHolder.h"
#include "app/TrayHost.h"

void registerWindows(WindowHolder& forms)
{
    forms.registerWindow(QStringLiteral("frmIni"), [](AppContext& c) { return new TrayHost(c); });
    forms.registerWindow(QStringLiteral("frmCover"), [](AppContext& c) { return new CoverWindow(c); });
    forms.registerWindow(QStringLiteral("frmCase"), [](AppContext& c) { return new CaseWindow(c); });
    forms.registerWindow(QStringLiteral("frmBack"), [](AppContext& c) { return new NotifierBackdrop(c); });
    forms.registerWindow(QStringLiteral("frmLabel"), [](AppContext& c) { return new NotifierLabels(c); });
}
