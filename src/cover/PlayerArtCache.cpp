/*
 * Keeps player art on disk, one file per URL, in a folder held under a byte budget. store() writes
 * a file whole and then trim() removes the least recently used files. lookup() reads a hit and
 * touches its modification time, which is the order trim() evicts by.
 */
#include "cover/PlayerArtCache.h"

#include "platform/RegularFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <utility>

PlayerArtCache::PlayerArtCache(QString folder, qint64 maxBytes)
    : m_folder(folder.isEmpty() ? defaultFolder() : std::move(folder))
    , m_maxBytes(maxBytes)
{
}

QString PlayerArtCache::defaultFolder()
{
    // On Linux: $XDG_CACHE_HOME, else ~/.cache.
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Orvella/art");
}

QString PlayerArtCache::fileFor(const QString& url) const
{
    // The SHA-256 of the URL in hex gives a 64-character name, so no character of the URL reaches
    // the path.
    const QByteArray hash = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex();
    return m_folder + QLatin1Char('/') + QString::fromLatin1(hash) + QStringLiteral(".art");
}

QByteArray PlayerArtCache::lookup(const QString& url, qint64 maxBytes) const
{
    const QString path = fileFor(url);
    QByteArray bytes = RegularFile::read(path, maxBytes);
    if (!bytes.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    }
    return bytes;
}

bool PlayerArtCache::store(const QString& url, const QByteArray& bytes) const
{
    // m_maxBytes bounds one picture as well as the whole folder.
    if (bytes.isEmpty() || bytes.size() > m_maxBytes || !QDir().mkpath(m_folder))
        return false;
    QSaveFile file(fileFor(url));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return false;
    trim();
    return true;
}

void PlayerArtCache::trim() const
{
    // Oldest first by last use; a file another thread is writing may vanish under us, which is harmless.
    const QFileInfoList files =
        QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Time | QDir::Reversed);
    // Files come oldest first; with a budget of 10 and files of 4, 4 and 4 bytes, the oldest goes,
    // leaving 8.
    qint64 total = 0;
    for (const QFileInfo& info : files)
        total += info.size();
    for (const QFileInfo& info : files) {
        if (total <= m_maxBytes)
            break;
        if (QFile::remove(info.absoluteFilePath()))
            total -= info.size();
    }
}
