/*
 * Maps each form name to a factory that builds that form with the given context; FormHolder uses
 * these when a form is loaded.
 */
#include "shell/FormRegistry.h"

#include "cover/frmCover.h"
#include "desktop/frmCase.h"
#include "notifier/frmBack.h"
#include "notifier/frmLabel.h"
#include "shell/FormHolder.h"
#include "shell/frmIni.h"

void RegisterForms(FormHolder& forms)
{
    // A name here must match the one later passed to load and unload, as frmIni's own kForm does.
    forms.registerForm(QStringLiteral("frmIni"), [](AppContext& c) { return new frmIni(c); });
    forms.registerForm(QStringLiteral("frmCover"), [](AppContext& c) { return new frmCover(c); });
    forms.registerForm(QStringLiteral("frmCase"), [](AppContext& c) { return new frmCase(c); });
    forms.registerForm(QStringLiteral("frmBack"), [](AppContext& c) { return new frmBack(c); });
    forms.registerForm(QStringLiteral("frmLabel"), [](AppContext& c) { return new frmLabel(c); });
}
