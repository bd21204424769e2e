#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// What one poll of the player has learnt, so that the poll asks the bus each thing once: the player chosen
// and the answers to property reads, each with the time it was given. Outside a poll nothing is kept. Pure:
// the link tells it when a poll begins and ends and when to forget.
class PollCache {
public:
    // How long an answer may serve again within one poll. The link forgets anyway as soon as the event loop
    // runs (a poll that lets events run or waits on a dialog asks anew afterwards).
    static constexpr qint64 kReuseMs = 1000;

    struct Answer {
        std::optional<QVariant> value;
        qint64 at = 0;
    };

    // `now` is the link's steady clock in milliseconds.
    explicit PollCache(std::function<qint64()> now);

    void begin() { ++m_depth; }
    // The outermost end forgets everything.
    void end();
    bool inPoll() const { return m_depth > 0; }
    void forget();
    void forgetAnswers() { m_answers.clear(); }

    // The player chosen in this poll for `program`, when it may serve again.
    std::optional<QString> player(const QString& program) const;
    void rememberPlayer(const QString& program, const QString& player);

    // The key of one property of one player.
    static QString key(const QString& service, const QString& interface, const QString& name);
    // The answer stored under `key`; `fresh` only when it may serve again.
    const Answer* answer(const QString& key, bool fresh = true) const;
    // Stored only within a poll.
    void remember(const QString& key, const std::optional<QVariant>& value, qint64 at);

private:
    bool reusable(qint64 at) const;

    std::function<qint64()> m_now;
    int m_depth = 0;
    QString m_program;
    QString m_player;
    qint64 m_playerAt = -1;
    QHash<QString, Answer> m_answers;
};
