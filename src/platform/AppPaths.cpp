#include "platform/AppPaths.h"

#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

// A file in a folder given with or without its trailing separator.
QString joined(const QString& folder, const QString& fileName)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + fileName;
    return folder + QLatin1Char('/') + fileName;
}

}  // namespace

namespace AppPaths {

namespace {

bool holdsData(const QString& folder)
{
    return QFileInfo(joined(folder, kMarkerFile)).isFile();
}

bool canWriteIn(const QString& folder)
{
#ifdef Q_OS_WIN
    // Qt reads only the read-only attribute there, which says nothing of the folder's access rights (a
    // program under Program Files): try it.
    QTemporaryFile probe(joined(folder, QStringLiteral("orvella-probe-XXXXXX.tmp")));
    return probe.open();
#else
    // Qt asks access(), which also says no for a read-only file system.
    return QFileInfo(folder).isWritable();
#endif
}

}  // namespace

QString dataFolder(const QString& programFolder)
{
    if (holdsData(programFolder))
        return programFolder;
    const QString shared = QDir::cleanPath(programFolder + QStringLiteral("/../share/orvella"));
    return holdsData(shared) ? shared : programFolder;
}

QString logFolder(const QString& programFolder, const QString& stateFolder)
{
    return holdsData(programFolder) && QFileInfo(programFolder).isDir() && canWriteIn(programFolder) ? programFolder
                                                                                                     : stateFolder;
}

QString stateFolder(const QString& xdgStateHome, const QString& home)
{
    // XDG base directories: a relative value is ignored.
    const QString base = QDir::isAbsolutePath(xdgStateHome) ? xdgStateHome : home + QStringLiteral("/.local/state");
    return QDir::cleanPath(base + QStringLiteral("/Orvella"));
}

QString logFile(const Platform& platform, const QString& fileName)
{
    if (platform.logFolder.isEmpty())
        return joined(platform.programFolder, fileName);
    if (!QFileInfo::exists(platform.logFolder) && QDir().mkpath(platform.logFolder))
        QFile::setPermissions(platform.logFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return joined(platform.logFolder, fileName);
}

}  // namespace AppPaths
