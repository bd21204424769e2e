#pragma once

#include "app/AppStartup.h"
#include "desktop/CaseWindow.h"
#include "desktop/CoverWindow.h"
#include "notifier/NotifierBackdrop.h"
#include "notifier/NotifierLabels.h"
#include "options/OptionsDialog.h"

#include <QLatin1String>

// The program's window classes by their class names, for tests that stand a plain window in for one.
inline const QMetaObject& windowType(QLatin1String className)
{
    for (const QMetaObject* type :
         {&AppStartup::staticMetaObject, &CoverWindow::staticMetaObject, &CaseWindow::staticMetaObject,
          &NotifierBackdrop::staticMetaObject, &NotifierLabels::staticMetaObject, &OptionsDialog::staticMetaObject})
        if (className == QLatin1String(type->className()))
            return *type;
    qFatal("no window class %s", className.data());
}

inline const QMetaObject& windowType(const QString& className)
{
    const QByteArray latin = className.toLatin1();
    return windowType(QLatin1String(latin));
}
