#include "platform/PlayerPrograms.h"

#include <QStandardPaths>

// Programs carry no extension here: every file is offered. The player is whichever the user runs.
QString PlayerPrograms::chooserFilter()
{
    return QStringLiteral("Player (*)");
}

QString PlayerPrograms::chooserPatterns()
{
    return QStringLiteral("*");
}

std::function<QString(const QString&)> PlayerPrograms::finder()
{
    return [](const QString& name) { return QStandardPaths::findExecutable(name); };
}
