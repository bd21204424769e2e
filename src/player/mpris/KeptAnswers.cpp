/*
 * Keeps each player's Metadata and PlaybackStatus from a full GetAll and watches its Position to
 * tell when they have gone stale. heard drops the answers when a signal names one of them and
 * marks a player as trusted the first time it names its song or status. positionRead compares each
 * read with where the last one and the time since put it. value serves a kept answer until the
 * refresh age passes, and needsPositionCheck says when the next read is due.
 */
#include "player/mpris/KeptAnswers.h"

#include <QStringList>

#include <cstdlib>

namespace {

const QString kMetadata = QStringLiteral("Metadata");
const QString kPlaybackStatus = QStringLiteral("PlaybackStatus");
const QString kPosition = QStringLiteral("Position");

// Position comes in microseconds; integer division turns 2,500,999 µs into 2500 ms.
std::optional<qint64> positionMsOf(const QVariant& value)
{
    if (!value.isValid() || !value.canConvert<qlonglong>())
        return std::nullopt;
    return value.toLongLong() / 1000;
}

}  // namespace

void KeptAnswers::answeredAll(const QString& service, const QVariantMap& properties, qint64 now)
{
    const auto position = positionMsOf(properties.value(kPosition));
    // Without a position, a later poll could not check the kept answers, so nothing is kept.
    if (!position || !properties.contains(kMetadata) || !properties.contains(kPlaybackStatus)) {
        m_kept.remove(service);
        return;
    }
    Kept kept;
    kept.values.insert(kMetadata, properties.value(kMetadata));
    kept.values.insert(kPlaybackStatus, properties.value(kPlaybackStatus));
    kept.keptAt = now;
    kept.positionMs = *position;
    kept.positionAt = now;
    m_kept.insert(service, kept);
}

void KeptAnswers::heard(const QString& service, const QStringList& names)
{
    // Trust is granted once only: a player marked Silently is never moved back to Signals here,
    // only after forget.
    if ((names.contains(kMetadata) || names.contains(kPlaybackStatus)) && !m_told.contains(service))
        m_told.insert(service, Told::Signals);
    const auto it = m_kept.find(service);
    if (it == m_kept.end())
        return;
    if (names.contains(kPosition))
        it->positionAt = -1;  // a seek: the next position read starts anew
    // A signal naming any kept property drops both of them.
    for (const QString& name : names) {
        if (it->values.contains(name)) {
            m_kept.erase(it);
            return;
        }
    }
}

void KeptAnswers::positionRead(const QString& service, const std::optional<QVariant>& position, qint64 now)
{
    const auto it = m_kept.find(service);
    if (it == m_kept.end())
        return;
    const qint64 ms = position ? positionMsOf(*position).value_or(-1) : -1;
    // The first valid read after a seek sets a new baseline without being compared.
    if (ms >= 0 && it->positionAt < 0) {
        it->positionMs = ms;
        it->positionAt = now;
        return;
    }
    const bool playing = it->values.value(kPlaybackStatus).toString() == QLatin1String("Playing");
    const qint64 since = now - it->positionAt;
    const qint64 expected = it->positionMs + (playing ? since : 0);
    // With a last read of 10000 ms and 4000 ms passed while playing, expected is 14000 and the
    // allowed gap is 1000 + 200; a read of 15500 is off by 1500 and drops the kept answers. While
    // paused, expected stays 10000.
    if (ms < 0 || since < 0 || std::llabs(ms - expected) > kToleranceMs + since / 20) {
        // Every signal drops what is kept, so this changed without a word.
        if (ms >= 0 && since >= 0 && trusts(service))
            m_told.insert(service, Told::Silently);
        m_kept.erase(it);
        return;
    }
    it->positionMs = ms;
    it->positionAt = now;
}

bool KeptAnswers::needsPositionCheck(const QString& service, qint64 now) const
{
    const auto it = m_kept.constFind(service);
    if (it == m_kept.constEnd())
        return false;
    // A check is due on every poll for an untrusted player, and when there is no baseline or the
    // clock went back. A trusted player is otherwise checked once 13500 ms have passed.
    return !trusts(service) || it->positionAt < 0 || now < it->positionAt ||
           now - it->positionAt >= kTrustedCheckMs - kTrustedCheckLeadMs;
}

std::optional<QVariant> KeptAnswers::value(const QString& service, const QString& name, qint64 now) const
{
    const auto it = m_kept.constFind(service);
    // Answers live 30 s, or 120 s for a trusted player; a clock that went back also refuses them.
    const qint64 refreshMs = trusts(service) ? kTrustedRefreshMs : kRefreshMs;
    if (it == m_kept.constEnd() || now - it->keptAt >= refreshMs || now < it->keptAt || !it->values.contains(name))
        return std::nullopt;
    return it->values.value(name);
}
