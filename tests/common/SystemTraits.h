#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

// What some tests need of the system beyond Qt: named pipes, permission bits, symbolic links and a superuser who
// reads and writes past permissions exist on POSIX systems only.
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

// Whether the per-user folders follow the XDG variables (XDG_CACHE_HOME and the like), so a test can point
// them at a folder of its own.
inline bool followsXdgFolders()
{
#ifdef Q_OS_UNIX
    return true;
#else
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

// Whether QFile::setPermissions() can take the right to read or write a file or folder away. On Windows access comes
// from the file's access list, and Qt sets no more than the read-only attribute, which folders ignore.
inline bool hasPermissionBits()
{
#ifdef Q_OS_UNIX
    return true;
#else
    return false;
#endif
}

// Whether QFile::link() makes a symbolic link the file system follows; on Windows it makes a shell shortcut (.lnk),
// a file of its own.
inline bool hasSymbolicLinks()
{
#ifdef Q_OS_UNIX
    return true;
#else
    return false;
#endif
}

// Whether the user's folders follow the XDG base directory variables ($XDG_CACHE_HOME and the like); Windows has
// them under the user's application data instead.
inline bool hasXdgFolders()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    return true;
#else
    return false;
#endif
}

// Whether the file system finds a file by its name in any letter case (Windows, and macOS by default).
inline bool namesIgnoreCase()
{
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    return true;
#else
    return false;
#endif
}

// A program, with its arguments, that every system has and that ends at once.
inline QStringList quickExitCommand()
{
#ifdef Q_OS_WIN
    return {QStringLiteral("cmd.exe"), QStringLiteral("/c"), QStringLiteral("exit")};
#else
    return {QStringLiteral("true")};
#endif
}

}  // namespace SystemTraits
