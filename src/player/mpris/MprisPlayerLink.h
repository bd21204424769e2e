#pragma once

#include "player/PlayerLink.h"
#include "player/mpris/CaptionSettler.h"
#include "player/mpris/CmusPlayingFile.h"
#include "player/mpris/FolderAliases.h"
#include "player/mpris/HungPlayers.h"
#include "player/mpris/MprisCommands.h"
#include "player/mpris/MprisProperties.h"
#include "player/mpris/MprisRules.h"
#include "player/mpris/MprisVolume.h"
#include "player/mpris/PlayerChooser.h"
#include "player/mpris/PollCache.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class PlayerChangeListener;

// The player link over MPRIS2 on a D-Bus connection: answers the classic player's queries, caption and
// commands from the followed player's properties. Every call is bounded by a short timeout; a hung player is
// left alone (HungPlayers), the player is chosen by PlayerChooser, one poll asks each thing once (PollCache)
// and what the player told by its signals serves until it no longer holds (MprisProperties).
// The link listens to the bus for changes of the player it follows and of the players there are, and tells the
// change handler; another player's changes count while the followed one does not play, its start always.
// Only a snapshot (the watcher's tick, which shows the song) chooses the player: queries and commands go to the
// player it chose, so that the hot zones, the tray and the hotkey drive the player whose song is on screen.
class MprisPlayerLink final : public PlayerLink {
public:
    MprisPlayerLink(QDBusConnection bus, std::function<std::string()> playerProgram, int timeoutMs = kDefaultTimeoutMs);
    ~MprisPlayerLink() override;

    bool isPresent() override;
    long query(int id, long data) override;
    long command(int id, long data) override;
    std::string caption() override;
    std::string playingFile() override;
    std::string artUrl() override;
    std::string album() override;
    std::string albumArtist() override;
    PlayerSnapshot snapshot() override;
    void setChangeHandler(std::function<void()> handler) override;
    bool tellsChanges() override;
    void beginPoll() override;
    void endPoll() override;

    // The bus name of the player to follow, chosen now (the link follows it from then on); empty when none runs.
    QString currentPlayer();

    // How many calls have waited out their timeout: what hung players have cost so far.
    int timeoutsWaited() const { return m_hung.timeoutsWaited(); }
    // The link's steady clock in milliseconds; tests set their own.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    // How long the link folds a player's signals after the first of a burst; tests set their own.
    void setFoldMs(int ms);
    // Where the links to folders whose names are not UTF-8 are made; tests set their own.
    void setAliasFolder(const QString& folder) { m_aliases.setRoot(folder); }
    // How cmus is asked for its playing file; tests set their own.
    void setCmusCommand(CmusPlayingFile::Command command) { m_cmus.setCommand(std::move(command)); }

    static constexpr int kDefaultTimeoutMs = 250;
    static constexpr qint64 kRetryMs = HungPlayers::kRetryMs;
    static constexpr double kVolumeStep = MprisVolume::kStep;
    static constexpr qlonglong kSeekStepUs = MprisCommands::kSeekStepUs;
    static constexpr qint64 kPollReuseMs = PollCache::kReuseMs;
    // A player that has no track list is not asked for one again before this time.
    static constexpr qint64 kNoTrackListMs = 60000;

private:
    std::optional<QVariant> property(const QString& service, const QString& interface, const QString& name);
    std::optional<MprisRules::TrackMeta> metadata(const QString& service);
    QString settledCaption(const QString& service, const std::optional<MprisRules::TrackMeta>& meta);
    QString localFile(const QString& url);
    std::string detail(const std::function<QString(const MprisRules::TrackMeta&)>& part);
    std::optional<int> playlistPosition(const QString& service, const MprisRules::TrackMeta& meta);
    std::optional<QStringList> tracks(const QString& service);
    QString programName() const;
    void follow(const QString& service);
    // The player the last choice found, while it is there; else a choice now.
    QString followedPlayer();
    void onPropertiesChanged(const QString& interface, const QStringList& names);
    bool onOtherChanged(const QString& owner, const QVariantMap& changed, const QStringList& invalidated);
    void onPlayerMoved(const QString& service, const QString& owner);
    qint64 now() const;
    bool callAsync(const QString& service, const QString& interface, const QString& method,
                   const QVariantList& arguments = {});
    void adjustProperty(const QString& service, int command, const QString& name);

    QDBusConnection m_bus;
    std::function<std::string()> m_playerProgram;
    int m_timeoutMs;
    CaptionSettler m_settler;
    FolderAliases m_aliases;
    QString m_captionOf;  // the player whose captions the settler has seen
    QElapsedTimer m_elapsed;
    std::function<qint64()> m_clock;
    std::unique_ptr<QObject> m_context;  // owns the watchers of calls still on their way
    HungPlayers m_hung;
    PollCache m_poll;
    MprisProperties m_properties;
    PlayerChooser m_chooser;
    CmusPlayingFile m_cmus;  // cmus names its file only through cmus-remote
    QHash<QString, qint64> m_noTrackListUntil;
    // The last art address and its bytes: a data: URI is converted once, not at every poll.
    QString m_artUrlText;
    SharedText m_artUrlBytes;

    // The player followed, as the last choice found it, and its unique name.
    QString m_followed;
    QString m_followedOwner;
    std::optional<MprisRules::PlayState> m_followedState;  // as the last poll read it; unknown after its signal

    std::unique_ptr<PlayerChangeListener> m_listener;
};
