#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// What the followed player said of its song and status, kept from one poll to the next so that a poll
// does not ask again for what the player tells by its signals (a data: URI of art is a quarter of a
// megabyte at every poll). Only the player's Position is asked at each poll, since no signal carries it: it
// is what tells a song change or a pause that came without a word. The kept answers are out of date when
// the player names them in a signal, when the position does not follow from the last one (it went back, it
// jumped, it stopped while playing or moved while paused), when the player gives no position, after a
// command, and after kRefreshMs in any case.
// A player that has told of its song or status by a signal is one that signals its changes: its position
// is then asked only every kTrustedCheckMs and its answers kept up to kTrustedRefreshMs, so that a poll at
// rest asks it nothing. Should its position ever not follow without a word from it, it loses that trust
// until it starts anew. Pure: the link tells it what the player said, with its clock.
class KeptAnswers {
public:
    static constexpr qint64 kRefreshMs = 30000;
    static constexpr qint64 kTrustedCheckMs = 15000;
    // A trusted player's check falls due this long before kTrustedCheckMs has passed since the last one: the
    // watcher's quiet tick is as long, and a timer may fire a little early (a coarse one by up to 5%), so a
    // check due at the full time would wait for the tick after, and a change kept quiet would show after 30 s.
    static constexpr qint64 kTrustedCheckLeadMs = 1500;
    static constexpr qint64 kTrustedRefreshMs = 120000;
    // How far a position may stray from where the last one and the time since put it.
    static constexpr qint64 kToleranceMs = 1000;

    // Every answer of one GetAll: Metadata and PlaybackStatus are kept when it gives a position too.
    void answeredAll(const QString& service, const QVariantMap& properties, qint64 now);
    // The player named these properties in a signal ("Position" for its Seeked signal).
    void heard(const QString& service, const QStringList& names);
    // Whether anything is kept of the player, so that a poll asks its position first.
    bool holds(const QString& service) const { return m_kept.contains(service); }
    // Whether a poll now asks the player's position before the kept answers serve.
    bool needsPositionCheck(const QString& service, qint64 now) const;
    // Whether the player has shown that it signals its changes.
    bool trusts(const QString& service) const { return m_told.value(service, Told::Silently) == Told::Signals; }
    // The position asked for at the beginning of a poll (microseconds; nothing when the player gives none);
    // `now` is when it was asked.
    void positionRead(const QString& service, const std::optional<QVariant>& position, qint64 now);
    // The kept answer, when there is one young enough.
    std::optional<QVariant> value(const QString& service, const QString& name, qint64 now) const;
    // The player may have changed without a word (a command was sent).
    void forgetValues() { m_kept.clear(); }
    // The player is no longer followed: its signals are no longer heard, so nothing kept of it holds.
    void forgetValues(const QString& service) { m_kept.remove(service); }
    // Another player, or the same one started anew.
    void forget(const QString& service)
    {
        m_kept.remove(service);
        m_told.remove(service);
    }

private:
    enum class Told { Signals, Silently };
    struct Kept {
        QVariantMap values;  // Metadata and PlaybackStatus
        qint64 keptAt = 0;
        qint64 positionMs = 0;
        qint64 positionAt = -1;  // none since the player's Seeked signal
    };
    QHash<QString, Kept> m_kept;
    QHash<QString, Told> m_told;  // what the player has shown of its signals
};
