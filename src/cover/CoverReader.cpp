/*
 * Reads a song's cover off the interface thread and answers through coverRead, tagged with the
 * generation the caller gave. A request tries the picture embedded in the song file first. It then
 * tries the player's art: a file, inline data or a web address looked up in the disk cache. A web
 * address missing from the cache goes back to the interface thread for PlayerArtFetcher, and the
 * fetched bytes are decoded on the pool and cached once they make a picture. Workers share only
 * the Mailbox, whose latest generation lets them drop a song that has changed.
 */
#include "cover/CoverReader.h"
#include "picture/PictureFormat.h"

#include "cover/PlayerArt.h"
#include "picture/PictureLimits.h"
#include "tags/EmbeddedCover.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QThreadPool>
#include <QUrl>

#include <atomic>
#include <mutex>
#include <utility>

namespace {

// Worker threads: two, so one read stuck on a dead network share does not hold up the next song.
constexpr int kWorkers = 2;
// How long closing waits for a running read before it leaves the workers to finish on their own.
constexpr int kCloseWaitMs = 2000;

}  // namespace

// What the workers share with the reader: they never touch the reader itself, only post to it while it lives.
struct CoverReader::Mailbox {
    std::mutex mutex;
    CoverReader* owner = nullptr;
    // The generation of the newest request; any other generation is superseded.
    std::atomic<quint64> latest{0};

    bool superseded(quint64 generation) const { return latest.load() != generation; }

    void answer(quint64 generation, const QImage& image, Source source)
    {
        // Posting under the mutex means the destructor cannot clear the owner between the null
        // check and the post.
        const std::lock_guard<std::mutex> lock(mutex);
        if (owner != nullptr)
            QMetaObject::invokeMethod(
                owner,
                [reader = owner, generation, image, source] { emit reader->coverRead(generation, image, source); },
                Qt::QueuedConnection);
    }

    void fetchNeeded(quint64 generation, const QString& url)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (owner != nullptr)
            QMetaObject::invokeMethod(
                owner, [reader = owner, generation, url] { reader->onFetchNeeded(generation, url); },
                Qt::QueuedConnection);
    }
};

namespace {

struct ReadJob {
    quint64 generation = 0;
    QString songPath;
    PlayerArt::Source art;
    bool embedded = false;
    bool player = false;
    PlayerArtCache cache;
    qint64 webMaxBytes = 0;
};

}  // namespace

CoverReader::CoverReader(QObject* parent)
    : CoverReader(Options{}, parent)
{
}

