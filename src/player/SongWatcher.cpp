#include "player/SongWatcher.h"

#include "player/TitleSplit.h"
#include "platform/AppContext.h"
#include "platform/AppState.h"
#include "platform/ErrorLog.h"
#include "platform/Platform.h"
#include "settings/Schema.h"
#include "player/PlayerControl.h"

#include <QApplication>
#include <QPointer>

#include <utility>

namespace {

// The log names what failed by the names the log has always used.
const QString kModule = QStringLiteral("frmCover");
const QString kNotifierModule = QStringLiteral("frmOrvella");

}  // namespace

SongWatcher::SongWatcher(AppContext& context, QObject* parent)
    : QObject(parent)
    , m_ctx(context)
{
    m_pollTimer.setObjectName(QStringLiteral("pollTimer"));
    m_playTimer.setObjectName(QStringLiteral("playTimer"));
    m_pausedTimer.setObjectName(QStringLiteral("pausedTimer"));
    m_endTimer.setObjectName(QStringLiteral("endTimer"));
    m_pollTimer.setInterval(kTickMs);
    m_playTimer.setInterval(kTickMs);
    m_pausedTimer.setInterval(kTickMs);
    m_endTimer.setInterval(2000);
    connect(&m_pollTimer, &QTimer::timeout, this, &SongWatcher::pollPlayer);
    connect(&m_playTimer, &QTimer::timeout, this, &SongWatcher::onPlayTimer);
    // A paused player is looked at as a playing one: its song may change while it pauses.
    connect(&m_pausedTimer, &QTimer::timeout, this, &SongWatcher::pollPlayer);
    connect(&m_endTimer, &QTimer::timeout, this, &SongWatcher::onEndTimer);
}

SongWatcher::~SongWatcher() = default;

PlayerControl& SongWatcher::playerControl()
{
    if (!m_playerControl)
        m_playerControl = std::make_unique<PlayerControl>(m_ctx.platform.player, [] { QApplication::processEvents(); });
    return *m_playerControl;
}

void SongWatcher::start()
{
    m_pollTimer.start();
    // The player's signals bring a new song at once; the poll stays for players that never signal.
    m_ctx.platform.player.setChangeHandler([watcher = QPointer<SongWatcher>(this)] {
        if (watcher)
            watcher->onPlayerChanged();
    });
    // The playing song is read as soon as the window is up, not at the first tick.
    QTimer::singleShot(0, this, [this] {
        if (following())
            pollPlayer();
    });
    const ISettingsStore& store = m_ctx.platform.settings;
    m_exitWithPlayer = Schema::raw(store, Schema::End) == QLatin1String("1");
    m_play = Schema::raw(store, Schema::Play);
}

void SongWatcher::startPlaybackWhenAsked()
{
    if (readPlayer().status == PlayerSnapshot::Status::Playing)
        return;
    if (m_play == QLatin1String("1"))
        m_playTimer.start();
    else
        m_playTimer.stop();
}

void SongWatcher::stop()
{
    m_ctx.platform.player.setChangeHandler({});
    m_pollTimer.stop();
    m_playTimer.stop();
    m_pausedTimer.stop();
    m_endTimer.stop();
    ++m_generation;
}

void SongWatcher::onPlayerChanged()
{
    if (following())
        pollPlayer();
}

void SongWatcher::pollPlayer()
{
    // A tick asked for while one runs (from events it lets run) follows it instead of nesting in it.
    if (m_inPoll) {
        m_pollAgain = true;
        return;
    }
    m_inPoll = true;
    const QPointer<SongWatcher> alive(this);
    pollOnce();
    if (!alive)
        return;
    m_inPoll = false;
    paceTicks();
    if (std::exchange(m_pollAgain, false))
        QTimer::singleShot(0, this, [this] {
            if (following())
                pollPlayer();
        });
}

