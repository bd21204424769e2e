#pragma once

#include <QByteArray>
#include <QUrl>

// The rules of the one download policy that need no network: which URLs are ever fetched, how many redirects
// are followed, and which reply types may carry a picture. Pure; the Downloader applies them.
namespace DownloadPolicy {

inline constexpr int kMaxRedirects = 5;

// Only http and https URLs with a host are ever fetched (also after a redirect).
bool isFetchable(const QUrl& url);
// The HTTP statuses that redirect (and are followed by hand).
bool isRedirect(int status);
// Whether a reply's Content-Type may carry a picture: an image type, a generic binary type or none. An HTML
// error or login page never does.
bool mayBePicture(const QByteArray& contentType);

}  // namespace DownloadPolicy
