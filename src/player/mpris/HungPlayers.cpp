#include "player/mpris/HungPlayers.h"

#include "player/mpris/MprisCommands.h"
#include "player/mpris/MprisRules.h"
#include "player/mpris/MprisValues.h"

#include <QDBusPendingCallWatcher>

namespace {

const QString kPeerInterface = QStringLiteral("org.freedesktop.DBus.Peer");

}  // namespace

HungPlayers::HungPlayers(QDBusConnection bus, int timeoutMs, std::function<qint64()> now,
                         std::function<void()> answersAgain)
    : m_bus(std::move(bus))
    , m_timeoutMs(timeoutMs)
    , m_now(std::move(now))
    , m_answersAgain(std::move(answersAgain))
    , m_context(std::make_unique<QObject>())
{
}

HungPlayers::~HungPlayers() = default;

QDBusMessage HungPlayers::call(const QString& service, const QDBusMessage& message)
{
    const QDBusMessage reply = m_bus.call(message, QDBus::Block, m_timeoutMs);
    if (MprisValues::isTimeout(reply)) {
        ++m_timeoutsWaited;
        silence(service);
    }
    return reply;
}

void HungPlayers::silence(const QString& service)
{
    const qint64 at = m_now();
    // A player may answer its check and hang again at once; then it waits out the retry time, so that a
    // player that keeps doing so costs at most two timeouts in that time.
    const auto last = m_lastTimeoutAt.constFind(service);
    const bool again = last != m_lastTimeoutAt.constEnd() && at - last.value() < kRetryMs;
    m_lastTimeoutAt.insert(service, at);
    m_silenced.insert(service, {++m_rounds, again ? at + kRetryMs : at, false});
}

void HungPlayers::forget(const QString& service)
{
    m_silenced.remove(service);
    m_lastTimeoutAt.remove(service);
}

bool HungPlayers::isSilenced(const QString& service)
{
    const auto it = m_silenced.find(service);
    if (it == m_silenced.end())
        return false;
    if (!it->checking && m_now() >= it->checkFrom)
        check(service);
    return true;
}

void HungPlayers::check(const QString& service)
{
    // The bus library answers a ping on its own, often on a thread of its own: a player that answers it
    // is alive, not necessarily able to answer a question. A read of one property tells that.
    auto& silenced = m_silenced[service];
    silenced.checking = true;
    const quint64 round = silenced.round;
    QDBusMessage ping =
        QDBusMessage::createMethodCall(service, MprisRules::kObjectPath, kPeerInterface, QStringLiteral("Ping"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ping, m_timeoutMs), m_context.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, m_context.get(),
                     [this, service, round](QDBusPendingCallWatcher* done) {
                         done->deleteLater();
                         if (MprisValues::isTimeout(done->reply()))
                             endCheck(service, round, false);
                         else
                             checkRead(service, round);
                     });
}

void HungPlayers::checkRead(const QString& service, quint64 round)
{
    const auto it = m_silenced.constFind(service);
    if (it == m_silenced.constEnd() || it->round != round)
        return;
    QDBusMessage ask = QDBusMessage::createMethodCall(service, MprisRules::kObjectPath,
                                                      MprisRules::kPropertiesInterface, QStringLiteral("Get"));
    ask << MprisCommands::kPlayerInterface << QStringLiteral("PlaybackStatus");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ask, m_timeoutMs), m_context.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, m_context.get(),
                     [this, service, round](QDBusPendingCallWatcher* done) {
                         done->deleteLater();
                         // Any answer counts, an error too: the player is listening again.
                         endCheck(service, round, !MprisValues::isTimeout(done->reply()));
                     });
}

void HungPlayers::endCheck(const QString& service, quint64 round, bool answered)
{
    const auto it = m_silenced.find(service);
    if (it == m_silenced.end() || it->round != round)
        return;
    if (answered) {
        m_silenced.erase(it);
        m_answersAgain();
    } else {
        it->checking = false;  // the next question about the player checks again
    }
}
