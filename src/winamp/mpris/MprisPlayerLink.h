#pragma once

#include "winamp/PlayerLink.h"
#include "winamp/mpris/CaptionSettler.h"
#include "winamp/mpris/FolderAliases.h"
#include "winamp/mpris/MprisRules.h"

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

// The player link over MPRIS2 on a D-Bus connection. Every call is bounded by a short timeout. A player
// that let a call time out is asked nothing more, and answers as not answering at once, until it has
// answered a ping and then a property read, both sent without waiting for them; so a hung player costs
// the interface one timeout, not one per question or per poll. The link listens to the bus for changes of
// the player it follows and of the players there are, and tells the change handler.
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
    void beginPoll() override;
    void endPoll() override;

    // The bus name of the player the link follows now; empty when none runs.
    QString currentPlayer();

    // How many calls have waited out their timeout: what hung players have cost so far.
    int timeoutsWaited() const { return m_timeoutsWaited; }
    // The link's steady clock in milliseconds; tests set their own.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    // Where the links to folders whose names are not UTF-8 are made; tests set their own.
    void setAliasFolder(const QString& folder) { m_aliases.setRoot(folder); }

    static constexpr int kDefaultTimeoutMs = 250;
    // A player that hangs again within this time of its last timeout is not asked again before this
    // time has passed since then, whatever its checks answer.
    static constexpr qint64 kRetryMs = 10000;
    static constexpr double kVolumeStep = 0.05;
    static constexpr qlonglong kSeekStepUs = 5'000'000;
    // How long an answer may serve again within one poll. Answers are forgotten anyway as soon as the
    // event loop runs (a poll that lets events run or waits on a dialog asks anew afterwards).
    static constexpr qint64 kPollReuseMs = 1000;
    static constexpr qint64 kNoTrackListMs = 10000;

private:
    std::optional<QVariant> property(const QString& service, const QString& interface, const QString& name);
    std::optional<MprisRules::TrackMeta> metadata(const QString& service);
    QString settledCaption(const QString& service, const std::optional<MprisRules::TrackMeta>& meta);
    QString localFile(const QString& url);
    std::string detail(const std::function<QString(const MprisRules::TrackMeta&)>& part);
    std::optional<int> playlistPosition(const QString& service, const MprisRules::TrackMeta& meta);
    std::optional<int> playlistLength(const QString& service);
    std::optional<QVariant> tracks(const QString& service);
    void askPlayerOnce(const QString& service);
    QString programName() const;
    QString choosePlayer(const QString& program);
    void follow(const QString& service);
    QString ownerOf(const QString& service);
    void onPropertiesChanged(const QString& interface);
    void onPlayerMoved(const QString& service, const QString& owner);
    qint64 now() const;
    QDBusMessage askPlayer(const QString& service, const QDBusMessage& message);
    bool isSilenced(const QString& service);
    void silence(const QString& service);
    void checkAnswers(const QString& service);
    void checkRead(const QString& service, quint64 round);
    void endCheck(const QString& service, quint64 round, bool answered);
    bool callAsync(const QString& service, const QString& interface, const QString& method,
                   const QVariantList& arguments = {});
    void adjustProperty(const QString& service, const QString& name, std::function<QVariant(const QVariant&)> change);

    QDBusConnection m_bus;
    std::function<std::string()> m_playerProgram;
    int m_timeoutMs;
    CaptionSettler m_settler;
    FolderAliases m_aliases;
    QString m_captionOf;  // the player whose captions the settler has seen
    QElapsedTimer m_elapsed;
    std::function<qint64()> m_clock;

    // Players that let a call time out, until they answer again.
    struct Silence {
        quint64 round = 0;      // tells a check's answer from one of an earlier silence
        qint64 checkFrom = 0;   // no check before this
        bool checking = false;  // a ping or the read after it is on its way
    };
    QHash<QString, Silence> m_silenced;
    QHash<QString, qint64> m_lastTimeoutAt;
    quint64 m_silenceRounds = 0;
    int m_timeoutsWaited = 0;
    QHash<QString, qint64> m_noTrackListUntil;
    std::unique_ptr<QObject> m_context;  // owns the watchers of calls still on their way

    // The player followed, as the last choice found it, and the unique names of players met.
    QString m_followed;
    QString m_followedOwner;
    QHash<QString, QString> m_owners;

    // Answers of the poll in progress, with the time they were given.
    struct Reused {
        std::optional<QVariant> value;
        qint64 at = 0;
    };
    bool reusable(qint64 at) const;
    void forgetPoll();
    int m_pollDepth = 0;
    QString m_pollProgram;
    QString m_pollPlayer;
    qint64 m_pollPlayerAt = -1;
    QHash<QString, Reused> m_pollAnswers;

    std::unique_ptr<PlayerChangeListener> m_listener;
};
