/*
 * When the shared MusicBrainz rate limiter books a later slot, holds a send callback in a
 * single-shot timer; every other source sends at once. Only one callback is held at a time.
 */
#include "web/sources/SourcePace.h"

#include "web/sources/SourcePoliteness.h"

#include <algorithm>

SourcePace::SourcePace(SourcePoliteness& politeness, QObject* parent)
    : QObject(parent)
    , m_politeness(politeness)
{
    m_wait.setSingleShot(true);
    connect(&m_wait, &QTimer::timeout, this, [this] {
        // The callback is moved out and m_send cleared before calling it, so a send() that calls
        // whenAllowed again does not destroy the function that is running.
        std::function<void()> send = std::move(m_send);
        m_send = nullptr;
        if (send)
            send();
    });
}

void SourcePace::whenAllowed(CoverSource source, std::function<void()> send)
{
    // Cancelling drops a held request, but the slot it booked stays reserved in the limiter.
    cancel();
    const qint64 wait = source == CoverSource::MusicBrainz ? m_politeness.musicBrainzPace.reserve() : 0;
    if (wait <= 0) {
        send();
        return;
    }
    m_send = std::move(send);
    m_wait.start(int(std::min<qint64>(wait, 60 * 60 * 1000)));
}

void SourcePace::cancel()
{
    m_wait.stop();
    m_send = nullptr;
}
