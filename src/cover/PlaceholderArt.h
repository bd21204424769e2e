#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <mutex>

// Tells a player's stand-in for "no art" from an album's cover. Strawberry hands over its own CD-case picture,
// in a new temporary file for every song; other players name a picture of their own installation. Either
// would stand for the album's cover where the folder, the song file or the web has a real one, and where
// there is none it is no better than Orvella's own no-cover picture. A picture is a stand-in when:
// - it is a stock file: it lies in a system or program folder (/usr/share, /usr/lib, /opt, /snap, a
//   Flatpak's /app, Windows' Program Files), not beside the music;
// - the same picture (by its bytes) has been given for songs of two albums of different names. Names are
//   compared as the web search's album match compares them, edition notes ("Deluxe Edition", "Remastered")
//   and disc numbers left out, so the editions and discs of one album sharing their cover count as one; the
//   artist is left out, so a compilation's tracks by many artists stay one album.
// Stand-ins found by the second rule are remembered across runs in a small file of Orvella's cache, so the
// CD case gives way on the first song of the next run too. The file is read at the first question and
// written whole at each new stand-in. A damaged file counts as empty, and one that cannot be written leaves
// the stand-ins known for this run only: either is told once through takeTrouble(), never raised.
// Safe to share between worker threads.
class PlaceholderArt {
public:
    // Remembers for this run only.
    PlaceholderArt() = default;
    // Remembers across runs in `file`.
    explicit PlaceholderArt(QString file);

    // `$XDG_CACHE_HOME/Orvella/placeholder-art` (on Windows under the local application data).
    static QString defaultFile();
    const QString& file() const { return m_file; }

    // Whether the art the player gave for the song is its stand-in. digest: of the picture's bytes; path:
    // its file, empty for one that came as data or from the web; album: the song's.
    bool isPlaceholder(const QByteArray& digest, const QString& path, const QString& album);

    // What went wrong with the file, for the error log: said once per memory, empty otherwise.
    QString takeTrouble();

    static bool isStockFile(const QString& path);
    // The album's name as compared: normalised as by the album match, without a disc number at its end.
    static QString albumKey(const QString& album);

    // At most this many pictures are remembered as first given for an album; later ones are only checked.
    static constexpr int kMaxRemembered = 512;
    // At most this many stand-ins are kept, in the file too; the one found longest ago gives way.
    static constexpr int kMaxKept = 64;

private:
    void load();
    void keep(const QByteArray& digest);
    void tell(const QString& trouble);

    QString m_file;  // empty: this run only
    std::mutex m_mutex;
    bool m_loaded = false;
    QHash<QByteArray, QString> m_firstAlbum;  // picture → the album it was first given for
    QList<QByteArray> m_kept;                 // the stand-ins, in the order they were found
    QString m_trouble;
    bool m_told = false;
};
