#pragma once

#include "player/mpris/KeptAnswers.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class HungPlayers;
class PollCache;

// The followed player's properties as a poll reads them: first what the player told by its signals and is
// still kept (KeptAnswers, checked once a poll against the player's position), then what this poll has
// asked already (PollCache), then everything at once (one GetAll), and last the property on its own. Every
// call goes through HungPlayers, so a hung player costs one timeout. Also answers whether the player has
// shown that it signals its changes.
class MprisProperties {
public:
    // `now` is the link's steady clock in milliseconds.
    MprisProperties(HungPlayers& hung, PollCache& poll, std::function<qint64()> now);

    std::optional<QVariant> get(const QString& service, const QString& interface, const QString& name);
    // One property asked of the player on its own, past every cache.
    std::optional<QVariant> ask(const QString& service, const QString& interface, const QString& name);

    // The player named these properties of its player interface in a signal.
    void heard(const QString& service, const QStringList& names) { m_kept.heard(service, names); }
    // A command was sent: the player may change without a word.
    void commandSent() { m_kept.forgetValues(); }
    // The player is no longer followed: what it said holds no longer, since its signals are not heard.
    void unfollowed(const QString& service) { m_kept.forgetValues(service); }
    // Another player took the name, or the same one started anew.
    void forget(const QString& service) { m_kept.forget(service); }
    // Whether the player has shown that it signals its changes, and its answers are kept.
    bool trustsAndHolds(const QString& service) const { return m_kept.trusts(service) && m_kept.holds(service); }

private:
    // Once a poll, before kept answers serve: the player's position says whether they still hold.
    void checkKept(const QString& service);
    void askPlayerOnce(const QString& service);

    HungPlayers& m_hung;
    PollCache& m_poll;
    std::function<qint64()> m_now;
    KeptAnswers m_kept;
};
