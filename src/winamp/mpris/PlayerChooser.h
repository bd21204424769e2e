#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QString>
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

    PlayerChooser(QDBusConnection bus, int timeoutMs, HungPlayers& hung, StatusReader followedStatus);

    // The bus name of the player to follow for `program` (may be empty) while `followed` is followed; empty
    // when none runs.
    QString choose(const QString& program, const QString& followed);

    // The unique name that owns `service`, asked once and remembered; empty when it is gone.
    QString ownerOf(const QString& service);
    // What the bus said of a name changing hands; an empty owner: gone.
    void setOwner(const QString& service, const QString& owner);

private:
    QString askOwner(const QString& service);

    QDBusConnection m_bus;
    int m_timeoutMs;
    HungPlayers& m_hung;
    StatusReader m_followedStatus;
    QHash<QString, QString> m_owners;
};
