/*
 * Maps an album artist and album name to a picture file in a cache folder, hashing the normalised
 * pair so that equal albums share one name.
 */
#include "web/AlbumCoverCache.h"

#include <QCryptographicHash>
#include <QStandardPaths>

namespace AlbumCoverCache {

QString defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Orvella/albums");
}

QString fileFor(const QString& folder, const QString& artist, const QString& album)
{
    const QString who = artist.simplified().toCaseFolded();
    const QString what = album.simplified().toCaseFolded();
    if (folder.isEmpty() || who.isEmpty() || what.isEmpty())
        return {};
    // "Some  Artist" and "some artist" hash alike. The newline keeps "ab"+"c" apart from "a"+"bc".
    const QByteArray name =
        QCryptographicHash::hash((who + QLatin1Char('\n') + what).toUtf8(), QCryptographicHash::Sha1).toHex();
    return folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".jpg");
}

}  // namespace AlbumCoverCache
