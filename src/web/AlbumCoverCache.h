#pragma once

#include <QString>

// Web covers of songs that have no folder to keep them in (a player that names no file, a stream): one
// picture per album, found again by album artist and album name, in `$XDG_CACHE_HOME/Orvella/albums/`. A
// folder.jpg needs a folder; the cache keeps the download from being repeated whenever the album plays.
namespace AlbumCoverCache {

QString defaultFolder();

// The picture file of the album in `folder`; empty when the artist or the album is unknown. Case, accents
// left as they are, spacing ignored.
QString fileFor(const QString& folder, const QString& artist, const QString& album);

}  // namespace AlbumCoverCache
