#pragma once

#include "cover/PlayerArtCache.h"
#include "cover/PlayerArtFetcher.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

class QThreadPool;

// Finds a song's cover beyond its folder: the picture stored inside the song file, then the player's own art
// (`mpris:artUrl`), each only when enabled. Files are read and pictures decoded on worker threads, so a slow
// network share never freezes the interface; http art is fetched asynchronously and kept in a disk cache.
// Every request is answered exactly once, on the interface thread, with the caller's generation number: the
// caller drops an answer whose generation is not the current song's. A newer request cuts an older one short
// (it then answers Source::None).
class CoverReader : public QObject {
    Q_OBJECT
public:
    enum class Source { None, Embedded, Player };
    Q_ENUM(Source)

    struct Options {
        PlayerArtFetcher::Limits web;
        QString cacheFolder;  // empty: $XDG_CACHE_HOME/Orvella/art
        qint64 cacheMaxBytes = PlayerArtCache::kDefaultMaxBytes;
    };

    // A decoded picture larger than this on a side is reduced to fit (JPEG is decoded reduced to begin with).
    static constexpr int kMaxSide = 4096;

    explicit CoverReader(QObject* parent = nullptr);
    explicit CoverReader(Options options, QObject* parent = nullptr);
    ~CoverReader() override;

    // Looks for the cover of the song at `songPath` (may be empty or a stream's URL: then there is no
    // embedded cover) and, failing that, for the player's art at `artUrl` (empty: the player has none).
    void request(quint64 generation, const QString& songPath, const QString& artUrl, bool embedded, bool player);

    // Decodes picture bytes within kMaxSide and PictureLimits; a null image for anything that is no whole picture
    // (HTML, a truncated JPEG, a header promising 20000 x 20000). Safe on any thread.
    static QImage decodeImage(const QByteArray& bytes);

signals:
    void coverRead(quint64 generation, const QImage& image, CoverReader::Source source);

private:
    struct Mailbox;

    void onFetchNeeded(quint64 generation, const QString& url);
    void onFetched(quint64 generation, const QByteArray& bytes);
    void answerLater(quint64 generation);

    Options m_options;
    PlayerArtCache m_cache;
    PlayerArtFetcher m_fetcher;
    QThreadPool* m_pool;
    std::shared_ptr<Mailbox> m_mailbox;
    quint64 m_fetchGeneration = 0;
    QString m_fetchUrl;
};
