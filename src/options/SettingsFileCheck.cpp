/*
 * Checks, before any write, whether a settings path could be created or overwritten.
 */
#include "options/SettingsFileCheck.h"

#include <QDir>
#include <QFileInfo>

namespace SettingsFileCheck {

bool canWrite(const QString& file)
{
    const QFileInfo info(file);
    if (info.exists())
        return info.isFile() && info.isWritable() && QFileInfo(info.absolutePath()).isWritable();
    QFileInfo folder(info.absolutePath());
    // Climbs toward the root until a folder exists; the last test stops at a path that is its own
    // parent.
    while (!folder.exists() && !folder.isRoot() && folder.absoluteFilePath() != folder.absolutePath())
        folder = QFileInfo(folder.absolutePath());
    return folder.isDir() && folder.isWritable();
}

}  // namespace SettingsFileCheck
