#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>

#include <optional>

// What the followed player said of the properties it is known to tell changes of, kept from one poll to the
// next: a player that has sent PropertiesChanged naming Metadata is not asked for its Metadata again (a
// data: URI of art is a quarter of a megabyte at every poll) until its next signal naming it. A kept value
// is read anew after kRefreshMs all the same, for a player that stops telling. Pure: the link tells it what
// the player signalled and what it answered, with its steady clock.
class SignalledValues {
public:
    static constexpr qint64 kRefreshMs = 30000;

    // The player named these properties in a signal: from now on they are kept, and what was kept of them
    // is out of date.
    void heard(const QString& service, const QStringList& names);
    // An answer of the player; kept only when the player tells changes of that property (no answer is
    // never kept).
    void answered(const QString& service, const QString& name, const std::optional<QVariant>& value, qint64 now);
    // The kept value, when there is one young enough.
    std::optional<QVariant> value(const QString& service, const QString& name, qint64 now) const;
    // The player may have changed without a word (a command was sent): its kept values are read anew.
    void forgetValues();
    // Another player, or the same one started anew: nothing known of the old one holds.
    void forget(const QString& service);

private:
    struct Kept {
        QVariant value;
        qint64 at = 0;
    };
    static QString key(const QString& service, const QString& name) { return service + QLatin1Char('\n') + name; }

    QSet<QString> m_told;  // service and property of every property the player has signalled
    QHash<QString, Kept> m_kept;
};