CoverReader::CoverReader(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_cache(m_options.cacheFolder, m_options.cacheMaxBytes)
    , m_fetcher(m_options.web)
    , m_pool(new QThreadPool)
    , m_mailbox(std::make_shared<Mailbox>())
{
    m_pool->setMaxThreadCount(kWorkers);
    m_mailbox->owner = this;
    connect(&m_fetcher, &PlayerArtFetcher::fetched, this, &CoverReader::onFetched);
}

CoverReader::~CoverReader()
{
    {
        const std::lock_guard<std::mutex> lock(m_mailbox->mutex);
        m_mailbox->owner = nullptr;
    }
    m_fetcher.cancel();
    m_pool->clear();
    // The workers hold only their own copies and the mailbox, so a read that hangs may outlive the reader;
    // its pool is then left to it rather than blocking the exit.
    if (m_pool->waitForDone(kCloseWaitMs))
        delete m_pool;
}

void CoverReader::answerLater(quint64 generation)
{
    QMetaObject::invokeMethod(
        this, [this, generation] { emit coverRead(generation, QImage(), Source::None); }, Qt::QueuedConnection);
}

void CoverReader::request(quint64 generation, const QString& songPath, const QString& artUrl, bool embedded,
                          bool player)
{
    // Stored first, so workers of older requests stop at their next check.
    m_mailbox->latest.store(generation);
    if (m_fetcher.isRunning()) {
        // The song has changed under a running fetch: it ends here, answered with nothing.
        m_fetcher.cancel();
        // The cancelled fetch's generation is answered with nothing from the event loop, not
        // inside this call.
        answerLater(m_fetchGeneration);
    }

    ReadJob job;
    job.generation = generation;
    job.songPath = songPath;
    job.art = player ? PlayerArt::classify(artUrl) : PlayerArt::Source{};
    // Without a song path there is no file to read a tag from.
    job.embedded = embedded && !songPath.isEmpty();
    job.player = player;
    job.cache = m_cache;
    job.webMaxBytes = m_options.web.maxBytes;

    m_pool->start([mailbox = m_mailbox, job = std::move(job)] {
        const quint64 current = job.generation;
        // Supersession is checked before each source, so a song change skips the remaining reads
        // but still ends in an answer carrying the old generation.
        if (job.embedded && !mailbox->superseded(current)) {
            if (const auto picture = EmbeddedCover::fromFile(job.songPath)) {
                const QImage image = decodeImage(picture->data);
                if (!image.isNull()) {
                    mailbox->answer(current, image, Source::Embedded);
                    return;
                }
            }
        }
        if (job.player && !mailbox->superseded(current)) {
            QByteArray bytes;
            switch (job.art.kind) {
            case PlayerArt::Kind::File:
                bytes = PlayerArt::readFile(job.art.location);
                break;
            case PlayerArt::Kind::Data:
                bytes = PlayerArt::decodeData(job.art.location);
                break;
            case PlayerArt::Kind::Web:
                // Web art is only looked up in the cache here; the network is left to the fetcher
                // on the interface thread.
                bytes = job.cache.lookup(job.art.location, job.webMaxBytes);
                break;
            case PlayerArt::Kind::None:
                break;
            }
            const QImage image = decodeImage(bytes);
            if (!image.isNull()) {
                mailbox->answer(current, image, Source::Player);
                return;
            }
            if (job.art.kind == PlayerArt::Kind::Web) {
                // Not cached, or a cached file that no longer decodes: fetch it afresh.
                if (!bytes.isEmpty())
                    QFile::remove(job.cache.fileFor(job.art.location));
                // No answer is posted on this path; onFetchNeeded or onFetched gives it.
                mailbox->fetchNeeded(current, job.art.location);
                return;
            }
        }
        mailbox->answer(current, QImage(), Source::None);
    });
}

void CoverReader::onFetchNeeded(quint64 generation, const QString& url)
{
    // A fetch starts only for the newest song; an older one is answered empty at once.
    if (m_mailbox->superseded(generation)) {
        emit coverRead(generation, QImage(), Source::None);
        return;
    }
    // The URL is kept so that onFetched can store the bytes in the cache under it.
    m_fetchGeneration = generation;
    m_fetchUrl = url;
    m_fetcher.fetch(generation, QUrl(url, QUrl::StrictMode));
}

void CoverReader::onFetched(quint64 generation, const QByteArray& bytes)
{
    // An empty download and a superseded one both end in an empty answer.
    if (bytes.isEmpty() || m_mailbox->superseded(generation)) {
        emit coverRead(generation, QImage(), Source::None);
        return;
    }
    // Decoded off the interface thread like every other picture; only a picture goes into the cache.
    m_pool->start([mailbox = m_mailbox, generation, bytes, url = m_fetchUrl, cache = m_cache] {
        const QImage image = decodeImage(bytes);
        if (!image.isNull())
            cache.store(url, bytes);
        mailbox->answer(generation, image, image.isNull() ? Source::None : Source::Player);
    });
}

QImage CoverReader::decodeImage(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    PictureFormat::tell(reader);
    reader.setAllocationLimit(PictureLimits::kAllocationLimitMb);
    const QByteArray format = reader.format();
    // The format is decided from the bytes alone; an unknown format or a JPEG that looks cut short
    // yields a null image before any decoding.
    if (format.isEmpty() || (format == "jpeg" && PictureLimits::jpegLooksTruncated(bytes)))
        return {};
    const QSize size = reader.size();
    if (size.isValid()) {
        // The size in the header is checked before reading, so an oversized picture is refused
        // without allocating it.
        if (size.isEmpty() || PictureLimits::tooLarge(size))
            return {};
        // Where the handler can, it decodes straight to the smaller size: a 4000 × 2000 picture
        // becomes kMaxSide × kMaxSide/2.
        if ((size.width() > kMaxSide || size.height() > kMaxSide) && reader.supportsOption(QImageIOHandler::ScaledSize))
            reader.setScaledSize(size.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Handlers without scaled reading, or headers without a size, are scaled here after decoding,
    // keeping the aspect ratio.
    if (image.width() > kMaxSide || image.height() > kMaxSide)
        image = image.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}
