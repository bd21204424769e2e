#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// Keeps hung players from freezing the interface: a player that let a call time out is silenced, asked
// nothing more and taken as not answering at once, until it has answered a ping and then a property read,
// both sent without waiting for them; so a hung player costs one timeout, not one per question or per poll.
class HungPlayers {
public:
    // `now` is the link's steady clock in milliseconds; `answersAgain` runs when a silenced player has
    // answered its check.
    HungPlayers(QDBusConnection bus, int timeoutMs, std::function<qint64()> now, std::function<void()> answersAgain);
    ~HungPlayers();

    // A player that hangs again within this time of its last timeout is not asked again before this time has
    // passed since then, whatever its checks answer.
    static constexpr qint64 kRetryMs = 10000;

    // Sends a call to `service` and waits for its answer at most the timeout; a timeout silences the player.
    QDBusMessage call(const QString& service, const QDBusMessage& message);
    // True while `service` is silenced; starts its check when one is due.
    bool isSilenced(const QString& service);
    void silence(const QString& service);
    // A name that changes hands is another player: nothing known of the old one holds for it.
    void forget(const QString& service);
    // Counts a call that waited out its timeout.
    void countWait() { ++m_timeoutsWaited; }
    int timeoutsWaited() const { return m_timeoutsWaited; }

private:
    void check(const QString& service);
    void checkRead(const QString& service, quint64 round);
    void endCheck(const QString& service, quint64 round, bool answered);

    struct Silence {
        quint64 round = 0;      // tells a check's answer from one of an earlier silence
        qint64 checkFrom = 0;   // no check before this
        bool checking = false;  // a ping or the read after it is on its way
    };

    QDBusConnection m_bus;
    int m_timeoutMs;
    std::function<qint64()> m_now;
    std::function<void()> m_answersAgain;
    QHash<QString, Silence> m_silenced;
    QHash<QString, qint64> m_lastTimeoutAt;
    quint64 m_rounds = 0;
    int m_timeoutsWaited = 0;
    std::unique_ptr<QObject> m_context;  // owns the watchers of checks still on their way
};
