/*
 * Chooses cover pictures from a song's own folder under the Rules given to setRules().
 * candidates() lists what the scan would show, firstPicture() takes the folder's first picture
 * whatever the scan, and noCover() gives the no-cover picture. Every existence check goes through
 * fileExists(), so while the player does not run nothing is found.
 */
#include "cover/LocalCoverSearch.h"

#include "cover/LocalCoverFiles.h"
#include "platform/ErrorLog.h"
#include "platform/PathUtils.h"

#include <QDir>
#include <QFileInfo>

LocalCoverSearch::LocalCoverSearch(const Platform& platform, std::function<bool()> playerRuns)
    : m_platform(platform)
    , m_playerRuns(std::move(playerRuns))
{
}

bool LocalCoverSearch::fileExists(const QString& path) const
{
    try {
        // Anything thrown by the playerRuns callback or the file test is logged and counted as
        // missing, so this check never raises.
        if (!m_playerRuns || !m_playerRuns())
            return false;
        if (path.isEmpty())
            return false;
        return QFileInfo::exists(path);
    } catch (const std::exception& error) {
        ErrorLog::logException(m_platform, error, QStringLiteral("frmCover"), QStringLiteral("FileExists: ") + path);
        return false;
    }
}

LocalCoverSearch::Choice LocalCoverSearch::noCover() const
{
    // An empty path when the no-cover file is missing; keepRatio false stretches it over the area.
    return {fileExists(m_rules.noCover) ? m_rules.noCover : QString(), false, false};
}

LocalCoverSearch::Choice LocalCoverSearch::pictureChoice(const QString& path) const
{
    return {fileExists(path) ? path : QString(), m_rules.keepRatio, true};
}

LocalCoverSearch::Choice LocalCoverSearch::firstPicture(const QString& songPath) const
{
    // No file playing (an idle player, a stream) names no folder: that is no cover, not a failure worth a
    // message box at every pause between songs. A folder that is named but missing is still reported.
    const QString folder = PathUtils::folderOfPath(songPath);
    // An empty or relative folder, as for a stream, means no cover; a missing absolute folder
    // still raises through pictureFiles().
    if (!QDir::isAbsolutePath(folder))
        return noCover();
    const QStringList pictures = LocalCoverFiles::pictureFiles(folder);
    if (pictures.isEmpty())
        return noCover();
    return pictureChoice(LocalCoverFiles::joinFolder(folder, pictures.first()));
}

QStringList LocalCoverSearch::candidates(const QString& songPath) const
{
    const QString folder = PathUtils::folderOfPath(songPath);
    if (!QDir::isAbsolutePath(folder))
        return {};
    QStringList found;
    // Only the exact text "Pattern" picks named files; any other scan, "pattern" included, lists
    // every picture, while the names themselves match without regard to case.
    if (m_rules.scan == QLatin1String("Pattern")) {
        QStringList names{QStringLiteral("folder.jpg")};
        if (!m_rules.altCover.isEmpty())
            names.append(m_rules.altCover);
        for (const QString& name : names) {
            const QString path = LocalCoverFiles::namedFile(folder, name);
            if (fileExists(path))
                found.append(path);
        }
        return found;
    }
    for (const QString& name : LocalCoverFiles::pictureFiles(folder)) {
        const QString path = LocalCoverFiles::joinFolder(folder, name);
        if (fileExists(path))
            found.append(path);
    }
    return found;
}