void SongWatcher::pollOnce()
{
    // One tick reads the player once: every answer below comes from this one snapshot.
    const PlayerSnapshot shot = readPlayer();
    // What a new song sets off may end the watcher's window; nothing of this tick may run after that.
    const QPointer<SongWatcher> alive(this);
    try {
        if (!shot.present)
            return;
        if (m_exitWithPlayer) {
            m_exitWithPlayer = false;
            m_endTimer.start();
        }
        const QString path = QString::fromStdString(shot.file);
        const bool otherFile = path != m_songPath;
        m_songPath = path;
        // Compared as the player gave it: a data: URI of art is converted only when it changes.
        const bool otherArt = shot.artUrl != m_artUrlBytes;
        if (otherArt) {
            m_artUrlBytes = shot.artUrl;
            m_artUrl = QString::fromStdString(shot.artUrl.str());
        }
        m_album = QString::fromStdString(shot.album);
        m_albumArtist = QString::fromStdString(shot.albumArtist);
        if (m_albumArtist.isEmpty() && !shot.artists.empty())
            m_albumArtist = QString::fromStdString(shot.artists.front());
        // A stop after a pause is still the pause: only playing again ends it.
        const bool wasPaused = m_paused;
        if (shot.status == PlayerSnapshot::Status::Paused)
            m_paused = true;
        else if (shot.status == PlayerSnapshot::Status::Playing)
            m_paused = false;
        const quint64 before = m_generation;
        const QString text = QString::fromStdString(PlayerControl::songTitleOf(shot.caption));
        if (text != m_songText) {
            setSongText(text);
        } else if (otherFile && !m_songText.isEmpty()) {
            // The same "Artist - Title" from another album or folder is another song with another cover. The
            // player may still be holding back the new song's title for a moment (a passing caption), so the
            // file counts only if the title has stayed the same once that moment is over.
            QTimer::singleShot(kFileSettleMs, this, [this, seen = m_generation, text = m_songText, path] {
                if (m_generation == seen && m_songText == text && m_songPath == path)
                    announce();
            });
        } else if (otherArt && !m_songText.isEmpty()) {
            emit artChanged();
        }
        if (!alive)
            return;
        // A new song seen in the same tick already tells whether it pauses.
        if (m_paused != wasPaused && m_generation == before)
            tellPause();
        if (!alive)
            return;
        followPause();
    } catch (const std::exception& error) {
        ErrorLog::logException(m_ctx.platform, error, kModule, QStringLiteral("Timer1_Timer"));
    }
}

PlayerSnapshot SongWatcher::readPlayer()
{
    PlayerLink& player = m_ctx.platform.player;
    try {
        const PlayerPoll poll(player);
        m_snapshot = player.snapshot();
    } catch (...) {
        // A player that fails to answer is no player for this tick.
        m_snapshot = PlayerSnapshot{};
    }
    return m_snapshot;
}

void SongWatcher::setSongText(const QString& text)
{
    if (text == m_songText)
        return;
    m_songText = text;
    announce();
}

void SongWatcher::announce()
{
    if (m_songText.isEmpty() || !m_snapshot.present)
        return;
    ++m_generation;
    prepareNotifier();
    if (m_paused)
        m_notifierArtist = m_notifierArtist.isEmpty() ? kPaused : kPaused + kPausedBeforeArtist + m_notifierArtist;
    emit songChanged();
}

void SongWatcher::tellPause()
{
    if (m_paused) {
        prepareNotifier();
        m_notifierTitle = kPaused;
        m_notifierArtist.clear();
    } else if (m_songText.isEmpty()) {
        return;  // playing again with no song loaded has nothing to show
    } else {
        prepareNotifier();
    }
    emit pauseChanged();
}

void SongWatcher::followPause()
{
    if (m_paused) {
        m_pollTimer.stop();
        if (!m_pausedTimer.isActive())
            m_pausedTimer.start();
    } else if (m_pausedTimer.isActive()) {
        m_pausedTimer.stop();
        m_pollTimer.start();
    }
}

void SongWatcher::prepareNotifier()
{
    try {
        if (!m_snapshot.present || m_songText.isEmpty())
            return;
        AppState& state = m_ctx.state;
        if (m_songText.left(6) == QLatin1String("Winamp")) {
            // The player shows its own name when no song is loaded.
            m_notifierTitle = QStringLiteral("Orvella");
            m_notifierArtist.clear();
            state.songParts[0].clear();
            state.songParts[1] = m_notifierTitle;
            return;
        }
        // The caption rules on the caption of this tick, as the classic player's title is split.
        const TitleSplit::Split split =
            TitleSplit::splitTitle(QString::fromStdString(PlayerControl::songTitleOf(m_snapshot.caption)));
        m_notifierTitle = split.title;
        m_notifierArtist = split.artist;
        state.songParts[0] = split.artist;
        state.songParts[1] = split.title;
    } catch (const std::exception& error) {
        ErrorLog::logException(m_ctx.platform, error, kNotifierModule, QStringLiteral("GoNotifier"));
    }
}

void SongWatcher::onPlayTimer()
{
    if (!readPlayer().present)
        return;
    m_playTimer.stop();
    playerControl().play();
}

void SongWatcher::paceTicks()
{
    const int interval = m_ctx.platform.player.tellsChanges() ? kQuietTickMs : kTickMs;
    // Setting a running timer starts it anew: only a change of pace does.
    for (QTimer* timer : {&m_pollTimer, &m_pausedTimer}) {
        if (timer->interval() != interval)
            timer->setInterval(interval);
    }
}

void SongWatcher::onEndTimer()
{
    try {
        if (readPlayer().present)
            return;
        m_endTimer.stop();
        m_pollTimer.stop();
        m_ctx.state.exiting = true;
        // Window positions are not saved on this path.
        emit playerGone();
    } catch (const std::exception& error) {
        ErrorLog::logException(m_ctx.platform, error, kModule, QStringLiteral("tmrEnd_Timer"));
    }
}
