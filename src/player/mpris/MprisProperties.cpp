/*
 * Reads a player's properties by trying sources in turn, from cheapest to most costly. During a
 * poll, answers the player gave in its signals serve first for the player interface, once its
 * position has been checked. Next comes whatever this poll already recorded in the shared
 * PollCache, then one GetAll per player per poll, and last a single Get. Every bus call goes
 * through HungPlayers, and every answer a call brings, including a failed one, is stored in
 * PollCache with the clock's time. As a result, the rest of the poll asks no property of that
 * player twice.
 */
#include "player/mpris/MprisProperties.h"

#include "player/mpris/HungPlayers.h"
#include "player/mpris/MprisCommands.h"
#include "player/mpris/MprisRules.h"
#include "player/mpris/MprisValues.h"
#include "player/mpris/PollCache.h"

#include <QDBusMessage>

using MprisCommands::kPlayerInterface;
using MprisRules::kObjectPath;
using MprisRules::kPropertiesInterface;

MprisProperties::MprisProperties(HungPlayers& hung, PollCache& poll, std::function<qint64()> now)
    : m_hung(hung)
    , m_poll(poll)
    , m_now(std::move(now))
{
}

std::optional<QVariant> MprisProperties::get(const QString& service, const QString& interface, const QString& name)
{
    // With no service or a silenced player, no call is made at all.
    if (service.isEmpty() || m_hung.isSilenced(service))
        return std::nullopt;
    // Kept answers are used only inside a poll and only for the player interface; checkKept runs
    // before them so that the position check can rule on them first.
    if (m_poll.inPoll() && interface == kPlayerInterface && m_kept.holds(service)) {
        checkKept(service);
        if (auto kept = m_kept.value(service, name, m_now()))
            return kept;
    }
    const QString key = PollCache::key(service, interface, name);
    // A recorded failure is reused as well, so a property that failed once in this poll is not
    // asked again.
    if (const PollCache::Answer* reused = m_poll.answer(key))
        return reused->value;
    if (m_poll.inPoll() && interface == kPlayerInterface) {
        // After the GetAll, the property it brought is looked up again; if the player went silent
        // during that call, nothing more is asked.
        askPlayerOnce(service);
        if (m_hung.isSilenced(service))
            return std::nullopt;
        if (const PollCache::Answer* all = m_poll.answer(key, false))
            return all->value;
    }
    // This is the fallback for other interfaces, for reads outside a poll, or for a property the
    // GetAll did not bring; the result is remembered whether or not it came.
    const std::optional<QVariant> answer = ask(service, interface, name);
    m_poll.remember(key, answer, m_now());
    return answer;
}

std::optional<QVariant> MprisProperties::ask(const QString& service, const QString& interface, const QString& name)
{
    QDBusMessage ask =
        QDBusMessage::createMethodCall(service, kObjectPath, kPropertiesInterface, QStringLiteral("Get"));
    ask << interface << name;
    const QDBusMessage reply = m_hung.call(service, ask);
    // An error reply or a reply with no arguments counts as no answer; otherwise the variant is
    // unwrapped.
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        return MprisValues::unwrap(reply.arguments().constFirst());
    return std::nullopt;
}

void MprisProperties::checkKept(const QString& service)
{
    // The check is marked under a key that is built from the service and kept apart from the
    // property keys.
    const QString checked = service + QStringLiteral("\n#");
    // The check runs only when the kept answers say it is due, and at most once per poll.
    if (!m_kept.needsPositionCheck(service, m_now()) || m_poll.answer(checked))
        return;
    // Stamped when asked, not when answered: the next check falls due a whole interval after this tick's.
    const qint64 askedAt = m_now();
    // The check is marked before the call, so a Position call that fails or times out still counts
    // as this poll's check.
    m_poll.remember(checked, std::nullopt, askedAt);
    const std::optional<QVariant> position = ask(service, kPlayerInterface, QStringLiteral("Position"));
    m_kept.positionRead(service, position, askedAt);
}

void MprisProperties::askPlayerOnce(const QString& service)
{
    // Everything a poll wants of the player in one question; what it leaves out (or a player that cannot
    // answer all at once) is asked for property by property.
    const QString asked = service + QStringLiteral("\n*");
    // The player is asked at most once per poll; the mark is set before the call, so a failed
    // GetAll is not retried and get falls back to single properties.
    if (m_poll.answer(asked))
        return;
    const qint64 at = m_now();
    m_poll.remember(asked, std::nullopt, at);
    QDBusMessage ask =
        QDBusMessage::createMethodCall(service, kObjectPath, kPropertiesInterface, QStringLiteral("GetAll"));
    ask << kPlayerInterface;
    const QDBusMessage reply = m_hung.call(service, ask);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    auto properties = MprisValues::propertiesOf(reply.arguments().constFirst());
    if (!properties)
        return;
    // Unpacked once: the kept song may serve many polls (a data: URI of art is a quarter of a megabyte).
    if (const auto it = properties->find(QStringLiteral("Metadata")); it != properties->end()) {
        if (auto plain = MprisValues::mapOf(*it))
            *it = *plain;
    }
    for (auto it = properties->cbegin(); it != properties->cend(); ++it)
        m_poll.remember(PollCache::key(service, kPlayerInterface, it.key()), it.value(), at);
    m_kept.answeredAll(service, *properties, at);
}
