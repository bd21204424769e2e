/*
 * Serves the PlayerLink calls from an MPRIS media player on D-Bus, turning the classic queries and
 * commands into property reads and method calls. Each call first picks a player through
 * currentPlayer, which lists the bus names, resolves their owners and lets MprisRules choose, then
 * reads properties through property. Between beginPoll and endPoll the choice and the answers are
 * kept for kPollReuseMs, with one GetAll standing in for many Gets. They are dropped when the
 * event loop wakes, a property changes or a name changes owner. A player that times out is
 * silenced until an asynchronous Ping and Get find it answering again.
 */
#include "winamp/mpris/MprisPlayerLink.h"

#include "winamp/WinampAPI.h"
#include "winamp/mpris/PlayerChangeListener.h"

#include <QAbstractEventDispatcher>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

#include <algorithm>
#include <vector>

namespace {

using MprisRules::kObjectPath;
const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kTrackListInterface = QStringLiteral("org.mpris.MediaPlayer2.TrackList");
using MprisRules::kBusPath;
using MprisRules::kBusService;
using MprisRules::kPropertiesInterface;
const QString kPeerInterface = QStringLiteral("org.freedesktop.DBus.Peer");

// A property Get answers a variant inside a variant, which Qt hands over as QDBusVariant. This
// opens exactly one level and returns any other value as it is.
QVariant unwrap(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return value.value<QDBusVariant>().variant();
    return value;
}

// Plain Qt types for the values of a Metadata map; arrays and paths arrive in D-Bus wrappers.
QVariant plainValue(const QVariant& wrapped)
{
    const QVariant value = unwrap(wrapped);
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    // Of the compound values, only a string array (signature as) becomes a QStringList; any other
    // becomes an invalid QVariant under its key.
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentSignature() == QLatin1String("as"))
            return qdbus_cast<QStringList>(argument);
        return {};
    }
    return value;
}

// Takes a Metadata value either still marshalled as an a{sv} argument or already a QVariantMap.
// Any other type or signature gives nullopt, and every value inside goes through plainValue.
std::optional<QVariantMap> mapOf(const QVariant& wrapped)
{
    const QVariant value = unwrap(wrapped);
    QVariantMap raw;
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentSignature() != QLatin1String("a{sv}"))
            return std::nullopt;
        raw = qdbus_cast<QVariantMap>(argument);
    } else if (value.typeId() == QMetaType::QVariantMap) {
        raw = value.toMap();
    } else {
        return std::nullopt;
    }
    QVariantMap plain;
    for (auto it = raw.cbegin(); it != raw.cend(); ++it)
        plain.insert(it.key(), plainValue(it.value()));
    return plain;
}

bool isTimeout(const QDBusMessage& reply)
{
    const QString name = reply.errorName();
    // Only these error names mean the player did not answer in time. Any other error is a real
    // answer and silences nothing.
    return name == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
           name == QLatin1String("org.freedesktop.DBus.Error.Timeout") ||
           name == QLatin1String("org.freedesktop.DBus.Error.TimedOut");
}

}  // namespace

// m_context is the parent of every pending-call watcher and the receiver of every connection made
// here, so the lambdas capturing this stop once m_context is destroyed.
MprisPlayerLink::MprisPlayerLink(QDBusConnection bus, std::function<std::string()> playerProgram, int timeoutMs)
    : m_bus(std::move(bus))
    , m_playerProgram(std::move(playerProgram))
    , m_timeoutMs(timeoutMs)
    , m_context(std::make_unique<QObject>())
{
    m_elapsed.start();
    // Kept poll answers are forgotten each time this thread's event loop wakes, so they never
    // outlive one stretch of work. With no dispatcher on the thread, this reset does not happen.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(m_context->thread()))
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, m_context.get(), [this] { forgetPoll(); });
    // The listener reports property changes of the followed player and changes of bus name
    // ownership; both handlers below clear cached state.
    m_listener = std::make_unique<PlayerChangeListener>(
        m_bus, PlayerChangeListener::Callbacks{
                   [this](const QString& interface) { onPropertiesChanged(interface); },
                   [this](const QString& service, const QString& owner) { onPlayerMoved(service, owner); }});
}

