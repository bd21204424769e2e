#include "shell/FormRegistry.h"

#include "cover/frmCover.h"
#include "desktop/frmCase.h"
#include "shell/FormHolder.h"
#include "shell/frmIni.h"

void RegisterForms(FormHolder& forms)
{
    forms.registerForm(QStringLiteral("frmIni"), [](AppContext& c) { return new frmIni(c); });
    forms.registerForm(QStringLiteral("frmCover"), [](AppContext& c) { return new frmCover(c); });
    forms.registerForm(QStringLiteral("frmCase"), [](AppContext& c) { return new frmCase(c); });
}
