#include "platform/AppPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace AppPaths {

QString stateFolder()
{
    // The user's local (not roaming) application data: logs belong to this machine.
    QString base = qEnvironmentVariable("LOCALAPPDATA");
    if (!QDir::isAbsolutePath(base))
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir::cleanPath(base + QStringLiteral("/Orvella"));
}

}  // namespace AppPaths