void MprisPlayerLink::setChangeHandler(std::function<void()> handler)
{
    m_listener->setChangeHandler(std::move(handler));
}

void MprisPlayerLink::onPropertiesChanged(const QString& interface)
{
    forgetPoll();
    // A TrackList change shows that the followed player has a track list after all, so the
    // back-off against asking for one ends.
    if (interface == kTrackListInterface)
        m_noTrackListUntil.remove(m_followed);
}

void MprisPlayerLink::onPlayerMoved(const QString& service, const QString& owner)
{
    // A name that changes hands is another player, or the same one started anew: nothing known of the
    // old one holds for it.
    forgetPoll();
    m_silenced.remove(service);
    m_lastTimeoutAt.remove(service);
    m_noTrackListUntil.remove(service);
    // An empty owner means the name was released; dropping the cached owner makes ownerOf ask the
    // bus again.
    if (owner.isEmpty())
        m_owners.remove(service);
    else
        m_owners.insert(service, owner);
    // The listener watches by owner, so following the same service must move on to its new owner,
    // or to none.
    if (service == m_followed) {
        m_followedOwner = owner;
        m_listener->follow(owner);
    }
}

void MprisPlayerLink::follow(const QString& service)
{
    // Nothing to do when the same service is already followed with a known owner. A followed
    // service whose owner was not found is looked up again, since it may have taken the name
    // since.
    if (service == m_followed && (service.isEmpty() || !m_followedOwner.isEmpty()))
        return;
    m_followed = service;
    m_followedOwner = service.isEmpty() ? QString() : ownerOf(service);
    m_listener->follow(m_followedOwner);
}

QString MprisPlayerLink::ownerOf(const QString& service)
{
    // Owners are cached per service name and kept current by onPlayerMoved, so the bus is asked
    // only about a name not seen yet.
    if (const auto it = m_owners.constFind(service); it != m_owners.constEnd())
        return it.value();
    QDBusMessage ask =
        QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, QStringLiteral("GetNameOwner"));
    ask << service;
    const QDBusMessage owner = m_bus.call(ask, QDBus::Block, m_timeoutMs);
    // A name with no owner, or a failed call, caches nothing, so a later call asks again.
    if (owner.type() != QDBusMessage::ReplyMessage || owner.arguments().isEmpty())
        return {};  // gone already
    const QString name = owner.arguments().constFirst().toString();
    m_owners.insert(service, name);
    return name;
}

MprisPlayerLink::~MprisPlayerLink() = default;

// The configured program, reduced by MprisRules to the name that players are compared with. A
// missing callback, or one that throws, gives an empty name.
QString MprisPlayerLink::programName() const
{
    if (!m_playerProgram)
        return {};
    try {
        return MprisRules::programNameOf(QString::fromStdString(m_playerProgram()));
    } catch (...) {
        return {};
    }
}

qint64 MprisPlayerLink::now() const
{
    // Every time stamp here comes from this one clock: silencing, poll reuse, track list back-off
    // and caption settling. It gives milliseconds since construction unless m_clock is set.
    return m_clock ? m_clock() : m_elapsed.elapsed();
}

QDBusMessage MprisPlayerLink::askPlayer(const QString& service, const QDBusMessage& message)
{
    // Every blocking question to a player passes through here, so a timeout is both counted in
    // m_timeoutsWaited and turned into silencing the player for later calls.
    const QDBusMessage reply = m_bus.call(message, QDBus::Block, m_timeoutMs);
    if (isTimeout(reply)) {
        ++m_timeoutsWaited;
        silence(service);
    }
    return reply;
}

void MprisPlayerLink::silence(const QString& service)
{
    const qint64 at = now();
    // A player may answer its check and hang again at once; then it waits out the retry time, so that a
    // player that keeps doing so costs at most two timeouts in that time.
    const auto last = m_lastTimeoutAt.constFind(service);
    // Example with a retry time R greater than 5: a first timeout at t allows a check at once. A
    // second timeout at t+5 pushes the earliest check to t+5+R.
    const bool again = last != m_lastTimeoutAt.constEnd() && at - last.value() < kRetryMs;
    m_lastTimeoutAt.insert(service, at);
    // Each silencing takes a new round number. A check still running for an older round then finds
    // the round changed and is ignored.
    m_silenced.insert(service, {++m_silenceRounds, again ? at + kRetryMs : at, false});
}

