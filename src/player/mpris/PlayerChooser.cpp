/*
 * Builds the list of MPRIS players on the bus, one per unique owner, and runs
 * MprisRules::choosePlayer over it in up to three rounds: first with what m_starts already knows,
 * then with the followed player's status read through m_followedStatus, then after asking the
 * remaining players all at once. m_owners maps bus names to unique names; askOwner fills it and
 * setOwner keeps it current from the bus's word of names changing hands, while m_names caches the
 * name list only while names are heard. A player that times out is silenced in m_hung and from
 * then on counted as not playing.
 */
#include "player/mpris/PlayerChooser.h"

#include "player/mpris/HungPlayers.h"
#include "player/mpris/MprisCommands.h"
#include "player/mpris/MprisRules.h"
#include "player/mpris/MprisValues.h"

#include <QDBusMessage>
#include <QDBusPendingCall>

#include <vector>

using MprisRules::kBusPath;
using MprisRules::kBusService;

PlayerChooser::PlayerChooser(QDBusConnection bus, int timeoutMs, HungPlayers& hung, StatusReader followedStatus,
                             std::function<qint64()> now)
    : m_bus(std::move(bus))
    , m_timeoutMs(timeoutMs)
    , m_hung(hung)
    , m_followedStatus(std::move(followedStatus))
    , m_now(std::move(now))
{
}

void PlayerChooser::setOwner(const QString& service, const QString& owner)
{
    // before is empty for a name not seen until now.
    const QString before = m_owners.value(service);
    // The old owner is reported gone to m_starts when the name loses it or passes to another
    // owner.
    if (!before.isEmpty() && before != owner)
        m_starts.gone(before);
    // A player's second name (VLC's) is no second arrival.
    if (!owner.isEmpty() && owner != before && !m_owners.values().contains(owner))
        m_starts.arrived(owner);
    // m_names is edited only once it has been listed, so the cached list stays in step between
    // refreshes without a ListNames call.
    if (owner.isEmpty()) {
        m_owners.remove(service);
        if (m_names)
            m_names->removeAll(service);
    } else {
        m_owners.insert(service, owner);
        if (m_names && !m_names->contains(service))
            m_names->append(service);
    }
}

std::optional<QStringList> PlayerChooser::playerNames()
{
    const qint64 now = m_now();
    // The cache is used only while names are heard and for less than kNamesRefreshMs: listed at
    // 1000, a call at 30999 reuses it and one at 31000 lists again; a clock that went back (now <
    // m_namesAt) also lists again.
    if (m_namesHeard && m_names && now >= m_namesAt && now - m_namesAt < kNamesRefreshMs)
        return m_names;
    const QDBusMessage names =
        m_bus.call(QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, QStringLiteral("ListNames")),
                   QDBus::Block, m_timeoutMs);
    // An error or empty reply gives nothing, and choose then returns no player; the cache stays as
    // it was.
    if (names.type() != QDBusMessage::ReplyMessage || names.arguments().isEmpty())
        return std::nullopt;
    const QString prefix = QLatin1String(MprisRules::kServicePrefix);
    QStringList mprisNames = names.arguments().constFirst().toStringList();
    mprisNames.removeIf([&prefix](const QString& name) { return !name.startsWith(prefix); });
    // Without the bus's word of names the list would go stale at once, so it is not stored.
    if (m_namesHeard) {
        m_names = mprisNames;
        m_namesAt = now;
    }
    return mprisNames;
}

QString PlayerChooser::askOwner(const QString& service)
{
    QDBusMessage ask =
        QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, QStringLiteral("GetNameOwner"));
    ask << service;
    const QDBusMessage owner = m_bus.call(ask, QDBus::Block, m_timeoutMs);
    if (owner.type() != QDBusMessage::ReplyMessage || owner.arguments().isEmpty())
        return {};  // gone already
    const QString name = owner.arguments().constFirst().toString();
    // Stored even when names are not heard; choose then calls askOwner each time, so the entry is
    // asked afresh.
    m_owners.insert(service, name);
    return name;
}

QString PlayerChooser::ownerOf(const QString& service)
{
    // A remembered owner is used with no bus call; only setOwner or another askOwner changes it.
    if (const auto it = m_owners.constFind(service); it != m_owners.constEnd())
        return it.value();
    return askOwner(service);
}

void PlayerChooser::followedIs(const QString& owner, MprisRules::PlayState state)
{
    if (!owner.isEmpty())
        m_starts.looked(owner, state == MprisRules::PlayState::Playing);
}

