#include "platform/ErrorLog.h"

#include <windows.h>

namespace ErrorLog {

QString userName()
{
    // The logon name, as the system has it (the USERNAME variable can be changed by anyone).
    wchar_t name[257];
    DWORD length = static_cast<DWORD>(std::size(name));
    if (!GetUserNameW(name, &length) || length == 0)
        return qEnvironmentVariable("USERNAME");
    // The count includes the terminating NUL.
    return QString::fromWCharArray(name, static_cast<qsizetype>(length - 1));
}

QString computerName()
{
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD length = static_cast<DWORD>(std::size(name));
    if (!GetComputerNameW(name, &length))
        return qEnvironmentVariable("COMPUTERNAME");
    return QString::fromWCharArray(name, static_cast<qsizetype>(length));
}

}  // namespace ErrorLog