bool MprisPlayerLink::isSilenced(const QString& service)
{
    const auto it = m_silenced.find(service);
    if (it == m_silenced.end())
        return false;
    // Asking about a silenced player is what starts its check, once checkFrom has passed and no
    // check is running. The answer stays true until the asynchronous check's reply ends the
    // silence.
    if (!it->checking && now() >= it->checkFrom)
        checkAnswers(service);
    return true;
}

void MprisPlayerLink::checkAnswers(const QString& service)
{
    // The bus library answers a ping on its own, often on a thread of its own: a player that answers it
    // is alive, not necessarily able to answer a question. A read of one property tells that.
    auto& silenced = m_silenced[service];
    silenced.checking = true;
    const quint64 round = silenced.round;
    QDBusMessage ping = QDBusMessage::createMethodCall(service, kObjectPath, kPeerInterface, QStringLiteral("Ping"));
    // The watcher is a child of m_context and is deleted after its reply. The captured round lets
    // a reply that arrives after a newer silencing be dropped.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ping, m_timeoutMs), m_context.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, m_context.get(),
                     [this, service, round](QDBusPendingCallWatcher* done) {
                         done->deleteLater();
                         // A Ping that times out leaves the player silenced. Any other answer, an
                         // error included, leads on to the property read.
                         if (isTimeout(done->reply()))
                             endCheck(service, round, false);
                         else
                             checkRead(service, round);
                     });
}

void MprisPlayerLink::checkRead(const QString& service, quint64 round)
{
    const auto it = m_silenced.constFind(service);
    // While the ping was out, the silence may have been ended by onPlayerMoved or renewed by
    // silence under a new round; either way this check no longer applies.
    if (it == m_silenced.constEnd() || it->round != round)
        return;
    QDBusMessage ask =
        QDBusMessage::createMethodCall(service, kObjectPath, kPropertiesInterface, QStringLiteral("Get"));
    ask << kPlayerInterface << QStringLiteral("PlaybackStatus");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ask, m_timeoutMs), m_context.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, m_context.get(),
                     [this, service, round](QDBusPendingCallWatcher* done) {
                         done->deleteLater();
                         // Any answer counts, an error too: the player is listening again.
                         endCheck(service, round, !isTimeout(done->reply()));
                     });
}

void MprisPlayerLink::endCheck(const QString& service, quint64 round, bool answered)
{
    const auto it = m_silenced.find(service);
    if (it == m_silenced.end() || it->round != round)
        return;
    if (answered) {
        m_silenced.erase(it);
        // Reports a change through the listener, since the player answers again and its state can
        // be read afresh.
        m_listener->changed();
    } else {
        it->checking = false;  // the next question about the player checks again
    }
}

void MprisPlayerLink::beginPoll()
{
    // Polls nest, so only the outermost endPoll drops the kept answers. An endPoll at depth 0
    // changes nothing.
    ++m_pollDepth;
}

void MprisPlayerLink::endPoll()
{
    if (m_pollDepth > 0 && --m_pollDepth == 0)
        forgetPoll();
}

bool MprisPlayerLink::reusable(qint64 at) const
{
    // A time stamp of -1 marks nothing kept. Example with kPollReuseMs of P: an answer kept at
    // 1000 is reused until now reaches 1000+P, and only while a poll is open.
    return m_pollDepth > 0 && at >= 0 && now() - at < kPollReuseMs;
}

void MprisPlayerLink::forgetPoll()
{
    m_pollPlayerAt = -1;
    m_pollPlayer.clear();
    m_pollAnswers.clear();
}

QString MprisPlayerLink::currentPlayer()
{
    if (!m_bus.isConnected())
        return {};
    const QString program = programName();
    // Inside a poll, the kept choice is reused while it is fresh and the configured program is the
    // same. Outside a poll, every call chooses afresh with bus questions.
    if (reusable(m_pollPlayerAt) && program == m_pollProgram)
        return m_pollPlayer;
    const QString chosen = choosePlayer(program);
    // Following the choice keeps the listener on the owner of the player now in use, including
    // following none when nothing was chosen.
    follow(chosen);
    if (m_pollDepth > 0) {
        m_pollProgram = program;
        m_pollPlayer = chosen;
        m_pollPlayerAt = now();
    }
    return chosen;
}

