#pragma once

#include <QFile>
#include <QString>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

// What some tests need of the system beyond Qt: named pipes and a superuser who reads and writes past
// permissions exist on POSIX systems only.
namespace SystemTraits {

inline bool hasNamedPipes()
{
#ifdef Q_OS_UNIX
    return true;
#else
    return false;
#endif
}

inline bool makeNamedPipe(const QString& path)
{
#ifdef Q_OS_UNIX
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
#else
    Q_UNUSED(path);
    return false;
#endif
}

inline bool runsAsSuperuser()
{
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false;
#endif
}

}  // namespace SystemTraits