QString PlayerChooser::choose(const QString& program, const QString& followedName)
{
    const std::optional<QStringList> mprisNames = playerNames();
    if (!mprisNames)
        return {};
    std::vector<MprisRules::BusPlayer> players;
    for (const QString& name : *mprisNames) {
        // Owners only tell a player's second name from another player: one name needs no question.
        if (mprisNames->size() == 1) {
            players.push_back({name, name, std::nullopt});
            break;
        }
        // Owners heard of are kept up to date by the bus's word.
        const QString owner = m_namesHeard ? ownerOf(name) : askOwner(name);
        if (owner.isEmpty())
            continue;  // gone since the list was made
        players.push_back({name, owner, std::nullopt});
    }
    players = MprisRules::distinctPlayers(std::move(players));
    for (auto& player : players) {
        // Both come from the news since the last choice; playing stays unknown unless news told
        // it, and the choice then asks for it.
        player.started = m_starts.mayHaveStarted(player.owner);
        player.playing = m_starts.playingByNews(player.owner);
    }
    // The state starts unknown, so a first round that needs it returns NeedFollowedStatus and
    // leaves chosen empty.
    MprisRules::FollowedPlayer followed{followedName, std::nullopt};
    QString chosen;
    auto choice = MprisRules::choosePlayer(players, program, followed, chosen);
    if (choice == MprisRules::Choice::NeedFollowedStatus) {
        // A player that does not answer counts as stopped, as its status query answers.
        const auto status = m_followedStatus(followedName);
        // The answer is mapped through the classic codes: "Paused" gives 3 and so Paused; a
        // missing or non-text answer gives 0 and so Stopped.
        const long classic = status && status->typeId() == QMetaType::QString
                                 ? MprisRules::statusFromPlaybackStatus(status->toString())
                                 : 0;
        followed.state = classic == 1   ? MprisRules::PlayState::Playing
                         : classic == 3 ? MprisRules::PlayState::Paused
                                        : MprisRules::PlayState::Stopped;
        // The poll's answer also reaches m_starts under the followed player's owner; a followed
        // name no longer listed is skipped.
        for (const auto& player : players) {
            if (player.busName == followedName)
                followedIs(player.owner, *followed.state);
        }
        // This round may still need other players' states, which the next step asks for.
        choice = MprisRules::choosePlayer(players, program, followed, chosen);
    }
    if (choice == MprisRules::Choice::NeedStatus) {
        askStatuses(players, followed);
        // Every player needsStatusOf named now has a state, false at the least, so this round's
        // Choice is not looked at.
        MprisRules::choosePlayer(players, program, followed, chosen);
    }
    // Marks the round done for m_starts even when chosen is empty; only a failed name list returns
    // before this.
    m_starts.chose();
    return chosen;
}

void PlayerChooser::askStatuses(std::vector<MprisRules::BusPlayer>& players, const MprisRules::FollowedPlayer& followed)
{
    // Ask every player at once, so the answer costs one timeout however many of them hang; a silenced
    // player is taken as not playing.
    std::vector<std::optional<QDBusPendingCall>> pending(players.size());
    for (std::size_t i = 0; i < players.size(); ++i) {
        auto& player = players[i];
        if (!MprisRules::needsStatusOf(player, followed))
            continue;
        // Set before asking, so a silenced, failing or timed-out player reads as not playing.
        player.playing = false;
        if (m_hung.isSilenced(player.busName))
            continue;
        QDBusMessage ask = QDBusMessage::createMethodCall(player.busName, MprisRules::kObjectPath,
                                                          MprisRules::kPropertiesInterface, QStringLiteral("Get"));
        ask << MprisCommands::kPlayerInterface << QStringLiteral("PlaybackStatus");
        // Every call is sent before any wait, so the timeouts overlap: three hung players with a
        // 2000 ms timeout cost about 2000 ms, not 6000.
        pending[i] = m_bus.asyncCall(ask, m_timeoutMs);
    }
    bool waitedOut = false;
    for (std::size_t i = 0; i < players.size(); ++i) {
        if (!pending[i])
            continue;
        // The calls were sent together, so once the first wait has run out the rest return at
        // once.
        pending[i]->waitForFinished();
        const QDBusMessage reply = pending[i]->reply();
        if (MprisValues::isTimeout(reply)) {
            waitedOut = true;
            // Silenced so that later rounds skip asking it in the loop above.
            m_hung.silence(players[i].busName);
        }
        // A timeout lands here too as an error, and playing stays false.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            continue;
        const QVariant status = MprisValues::unwrap(reply.arguments().constFirst());
        // Only "Playing" counts; "Paused", "Stopped" or a value of another type give false.
        const bool playing = status.typeId() == QMetaType::QString && status.toString() == QLatin1String("Playing");
        players[i].playing = playing;
        // Only news makes a start: a player asked because the followed one is not playing is no news.
        const bool started = m_starts.looked(players[i].owner, playing);
        // started can only be cleared here, never set: it stays true only when both the news and
        // this look say so.
        players[i].started = players[i].started && started;
    }
    // The wait is counted once per round, however many players timed out.
    if (waitedOut)
        m_hung.countWait();
}