QString MprisPlayerLink::choosePlayer(const QString& program)
{
    const QDBusMessage names =
        m_bus.call(QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, QStringLiteral("ListNames")),
                   QDBus::Block, m_timeoutMs);
    if (names.type() != QDBusMessage::ReplyMessage || names.arguments().isEmpty())
        return {};
    std::vector<MprisRules::BusPlayer> players;
    const QString prefix = QLatin1String(MprisRules::kServicePrefix);
    QStringList mprisNames = names.arguments().constFirst().toStringList();
    // Only names under the MPRIS service prefix are players.
    mprisNames.removeIf([&prefix](const QString& name) { return !name.startsWith(prefix); });
    for (const QString& name : std::as_const(mprisNames)) {
        // Owners only tell a player's second name from another player: one name needs no question.
        if (mprisNames.size() == 1) {
            players.push_back({name, name, std::nullopt});
            break;
        }
        QDBusMessage ask =
            QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, QStringLiteral("GetNameOwner"));
        ask << name;
        const QDBusMessage owner = m_bus.call(ask, QDBus::Block, m_timeoutMs);
        if (owner.type() != QDBusMessage::ReplyMessage || owner.arguments().isEmpty())
            continue;  // gone since the list was made
        players.push_back({name, owner.arguments().constFirst().toString(), std::nullopt});
        // Owners found here fill the same cache that ownerOf reads.
        m_owners.insert(name, players.back().owner);
    }
    players = MprisRules::distinctPlayers(std::move(players));
    MprisRules::FollowedPlayer followed{m_followed, std::nullopt};
    QString chosen;
    // MprisRules decides without further questions where it can, or asks for the followed player's
    // status. Any answer other than Chosen leads on to asking every player whether it plays.
    auto choice = MprisRules::choosePlayer(players, program, followed, chosen);
    if (choice == MprisRules::Choice::NeedFollowedStatus) {
        // A player that does not answer counts as stopped, as its status query answers.
        const auto status = property(m_followed, kPlayerInterface, QStringLiteral("PlaybackStatus"));
        // A missing answer, a value that is not a string, or a status that maps to 0 all count as
        // stopped.
        followed.stopped = !status || status->typeId() != QMetaType::QString ||
                           MprisRules::statusFromPlaybackStatus(status->toString()) == 0;
        choice = MprisRules::choosePlayer(players, program, followed, chosen);
    }
    if (choice == MprisRules::Choice::Chosen)
        return chosen;

    // Ask every player at once, so the answer costs one timeout however many of them hang; a silenced
    // player is taken as not playing.
    std::vector<std::optional<QDBusPendingCall>> pending;
    // pending stays index-aligned with players: a silenced player keeps an empty slot and its
    // playing flag false.
    for (auto& player : players) {
        pending.emplace_back();
        player.playing = false;
        if (isSilenced(player.busName))
            continue;
        QDBusMessage ask =
            QDBusMessage::createMethodCall(player.busName, kObjectPath, kPropertiesInterface, QStringLiteral("Get"));
        ask << kPlayerInterface << QStringLiteral("PlaybackStatus");
        // asyncCall only sends; the replies are collected in the next loop.
        pending.back() = m_bus.asyncCall(ask, m_timeoutMs);
    }
    bool waitedOut = false;
    for (std::size_t i = 0; i < players.size(); ++i) {
        if (!pending[i])
            continue;
        // Example: with three players of which two hang, the wait is about one m_timeoutMs in all,
        // since every question was sent before the first wait.
        pending[i]->waitForFinished();
        const QDBusMessage reply = pending[i]->reply();
        if (isTimeout(reply)) {
            waitedOut = true;
            // Each player that timed out is silenced, but m_timeoutsWaited grows by one for the
            // whole round, since one timeout was waited.
            silence(players[i].busName);
        }
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            continue;
        const QVariant status = unwrap(reply.arguments().constFirst());
        // Only the exact status Playing counts; an error reply leaves the player as not playing.
        players[i].playing = status.typeId() == QMetaType::QString && status.toString() == QLatin1String("Playing");
    }
    if (waitedOut)
        ++m_timeoutsWaited;
    // The Choice from this call is not checked: with every playing flag filled in, whatever it put
    // in chosen is returned, empty included.
    MprisRules::choosePlayer(players, program, followed, chosen);
    return chosen;
}

