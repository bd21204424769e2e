/*
 * Pure checks on a URL, an HTTP status and a Content-Type, used before and during a download.
 */
#include "web/DownloadPolicy.h"

#include <QString>

namespace DownloadPolicy {

bool isFetchable(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool mayBePicture(const QByteArray& contentType)
{
    const qsizetype semicolon = contentType.indexOf(';');
    // Parameters after the first ';' are dropped, so "Image/JPEG; q=1" is compared as
    // "image/jpeg". An empty type counts as a possible picture.
    const QByteArray type = contentType.left(semicolon < 0 ? contentType.size() : semicolon).trimmed().toLower();
    return type.isEmpty() || type.startsWith("image/") || type == "application/octet-stream" ||
           type == "binary/octet-stream";
}

}  // namespace DownloadPolicy
