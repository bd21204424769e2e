/*
 * Keeps each bus owner's last known playing state and two marks that last until chose() clears
 * them. heard() and looked() count a move to playing from paused or unknown as a start. arrived()
 * and a signal without a value mark the owner to be looked at.
 */
#include "player/mpris/PlayerStarts.h"

bool PlayerStarts::heard(const QString& owner, const std::optional<QString>& status)
{
    // operator[] adds a blank entry, so an owner never heard of counts as starting on its first
    // Playing.
    Known& known = m_known[owner];
    if (!status) {
        known.toLook = true;
        return true;
    }
    const bool playing = *status == QLatin1String("Playing");
    // A pause after a start takes the start back; a player that says again that it plays is no news.
    known.started = playing && (known.started || known.playing != true);
    known.playing = playing;
    return known.started;
}

void PlayerStarts::arrived(const QString& owner)
{
    if (!owner.isEmpty())
        m_known.insert(owner, {std::nullopt, false, true});
}

void PlayerStarts::gone(const QString& owner)
{
    m_known.remove(owner);
}

bool PlayerStarts::mayHaveStarted(const QString& owner) const
{
    const auto it = m_known.constFind(owner);
    return it != m_known.constEnd() && (it->started || it->toLook);
}

std::optional<bool> PlayerStarts::playingByNews(const QString& owner) const
{
    const auto it = m_known.constFind(owner);
    if (it == m_known.constEnd() || !it->started || it->toLook)
        return std::nullopt;
    return true;
}

bool PlayerStarts::looked(const QString& owner, bool playing)
{
    Known& known = m_known[owner];
    // Unlike heard(), the start is returned but not stored, and toLook is left for chose() to
    // clear.
    const bool started = playing && (known.started || known.playing != true);
    known.playing = playing;
    return started;
}

void PlayerStarts::chose()
{
    for (Known& known : m_known) {
        known.started = false;
        known.toLook = false;
    }
}