std::optional<QVariant> MprisPlayerLink::property(const QString& service, const QString& interface, const QString& name)
{
    // An empty service or a silenced player gives nullopt at once, without a bus call.
    if (service.isEmpty() || isSilenced(service))
        return std::nullopt;
    // The key is the service, a newline, then interface.name. A newline cannot occur in a bus
    // name, so keys of different services do not collide.
    const QString key = service + QLatin1Char('\n') + interface + QLatin1Char('.') + name;
    // A kept answer may be nullopt, for a player that gave no value; that is reused as well,
    // instead of asking again.
    if (const auto it = m_pollAnswers.constFind(key); it != m_pollAnswers.constEnd() && reusable(it->at))
        return it->value;
    // Within a poll, a Player property is first looked for in a single GetAll. Only a property
    // missing from it is then asked for by Get.
    if (m_pollDepth > 0 && interface == kPlayerInterface) {
        askPlayerOnce(service);
        // The GetAll may have timed out and silenced the player; then no Get waits for it a second
        // time.
        if (isSilenced(service))
            return std::nullopt;
        if (const auto it = m_pollAnswers.constFind(key); it != m_pollAnswers.constEnd())
            return it->value;
    }
    QDBusMessage ask =
        QDBusMessage::createMethodCall(service, kObjectPath, kPropertiesInterface, QStringLiteral("Get"));
    ask << interface << name;
    const QDBusMessage reply = askPlayer(service, ask);
    std::optional<QVariant> answer;
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        answer = unwrap(reply.arguments().constFirst());
    // Outside a poll nothing is kept, so each call reaches the player.
    if (m_pollDepth > 0)
        m_pollAnswers.insert(key, {answer, now()});
    return answer;
}

void MprisPlayerLink::askPlayerOnce(const QString& service)
{
    // Everything a poll wants of the player in one question; what it leaves out (or a player that cannot
    // answer all at once) is asked for property by property.
    const QString asked = service + QStringLiteral("\n*");
    if (const auto it = m_pollAnswers.constFind(asked); it != m_pollAnswers.constEnd() && reusable(it->at))
        return;
    const qint64 at = now();
    // The mark service plus a newline and an asterisk is stored before the question and kept even
    // when it fails, so a failed GetAll is not repeated within the same poll.
    m_pollAnswers.insert(asked, {std::nullopt, at});
    QDBusMessage ask =
        QDBusMessage::createMethodCall(service, kObjectPath, kPropertiesInterface, QStringLiteral("GetAll"));
    ask << kPlayerInterface;
    const QDBusMessage reply = askPlayer(service, ask);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    const QVariant all = reply.arguments().constFirst();
    // An answer that is not an a{sv} map is ignored; property then falls back to one Get per
    // property.
    if (all.userType() != qMetaTypeId<QDBusArgument>())
        return;
    const auto argument = all.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a{sv}"))
        return;
    const QVariantMap properties = qdbus_cast<QVariantMap>(argument);
    const QString prefix = service + QLatin1Char('\n') + kPlayerInterface + QLatin1Char('.');
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        m_pollAnswers.insert(prefix + it.key(), {unwrap(it.value()), at});
}

std::optional<MprisRules::TrackMeta> MprisPlayerLink::metadata(const QString& service)
{
    // Gives nullopt when the player has no Metadata or gives a value that is not a string-keyed
    // map. Otherwise MprisRules turns the plain map into TrackMeta.
    const auto value = property(service, kPlayerInterface, QStringLiteral("Metadata"));
    if (!value)
        return std::nullopt;
    const auto map = mapOf(*value);
    if (!map)
        return std::nullopt;
    return MprisRules::metaFromMap(*map);
}

