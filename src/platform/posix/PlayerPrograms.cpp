#include "platform/PlayerPrograms.h"

#include <QStandardPaths>

// Programs carry no extension here: every file is offered.
QString PlayerPrograms::chooserFilter()
{
    return QStringLiteral("Winamp (*)");
}

QString PlayerPrograms::chooserPatterns()
{
    return QStringLiteral("*");
}

std::function<QString(const QString&)> PlayerPrograms::finder()
{
    return [](const QString& name) { return QStandardPaths::findExecutable(name); };
}
