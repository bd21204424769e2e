#pragma once

#include "player/mpris/MprisRules.h"
#include "player/mpris/PlayerStarts.h"

#include <QDBusConnection>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class HungPlayers;

// Chooses the MPRIS player to follow among those on the bus (MprisRules::choosePlayer: the one followed while it
// plays, or while no other plays; one that starts playing at once), and knows the unique names that tell a
// player's second bus name from another player and which players started playing (PlayerStarts). Every call
// is bounded by the timeout; a hung player costs one timeout however many of them hang.
class PlayerChooser {
public:
    // Reads the followed player's PlaybackStatus (the link's read, through its poll cache); nothing when the
    // player does not answer.
    using StatusReader = std::function<std::optional<QVariant>(const QString& service)>;

    PlayerChooser(QDBusConnection bus, int timeoutMs, HungPlayers& hung, StatusReader followedStatus,
                  std::function<qint64()> now);

    // The bus's word of names changing hands reaches setOwner: the players there are need not be listed at
    // every choice, only every kNamesRefreshMs.
    void setNamesHeard(bool heard) { m_namesHeard = heard; }
    static constexpr qint64 kNamesRefreshMs = 30000;

    // The bus name of the player to follow while `followed` is followed, `program` (may be empty) breaking
    // ties; empty when none runs.
    QString choose(const QString& program, const QString& followed);

    // Another player's signal named its PlaybackStatus (its value; nothing when only invalidated): true when
    // it started playing, or may have, so that a choice should be made at once.
    bool heardStatus(const QString& owner, const std::optional<QString>& status)
    {
        return m_starts.heard(owner, status);
    }
    // The followed player's state as a poll read it.
    void followedIs(const QString& owner, MprisRules::PlayState state);

    // The unique name that owns `service`, asked once and remembered; empty when it is gone.
    QString ownerOf(const QString& service);
    // What the bus said of a name changing hands; an empty owner: gone.
    void setOwner(const QString& service, const QString& owner);

private:
    QString askOwner(const QString& service);
    // The MPRIS names on the bus; nothing when the bus does not answer.
    std::optional<QStringList> playerNames();
    // Asks every player whose state the choice needs, all at once.
    void askStatuses(std::vector<MprisRules::BusPlayer>& players, const MprisRules::FollowedPlayer& followed);

    QDBusConnection m_bus;
    int m_timeoutMs;
    HungPlayers& m_hung;
    StatusReader m_followedStatus;
    QHash<QString, QString> m_owners;
    std::function<qint64()> m_now;
    bool m_namesHeard = false;
    std::optional<QStringList> m_names;  // as last listed, and kept up to date since when heard
    qint64 m_namesAt = 0;
    PlayerStarts m_starts;
};