std::optional<QVariant> MprisPlayerLink::tracks(const QString& service)
{
    // Players without a track list (mpv) answer with an error every time: one is enough for a while.
    if (const auto it = m_noTrackListUntil.constFind(service);
        it != m_noTrackListUntil.constEnd() && now() < it.value())
        return std::nullopt;
    auto value = property(service, kTrackListInterface, QStringLiteral("Tracks"));
    // Only a failure from a player that still answers starts the back-off; a silenced player's
    // nullopt says nothing about a track list. Example with kNoTrackListMs of N: a failure at 500
    // skips Tracks reads until 500+N, or until a TrackList change arrives.
    if (!value && !isSilenced(service))
        m_noTrackListUntil.insert(service, now() + kNoTrackListMs);
    return value;
}

std::optional<int> MprisPlayerLink::playlistLength(const QString& service)
{
    const auto value = tracks(service);
    // Only an object-path array (ao) is counted. Any other answer gives nullopt, which query turns
    // into 0.
    if (!value || value->userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    const auto argument = value->value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("ao"))
        return std::nullopt;
    return static_cast<int>(qdbus_cast<QList<QDBusObjectPath>>(argument).size());
}

std::optional<int> MprisPlayerLink::playlistPosition(const QString& service, const MprisRules::TrackMeta& meta)
{
    // Without a track id there is nothing to look up, in Tracks or in the id itself.
    if (meta.trackId.isEmpty())
        return std::nullopt;
    const auto value = tracks(service);
    if (value && value->userType() == qMetaTypeId<QDBusArgument>()) {
        const auto argument = value->value<QDBusArgument>();
        if (argument.currentSignature() == QLatin1String("ao")) {
            const auto tracks = qdbus_cast<QList<QDBusObjectPath>>(argument);
            // The position counts from 0: with Tracks [/a, /b, /c] and trackId /b, the result is
            // 1.
            for (qsizetype i = 0; i < tracks.size(); ++i) {
                if (tracks[i].path() == meta.trackId)
                    return static_cast<int>(i);
            }
        }
    }
    // Players without a track list (mpv) number their track ids by playlist position.
    return MprisRules::positionFromTrackId(meta.trackId);
}

bool MprisPlayerLink::isPresent()
{
    // Present means a player could be chosen, which may itself block on bus questions.
    return !currentPlayer().isEmpty();
}

long MprisPlayerLink::query(int id, long data)
{
    const QString service = currentPlayer();
    if (service.isEmpty())
        return 0;
    switch (id) {
    case WinampAPI::kQueryStatus: {
        const auto status = property(service, kPlayerInterface, QStringLiteral("PlaybackStatus"));
        // The MPRIS status string is mapped by statusFromPlaybackStatus; a missing or non-string
        // status gives 0.
        return status && status->typeId() == QMetaType::QString
                   ? MprisRules::statusFromPlaybackStatus(status->toString())
                   : 0;
    }
    case WinampAPI::kQueryTime: {
        // data selects the part as in the classic query: 0 for the position in milliseconds, 1 for
        // the length in seconds, 2 for the length in milliseconds. Any other value gives 0.
        if (data == 0) {
            const auto position = property(service, kPlayerInterface, QStringLiteral("Position"));
            if (!position || !position->canConvert<qlonglong>())
                return 0;
            // Position is in microseconds; a negative value is held at 0 before dividing. Example:
            // 83456789 gives 83456.
            return static_cast<long>(std::max<qlonglong>(0, position->toLongLong()) / 1000);
        }
        const auto meta = metadata(service);
        if (!meta)
            return 0;
        // lengthUs is truncated: 215900000 gives 215 for data 1 and 215900 for data 2.
        if (data == 1)
            return static_cast<long>(meta->lengthUs / 1'000'000);
        if (data == 2)
            return static_cast<long>(meta->lengthUs / 1000);
        return 0;
    }
    case WinampAPI::kQueryPlaylistLength:
        // A player without a readable track list reports 0 tracks.
        return playlistLength(service).value_or(0);
    case WinampAPI::kQueryPlaylistPosition: {
        const auto meta = metadata(service);
        return meta ? playlistPosition(service, *meta).value_or(0) : 0;
    }
    default:
        return 0;
    }
}

