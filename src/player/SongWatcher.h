#pragma once

#include "player/PlayerSnapshot.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

struct AppContext;
class PlayerControl;

// Follows the player: which song it holds (its caption and its file), its pauses, the automatic start of
// playback and the end of the player. Every tick reads one snapshot of the player and compares it with the
// last: the song text is the caption rules' title of the snapshot's caption, a new file under the same title
// or new art are told apart from it. The song is followed whether the player plays or pauses: a song changed
// while paused is a new song (announced by songChanged), and a pause or the play after it leaves the song as
// it is (told by pauseChanged). What the song looks like on the desktop is the cover window's business.
class SongWatcher : public QObject {
    Q_OBJECT
public:
    explicit SongWatcher(AppContext& context, QObject* parent = nullptr);
    ~SongWatcher() override;

    PlayerControl& playerControl();

    // Starts the poll and reads what the watcher holds from the settings ("End", "Play").
    void start();
    // Starts the player when "Play" asks for it and it does not play yet.
    void startPlaybackWhenAsked();
    // Stops every timer; a handling still running further up the stack stops at its next check.
    void stop();

    // The song text: the last title read from the player, paused or not.
    const QString& songText() const { return m_songText; }
    const QString& songPath() const { return m_songPath; }
    // What the player tells of the song beside its caption: its art's address, its album and album artist.
    const QString& artUrl() const { return m_artUrl; }
    const QString& album() const { return m_album; }
    const QString& albumArtist() const { return m_albumArtist; }
    // The player as the last tick saw it.
    const PlayerSnapshot& snapshot() const { return m_snapshot; }
    // What the notifier shows: the title ("&" doubled) and the artist (empty when there is none); "Paused" alone
    // when the player paused the song, and "Paused" before the artist for a song that came while paused.
    const QString& notifierTitle() const { return m_notifierTitle; }
    const QString& notifierArtist() const { return m_notifierArtist; }
    // The player's going is no longer followed: Orvella closes it itself and must not take that for the end.
    void ignorePlayerEnd() { m_endTimer.stop(); }

    // The tick, also run at once when the player tells of a change. The timers are children named pollTimer,
    // playTimer, pausedTimer and endTimer.
    void pollPlayer();

    // Counts the songs announced: a handling that outlived a newer song compares it with its own.
    quint64 generation() const { return m_generation; }

    static inline const QString kPaused = QStringLiteral("Paused");
    // Between "Paused" and the artist of a song that came while the player pauses.
    static inline const QString kPausedBeforeArtist = QStringLiteral(" \u00b7 ");
    // How long a new file with the old title waits before it counts as a song of its own: longer than a
    // player link holds back a passing caption.
    static constexpr int kFileSettleMs = 1200;
    // The tick, and the tick while a player that tells of its every change by a signal plays or pauses.
    static constexpr int kTickMs = 1500;
    static constexpr int kQuietTickMs = 15000;

signals:
    // A new song, playing or paused (songText and songPath tell which).
    void songChanged();
    // The player paused the song, or plays it again: the song and its cover stay.
    void pauseChanged();
    // The same song's art arrived or changed (players often send it a moment after the song).
    void artChanged();
    // The player has gone and "End" asks Orvella to follow it.
    void playerGone();

private:
    // Assigning a different text announces the song at once, inside the assignment; the same text does nothing.
    void setSongText(const QString& text);
    void announce();
    // The pause of the song, or its play again, to the notifier.
    void tellPause();
    // Splits the player's title into the notifier's title and artist and the application-wide song parts.
    void prepareNotifier();
    // While the player pauses the paused timer looks at it instead of the poll, until it plays again.
    void followPause();
    // A tick is due: one of the poll and the paused timer runs.
    bool following() const { return m_pollTimer.isActive() || m_pausedTimer.isActive(); }
    void onPlayTimer();
    void onEndTimer();
    void pollOnce();
    // One snapshot of the player, inside one poll; a player that fails to answer reads as absent.
    PlayerSnapshot readPlayer();
    // The player told of a change: the tick runs now instead of at its next turn.
    void onPlayerChanged();
    // Ticks seldom while the player tells of its changes by itself, every kTickMs otherwise.
    void paceTicks();

    AppContext& m_ctx;
    std::unique_ptr<PlayerControl> m_playerControl;
    QTimer m_pollTimer{this};
    QTimer m_playTimer{this};
    QTimer m_pausedTimer{this};
    QTimer m_endTimer{this};
    QString m_notifierTitle;
    QString m_notifierArtist;
    QString m_songText;
    QString m_songPath;
    QString m_artUrl;
    SharedText m_artUrlBytes;
    QString m_album;
    QString m_albumArtist;
    PlayerSnapshot m_snapshot;
    QString m_play;
    bool m_exitWithPlayer = false;
    bool m_paused = false;     // since the player paused, until it plays again (a stop after a pause stays paused)
    bool m_inPoll = false;     // a tick is running further up the stack
    bool m_pollAgain = false;  // and another was asked for meanwhile
    quint64 m_generation = 0;
};
