#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class HungPlayers;

// Chooses the MPRIS player to follow among those on the bus (MprisRules::choosePlayer: the one of the user's
// program, else the one followed while it plays, else one that is playing, else the first by name), and knows
// the unique names that tell a player's second bus name from another player. Every call is bounded by the
// timeout; a hung player costs one timeout however many of them hang.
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

    // The bus name of the player to follow for `program` (may be empty) while `followed` is followed; empty
    // when none runs.
    QString choose(const QString& program, const QString& followed);

    // The unique name that owns `service`, asked once and remembered; empty when it is gone.
    QString ownerOf(const QString& service);
    // What the bus said of a name changing hands; an empty owner: gone.
    void setOwner(const QString& service, const QString& owner);

private:
    QString askOwner(const QString& service);
    // The MPRIS names on the bus; nothing when the bus does not answer.
    std::optional<QStringList> playerNames();

    QDBusConnection m_bus;
    int m_timeoutMs;
    HungPlayers& m_hung;
    StatusReader m_followedStatus;
    QHash<QString, QString> m_owners;
    std::function<qint64()> m_now;
    bool m_namesHeard = false;
    std::optional<QStringList> m_names;  // as last listed, and kept up to date since when heard
    qint64 m_namesAt = 0;
};