bool MprisPlayerLink::callAsync(const QString& service, const QString& interface, const QString& method,
                                const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, kObjectPath, interface, method);
    message.setArguments(arguments);
    // send does not wait for a reply, so a player that does not answer cannot block a command;
    // true only says the message was queued.
    return m_bus.send(message);
}

// Reads, changes and writes a Player property without blocking. The Get reply runs change on the
// current value, and a Set follows only when change gives a valid value. A failed Get sets
// nothing.
void MprisPlayerLink::adjustProperty(const QString& service, const QString& name,
                                     std::function<QVariant(const QVariant&)> change)
{
    QDBusMessage ask =
        QDBusMessage::createMethodCall(service, kObjectPath, kPropertiesInterface, QStringLiteral("Get"));
    ask << kPlayerInterface << name;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ask, m_timeoutMs), m_context.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, m_context.get(),
                     [this, service, name, change = std::move(change)](QDBusPendingCallWatcher* done) {
                         done->deleteLater();
                         const QDBusMessage reply = done->reply();
                         if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
                             return;
                         const QVariant next = change(unwrap(reply.arguments().constFirst()));
                         if (next.isValid())
                             callAsync(service, kPropertiesInterface, QStringLiteral("Set"),
                                       {kPlayerInterface, name, QVariant::fromValue(QDBusVariant(next))});
                     });
}

long MprisPlayerLink::command(int id, long)
{
    const QString service = currentPlayer();
    if (service.isEmpty())
        return 1;           // goes nowhere, as a command to no window does
    m_pollAnswers.clear();  // the player's state is about to change
    const auto player = [&](const char* method) {
        // Gives 1 when the call was queued and 0 when it could not be sent; WinampAPI::PostCommand
        // retries on 0.
        return callAsync(service, kPlayerInterface, QString::fromLatin1(method)) ? 1L : 0L;
    };
    const auto stepVolume = [](double step) {
        return [step](const QVariant& current) -> QVariant {
            if (!current.canConvert<double>())
                return {};
            const double volume = current.toDouble();
            // Like the classic player's volume, one step at a time within 0..100 %; a volume the user
            // raised beyond 100 % elsewhere is not lowered by a step up.
            if (step > 0 && volume >= 1.0)
                return {};
            // Example with a step s of at least 0.02: a volume of 0.98 stepped up becomes 1.0. A
            // volume of 1.2 stepped up sets nothing, while 1.2 stepped down by 0.05 clamps to 1.0.
            return std::clamp(volume + step, 0.0, 1.0);
        };
    };
    switch (id) {
    case WinampAPI::kCmdPrevious:
        return player("Previous");
    case WinampAPI::kCmdPlay:
        return player("Play");
    case WinampAPI::kCmdPause:
        return player("Pause");
    case WinampAPI::kCmdStop:
        return player("Stop");
    case WinampAPI::kCmdNext:
        return player("Next");
    case WinampAPI::kCmdVolumeUp:
        adjustProperty(service, QStringLiteral("Volume"), stepVolume(kVolumeStep));
        // Volume and shuffle report 1 at once, before their read and write finish, so PostCommand
        // does not retry them.
        return 1;
    case WinampAPI::kCmdVolumeDown:
        adjustProperty(service, QStringLiteral("Volume"), stepVolume(-kVolumeStep));
        return 1;
    case WinampAPI::kCmdRewind:
        return callAsync(service, kPlayerInterface, QStringLiteral("Seek"), {QVariant(-kSeekStepUs)}) ? 1 : 0;
    case WinampAPI::kCmdFastForward:
        return callAsync(service, kPlayerInterface, QStringLiteral("Seek"), {QVariant(kSeekStepUs)}) ? 1 : 0;
    case WinampAPI::kCmdToggleShuffle:
        adjustProperty(service, QStringLiteral("Shuffle"), [](const QVariant& current) -> QVariant {
            return current.typeId() == QMetaType::Bool ? QVariant(!current.toBool()) : QVariant();
        });
        return 1;
    case WinampAPI::kCmdJumpToFile:
        return callAsync(service, kRootInterface, QStringLiteral("Raise")) ? 1 : 0;
    case WinampAPI::kCmdClose:
        return callAsync(service, kRootInterface, QStringLiteral("Quit")) ? 1 : 0;
    default:
        return 1;  // a command the player does not know is taken and has no effect
    }
}

