#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// The player's own cover, as its `mpris:artUrl` names it: what kind of place the URL points to, and the bounded
// readers for the two kinds that are read on the spot. Players delete their `file://` art at the next track
// (Audacious, Chromium), so it is read at once, whole; newer players hand the picture over as a `data:` URI.
class PlayerArt {
public:
    enum class Kind {
        None,  // no art: empty, unreadable or of a kind Orvella does not fetch
        File,  // a local file; `location` is its path
        Data,  // a data: URI; `location` is the whole URI
        Web,   // an http or https URL; `location` is the URL
    };

    struct Source {
        Kind kind = Kind::None;
        QString location;
    };

    // Largest picture read from a file or a data: URI.
    static constexpr qint64 kMaxLocalBytes = 32LL * 1024 * 1024;

    // Tells where the art lies. A file URL on another host, a relative path and schemes such as ftp: are None.
    static Source classify(const QString& artUrl);

    // The art file's bytes, read now: empty unless it is a regular file of at most `maxBytes`.
    static QByteArray readFile(const QString& path, qint64 maxBytes = kMaxLocalBytes);

    // The picture inside a `data:` URI: empty unless the URI is base64 data of an image type (or of no stated
    // type) that decodes cleanly to at most `maxBytes`. The URI's length is checked before anything is decoded.
    static QByteArray decodeData(QStringView uri, qint64 maxBytes = kMaxLocalBytes);
};
