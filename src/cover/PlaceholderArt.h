#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <mutex>

// Tells a player's stand-in for "no art" from an album's cover. Strawberry hands over its own CD-case picture,
// in a new temporary file for every song; other players name a picture of their own installation. Either
// would stand for the album's cover where the folder, the song file or the web has a real one, and where
// there is none it is no better than Orvella's own no-cover picture. A picture is a stand-in when:
// - it is a stock file: it lies in a system or program folder (/usr/share, /usr/lib, /opt, /snap, a
//   Flatpak's /app, Windows' Program Files), not beside the music;
// - the same picture (by its bytes) has been given for songs of two albums of different names (discs of one
//   set count as one album; the artist is left out, so a compilation's tracks by many artists stay one
//   album). From then on it is known for the run.
// Safe to share between worker threads.
class PlaceholderArt {
public:
    // Whether the art the player gave for the song is its stand-in. digest: of the picture's bytes; path:
    // its file, empty for one that came as data or from the web; album: the song's.
    bool isPlaceholder(const QByteArray& digest, const QString& path, const QString& album);

    static bool isStockFile(const QString& path);
    // The album's name as compared: case and spacing left out, and a disc number at its end.
    static QString albumKey(const QString& album);

    // At most this many pictures are remembered; later ones are only checked.
    static constexpr int kMaxRemembered = 512;

private:
    std::mutex m_mutex;
    QHash<QByteArray, QString> m_firstAlbum;  // picture → the album it was first given for
    QSet<QByteArray> m_placeholders;
};