QString MprisPlayerLink::settledCaption(const QString& service, const std::optional<MprisRules::TrackMeta>& meta)
{
    // Another player, or one that was gone, starts without a caption of its own yet.
    if (service != m_captionOf) {
        m_settler.reset();
        m_captionOf = service;
    }
    if (service.isEmpty())
        return {};
    QString caption;
    bool provisional = true;  // a player that does not answer may be busy between two tracks
    if (meta) {
        // The playlist position passed to captionFor may cost a TrackList read.
        caption = MprisRules::captionFor(*meta, playlistPosition(service, *meta));
        // The caption stays provisional while the metadata is empty or the title is only a file
        // name. m_settler is given that flag and the current time and decides which caption to
        // give.
        provisional = MprisRules::isEmpty(*meta) || MprisRules::hasOnlyFileNameTitle(*meta);
    }
    return m_settler.settle(caption, provisional, now());
}

QString MprisPlayerLink::localFile(const QString& url)
{
    const QByteArray native = MprisRules::nativePathFromUrl(url);
    // A URL that yields no native path is returned as the player gave it. A local one becomes a
    // path through m_aliases.
    return native.isEmpty() ? url : m_aliases.pathFor(native);
}

std::string MprisPlayerLink::caption()
{
    const QString service = currentPlayer();
    // With no player, settledCaption is still called, so the settler is reset for the empty
    // service and an empty caption comes back.
    return settledCaption(service, service.isEmpty() ? std::nullopt : metadata(service)).toStdString();
}

std::string MprisPlayerLink::playingFile()
{
    const QString service = currentPlayer();
    if (service.isEmpty())
        return {};
    const auto meta = metadata(service);
    if (!meta)
        return {};
    return localFile(meta->url).toStdString();
}

PlayerSnapshot MprisPlayerLink::snapshot()
{
    // One poll: the player is chosen once and its Metadata and PlaybackStatus are read once (one GetAll
    // where the player answers it), whatever the fields below take from them.
    const PlayerPoll poll(*this);
    PlayerSnapshot shot;
    const QString service = currentPlayer();
    // Metadata is read once and shared by the caption and the fields below.
    const auto meta = service.isEmpty() ? std::nullopt : metadata(service);
    shot.caption = settledCaption(service, meta).toStdString();
    if (service.isEmpty())
        return shot;
    shot.present = true;
    // query picks the player again, which within the poll returns the kept choice.
    shot.status = static_cast<PlayerSnapshot::Status>(query(WinampAPI::kQueryStatus, 0));
    if (!meta)
        return shot;
    shot.title = meta->title.toStdString();
    for (const QString& artist : meta->artists)
        shot.artists.push_back(artist.toStdString());
    shot.album = meta->album.toStdString();
    // Only the first album artist is taken; value(0) gives an empty string when there is none.
    shot.albumArtist = meta->albumArtists.value(0).toStdString();
    shot.file = localFile(meta->url).toStdString();
    shot.artUrl = meta->artUrl.toStdString();
    shot.trackId = meta->trackId.toStdString();
    return shot;
}

// Picks the player, reads its Metadata and returns the field that part selects. No player or no
// Metadata gives an empty string.
std::string MprisPlayerLink::detail(const std::function<QString(const MprisRules::TrackMeta&)>& part)
{
    const QString service = currentPlayer();
    if (service.isEmpty())
        return {};
    const auto meta = metadata(service);
    return meta ? part(*meta).toStdString() : std::string();
}

std::string MprisPlayerLink::artUrl()
{
    return detail([](const MprisRules::TrackMeta& meta) { return meta.artUrl; });
}

std::string MprisPlayerLink::album()
{
    return detail([](const MprisRules::TrackMeta& meta) { return meta.album; });
}

std::string MprisPlayerLink::albumArtist()
{
    return detail(MprisRules::albumArtistOf);
}
