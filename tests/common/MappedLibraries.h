#pragma once

#include <QFile>

// True when a file whose path holds `library` is mapped into this process (Linux's /proc).
inline bool isMapped(const char* library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}
