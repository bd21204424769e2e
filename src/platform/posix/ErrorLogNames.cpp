/*
 * Names the current user from USER and the computer by host name.
 */
#include "platform/ErrorLog.h"

#include <QSysInfo>

namespace ErrorLog {

QString userName()
{
    return qEnvironmentVariable("USER");
}

QString computerName()
{
    return QSysInfo::machineHostName();
}

}  // namespace ErrorLog
