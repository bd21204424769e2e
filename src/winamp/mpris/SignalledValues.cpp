/*
 * Keeps a value only for properties the player has named in a signal, under a key of service and
 * name joined by a newline. A signal marks the key as told and drops its kept value, and a later
 * answer is stored with its time.
 */
#include "winamp/mpris/SignalledValues.h"

void SignalledValues::heard(const QString& service, const QStringList& names)
{
    for (const QString& name : names) {
        const QString k = key(service, name);
        m_told.insert(k);
        m_kept.remove(k);
    }
}

void SignalledValues::answered(const QString& service, const QString& name, const std::optional<QVariant>& value,
                               qint64 now)
{
    // No answer is no news: a passing fault of the player is not kept.
    if (!value)
        return;
    // An answer for a property never named in a signal is not kept, so a player that never signals
    // is asked at every poll.
    const QString k = key(service, name);
    if (m_told.contains(k))
        m_kept.insert(k, {*value, now});
}

std::optional<QVariant> SignalledValues::value(const QString& service, const QString& name, qint64 now) const
{
    const auto it = m_kept.constFind(key(service, name));
    // A value is refused once kRefreshMs has passed (kept at 1000, it serves until 29999 and not
    // at 31000), and also when the clock reads earlier than the stored time.
    if (it == m_kept.constEnd() || now - it->at >= kRefreshMs || now < it->at)
        return std::nullopt;
    return it->value;
}

void SignalledValues::forgetValues()
{
    m_kept.clear();
}

void SignalledValues::forget(const QString& service)
{
    // The newline closes the service name, so forgetting service "a" does not drop the keys of a
    // service "ab", whose keys start with "ab\n".
    const QString prefix = service + QLatin1Char('\n');
    m_told.removeIf([&prefix](const QString& k) { return k.startsWith(prefix); });
    m_kept.removeIf([&prefix](const QHash<QString, Kept>::iterator it) { return it.key().startsWith(prefix); });
}
