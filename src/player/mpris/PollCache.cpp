/*
 * Holds the player chosen for a program and property answers keyed by service, interface and name,
 * but only while begin() and end() nest. Each entry serves again for kReuseMs after its time, and
 * the outermost end() clears everything.
 */
#include "player/mpris/PollCache.h"

PollCache::PollCache(std::function<qint64()> now)
    : m_now(std::move(now))
{
}

void PollCache::end()
{
    // An end() with no matching begin() is ignored, so the depth never goes below zero.
    if (m_depth > 0 && --m_depth == 0)
        forget();
}

void PollCache::forget()
{
    m_playerAt = -1;
    m_player.clear();
    m_answers.clear();
}

bool PollCache::reusable(qint64 at) const
{
    // A negative time means none: m_playerAt is -1 until rememberPlayer stores one.
    return m_depth > 0 && at >= 0 && m_now() - at < kReuseMs;
}

std::optional<QString> PollCache::player(const QString& program) const
{
    if (reusable(m_playerAt) && program == m_program)
        return m_player;
    return std::nullopt;
}

void PollCache::rememberPlayer(const QString& program, const QString& player)
{
    if (m_depth == 0)
        return;
    m_program = program;
    m_player = player;
    m_playerAt = m_now();
}

QString PollCache::key(const QString& service, const QString& interface, const QString& name)
{
    return service + QLatin1Char('\n') + interface + QLatin1Char('.') + name;
}

const PollCache::Answer* PollCache::answer(const QString& key, bool fresh) const
{
    const auto it = m_answers.constFind(key);
    if (it == m_answers.constEnd() || (fresh && !reusable(it->at)))
        return nullptr;
    return &it.value();
}

void PollCache::remember(const QString& key, const std::optional<QVariant>& value, qint64 at)
{
    if (m_depth > 0)
        m_answers.insert(key, {value, at});
}
