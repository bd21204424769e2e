#include "web/WebSearchLauncher.h"

#include "web/WebSearchStart.h"

#include "platform/AppContext.h"
#include "platform/ErrorLog.h"
#include "platform/PathUtils.h"
#include "platform/Platform.h"
#include "settings/Schema.h"
#include "tags/AlbumTags.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QThreadPool>

#include <utility>

namespace {

// Tag reads at once; more (all hung on a dead share) search by the player's metadata instead.
constexpr int kReaders = 4;
constexpr int kCloseWaitMs = 2000;

}  // namespace

WebSearchLauncher::WebSearchLauncher(AppContext& context, Window window, QObject* parent)
    : QObject(parent)
    , m_ctx(context)
    , m_window(std::move(window))
    , m_pool(new QThreadPool)
{
    m_pool->setMaxThreadCount(kReaders);
}

WebSearchLauncher::~WebSearchLauncher()
{
    m_pool->clear();
    // A read hung on a dead share keeps its pool rather than holding up the exit.
    if (m_pool->waitForDone(kCloseWaitMs))
        delete m_pool;
}

AlbumTags WebSearchLauncher::readTags(const QString& file)
{
    if (!QDir::isAbsolutePath(file))
        return {};
    // AlbumTags refuses a pipe or a device before it opens anything.
    try {
        return AlbumTags::read(file);
    } catch (...) {
        return {};
    }
}

void WebSearchLauncher::start(const Song& song, bool automatic)
{
    if (m_asking) {
        // The dialog is open: the newest search waits for it, a user's own before an automatic one.
        if (!m_waiting || !automatic || m_waiting->automatic)
            m_waiting = Waiting{song, automatic};
        return;
    }
    const QPointer<WebSearchLauncher> self(this);
    const bool started = m_pool->tryStart([self, song, automatic] {
        const AlbumTags tags = readTags(song.file);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, song, automatic, tags] {
                if (self)
                    self->launch(song, automatic, tags);
            },
            Qt::QueuedConnection);
    });
    if (!started)
        launch(song, automatic, {});
}

void WebSearchLauncher::launch(const Song& song, bool automatic, const AlbumTags& tags)
{
    if (m_asking) {
        start(song, automatic);
        return;
    }
    // An automatic search for a song that no longer plays is not started.
    if (automatic && m_window.isCurrent && !m_window.isCurrent(song.generation))
        return;
    WebSearchStart::CoverWindowLink link;
    link.songPath = song.file;
    link.playerArtist = song.artist;
    link.playerAlbum = song.album;
    link.tags = tags;
    link.window = m_window.owner;
    link.automatic = automatic;
    if (m_window.hooks)
        link.hooks = m_window.hooks(song);
    const QPointer<WebSearchLauncher> self(this);
    link.askUser = [this, self](const QString& keywords) -> std::optional<WebCoverRules::UserAnswer> {
        if (!m_window.askUser)
            return std::nullopt;
        m_asking = true;
        const auto answer = m_window.askUser(keywords);
        if (self)
            m_asking = false;
        return answer;
    };
    try {
        WebSearchStart::startWebSearch(m_ctx, link);
    } catch (const std::exception& error) {
        ErrorLog::logException(m_ctx.platform, error, QStringLiteral("frmCover"), QStringLiteral("GoWebCoverSearch"));
    }
    if (self)
        startWaiting(PathUtils::folderOfPath(song.file));
}

void WebSearchLauncher::startWaiting(const QString& askedFolder)
{
    if (m_asking || !m_waiting)
        return;
    const Waiting next = *std::exchange(m_waiting, std::nullopt);
    // The folder just asked about has had its answer; the next song of the same album asks nothing more.
    if (next.automatic && PathUtils::folderOfPath(next.song.file) == askedFolder)
        return;
    start(next.song, next.automatic);
}
