#include "platform/PlayerPrograms.h"

QString PlayerPrograms::chooserFilter()
{
    return QStringLiteral("Winamp (*.exe)");
}

QString PlayerPrograms::chooserPatterns()
{
    return QStringLiteral("*.exe");
}

// The Windows link follows the classic player's window only: another player found on PATH could be started
// but never followed.
std::function<QString(const QString&)> PlayerPrograms::finder()
{
    return [](const QString&) { return QString(); };
}
