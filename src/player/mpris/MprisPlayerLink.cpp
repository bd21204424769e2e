/*
 * Serves the classic player's queries, commands, caption and snapshot from an MPRIS player on
 * D-Bus. currentPlayer chooses a service through m_chooser, and follow records it and its bus
 * owner and points the listener at that owner. Reads go through m_properties, which works together
 * with m_hung and the per-poll memory m_poll. The listener's callbacks drop that memory and the
 * kept answers when a player signals or changes hands. Commands are sent without waiting; an
 * Adjust reads its property asynchronously and then sets it.
 */
#include "player/mpris/MprisPlayerLink.h"

#include "player/PlayerControl.h"
#include "player/mpris/MprisValues.h"
#include "player/mpris/PlayerChangeListener.h"

#include <QAbstractEventDispatcher>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

#include <algorithm>

namespace {

using MprisCommands::kPlayerInterface;
using MprisRules::kObjectPath;
using MprisRules::kPropertiesInterface;
using MprisValues::unwrap;
const QString kTrackListInterface = QStringLiteral("org.mpris.MediaPlayer2.TrackList");
const QString kPlaybackStatus = QStringLiteral("PlaybackStatus");
const QString kMetadata = QStringLiteral("Metadata");

}  // namespace

// The callbacks handed to m_hung and m_cmus reach m_listener, which is made only in the body.
MprisPlayerLink::MprisPlayerLink(QDBusConnection bus, std::function<std::string()> playerProgram, int timeoutMs)
    : m_bus(std::move(bus))
    , m_playerProgram(std::move(playerProgram))
    , m_timeoutMs(timeoutMs)
    , m_context(std::make_unique<QObject>())
    , m_hung(
          m_bus, m_timeoutMs, [this] { return now(); }, [this] { m_listener->changed(); })
    , m_poll([this] { return now(); })
    , m_properties(m_hung, m_poll, [this] { return now(); })
    , m_chooser(
          m_bus, m_timeoutMs, m_hung,
          [this](const QString& service) {
              // The chooser reads each candidate's status through the same path as every other
              // read, so silenced players and kept answers apply to it too.
              return property(service, kPlayerInterface, kPlaybackStatus);
          },
          [this] { return now(); })
    , m_cmus([this] { return now(); },
             [this] {
                 // The file is known now: the song is read again with it.
                 m_poll.forget();
                 // Notifying the listener sets off a new read of the song.
                 m_listener->changed();
             })
{
    // now() counts from here unless m_clock is set.
    m_elapsed.start();
    // Each time the thread's event loop wakes, the poll's remembered answers are dropped, so they
    // hold only within one batch of events.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(m_context->thread()))
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, m_context.get(), [this] { m_poll.forget(); });
    m_listener = std::make_unique<PlayerChangeListener>(
        m_bus,
        PlayerChangeListener::Callbacks{
            [this](const QString& interface, const QStringList& names) { onPropertiesChanged(interface, names); },
            [this](const QString& service, const QString& owner) { onPlayerMoved(service, owner); },
            [this](const QString& owner, const QVariantMap& changed, const QStringList& invalidated) {
                return onOtherChanged(owner, changed, invalidated);
            }});
    // The chooser is told whether the bus's messages about names coming and going are heard.
    m_chooser.setNamesHeard(m_listener->hearsPlayers());
}

void MprisPlayerLink::setChangeHandler(std::function<void()> handler)
{
    m_listener->setChangeHandler(std::move(handler));
}

// All of these must hold: the listener hears players, a player with a known owner is followed, its
// answers are trusted and kept, the caption belongs to it and is not waiting, and it is not
// silenced.
bool MprisPlayerLink::tellsChanges()
{
    // Trusted, with its answers kept and a caption that waits for nothing: its next change comes as a signal.
    return m_listener->hearsPlayers() && !m_followed.isEmpty() && !m_followedOwner.isEmpty() &&
           m_properties.trustsAndHolds(m_followed) && m_captionOf == m_followed && !m_settler.isWaiting() &&
           !m_hung.isSilenced(m_followed);
}

void MprisPlayerLink::setFoldMs(int ms)
{
    m_listener->setFoldMs(ms);
}

void MprisPlayerLink::onPropertiesChanged(const QString& interface, const QStringList& names)
{
    // Any signal invalidates what this poll has already read.
    m_poll.forget();
    // Kept answers are dropped under the followed service, since the listener follows only its
    // owner.
    if (interface == kPlayerInterface)
        m_properties.heard(m_followed, names);
    if (interface == kPlayerInterface && names.contains(kPlaybackStatus))
        m_followedState.reset();  // the tick it sets off reads it
    if (interface == kTrackListInterface)
        m_noTrackListUntil.remove(m_followed);
}

bool MprisPlayerLink::onOtherChanged(const QString& owner, const QVariantMap& changed, const QStringList& invalidated)
{
    // The return value tells whether another player's signal counts as a change worth a tick.
    const bool status = changed.contains(kPlaybackStatus) || invalidated.contains(kPlaybackStatus);
    const bool song = changed.contains(kMetadata) || invalidated.contains(kMetadata);
    if (!status && !song)
        return false;
    const auto value = changed.value(kPlaybackStatus);
    // Only a string status goes to the chooser as a status; an invalidated or non-string one goes
    // as none.
    const bool started =
        status && m_chooser.heardStatus(owner, value.typeId() == QMetaType::QString ? std::optional(value.toString())
                                                                                    : std::nullopt);
    // While the followed player plays, only another one's start may change the choice: a flood of another
    // player's signals is then no tick at all, and otherwise folded like the followed player's.
    if (!started && m_followedState == MprisRules::PlayState::Playing)
        return false;
    m_poll.forget();
    return true;
}

void MprisPlayerLink::onPlayerMoved(const QString& service, const QString& owner)
{
    // A name that changes hands is another player, or the same one started anew: nothing known of the
    // old one holds for it.
    m_poll.forget();
    // Kept answers, silence, the track-list wait and the owner are all reset for the new owner.
    m_properties.forget(service);
    m_hung.forget(service);
    m_noTrackListUntil.remove(service);
    m_chooser.setOwner(service, owner);
    // Only the followed service moves the listener; other services just update the chooser.
    if (service == m_followed) {
        m_followedOwner = owner;
        m_listener->follow(owner);
    }
}

void MprisPlayerLink::follow(const QString& service)
{
    // Following the same service again is skipped only when its owner is known, so a followed
    // service without an owner looks its owner up again.
    if (service == m_followed && (service.isEmpty() || !m_followedOwner.isEmpty()))
        return;
    // The player that is left is no longer heard, so its kept answers are dropped.
    if (service != m_followed)
        m_properties.unfollowed(m_followed);
    m_followed = service;
    // An owner can be empty when the chooser knows none, which makes followedPlayer fall back to a
    // fresh choice.
    m_followedOwner = service.isEmpty() ? QString() : m_chooser.ownerOf(service);
    m_followedState.reset();
    m_listener->follow(m_followedOwner);
}

QString MprisPlayerLink::followedPlayer()
{
    // Without the bus's word of players going, only a choice tells whether the followed one is still there.
    if (!m_followed.isEmpty() && !m_followedOwner.isEmpty() && m_listener->hearsPlayers() && m_bus.isConnected())
        return m_followed;
    return currentPlayer();
}

MprisPlayerLink::~MprisPlayerLink() = default;

QString MprisPlayerLink::programName() const
{
    if (!m_playerProgram)
        return {};
    // Any exception from the program callback gives an empty name instead of escaping a query.
    try {
        return MprisRules::programNameOf(QString::fromStdString(m_playerProgram()));
    } catch (...) {
        return {};
    }
}

qint64 MprisPlayerLink::now() const
{
    // m_clock, when set, takes the place of the elapsed timer.
    return m_clock ? m_clock() : m_elapsed.elapsed();
}

void MprisPlayerLink::beginPoll()
{
    m_poll.begin();
}

void MprisPlayerLink::endPoll()
{
    m_poll.end();
}

QString MprisPlayerLink::currentPlayer()
{
    if (!m_bus.isConnected())
        return {};
    const QString program = programName();
    // Within a poll, the choice made for the same program name is reused without asking the
    // chooser again.
    if (const auto reused = m_poll.player(program))
        return *reused;
    // The chooser is given the followed service to weigh in its choice.
    const QString chosen = m_chooser.choose(program, m_followed);
    follow(chosen);
    m_poll.rememberPlayer(program, chosen);
    return chosen;
}

std::optional<QVariant> MprisPlayerLink::property(const QString& service, const QString& interface, const QString& name)
{
    return m_properties.get(service, interface, name);
}

std::optional<MprisRules::TrackMeta> MprisPlayerLink::metadata(const QString& service)
{
    const auto value = property(service, kPlayerInterface, kMetadata);
    if (!value)
        return std::nullopt;
    const auto map = MprisValues::mapOf(*value);
    if (!map)
        return std::nullopt;
    MprisRules::TrackMeta meta = MprisRules::metaFromMap(*map);
    if (meta.url.isEmpty() && MprisRules::playerNameOf(service) == QLatin1String("cmus")) {
        if (const auto file = m_cmus.fileOf(meta))
            meta.url = CmusStatus::fileUrlOf(*file);
    }
    return meta;
}

std::optional<QStringList> MprisPlayerLink::tracks(const QString& service)
{
    // Players without a track list (mpv) answer with an error every time: one is enough for a while.
    if (const auto it = m_noTrackListUntil.constFind(service);
        it != m_noTrackListUntil.constEnd() && now() < it.value())
        return std::nullopt;
    const auto value = property(service, kTrackListInterface, QStringLiteral("Tracks"));
    // A silenced player's missing answer says nothing about a track list, so no waiting period is
    // set for it.
    if (!value && !m_hung.isSilenced(service))
        m_noTrackListUntil.insert(service, now() + kNoTrackListMs);
    return value ? MprisValues::objectPaths(*value) : std::nullopt;
}

std::optional<int> MprisPlayerLink::playlistPosition(const QString& service, const MprisRules::TrackMeta& meta)
{
    if (meta.trackId.isEmpty())
        return std::nullopt;
    // A track id found at index 3 of Tracks gives position 3.
    if (const auto paths = tracks(service)) {
        if (const qsizetype at = paths->indexOf(meta.trackId); at >= 0)
            return static_cast<int>(at);
    }
    // Players without a track list (mpv) number their track ids by playlist position.
    return MprisRules::positionFromTrackId(meta.trackId);
}

bool MprisPlayerLink::isPresent()
{
    return !followedPlayer().isEmpty();
}

long MprisPlayerLink::query(int id, long data)
{
    const QString service = followedPlayer();
    if (service.isEmpty())
        return 0;
    switch (id) {
    case PlayerControl::kQueryStatus: {
        const auto status = property(service, kPlayerInterface, kPlaybackStatus);
        // A non-string status counts as 0.
        return status && status->typeId() == QMetaType::QString
                   ? MprisRules::statusFromPlaybackStatus(status->toString())
                   : 0;
    }
    case PlayerControl::kQueryTime: {
        // data selects the value: 0 the position in ms, clamped at 0; 1 the length in seconds; 2
        // the length in ms. A lengthUs of 245,600,000 gives 245 or 245600.
        if (data == 0) {
            const auto position = property(service, kPlayerInterface, QStringLiteral("Position"));
            if (!position || !position->canConvert<qlonglong>())
                return 0;
            return static_cast<long>(std::max<qlonglong>(0, position->toLongLong()) / 1000);
        }
        const auto meta = metadata(service);
        if (!meta)
            return 0;
        if (data == 1)
            return static_cast<long>(meta->lengthUs / 1'000'000);
        if (data == 2)
            return static_cast<long>(meta->lengthUs / 1000);
        return 0;
    }
    case PlayerControl::kQueryPlaylistLength: {
        const auto paths = tracks(service);
        // No track list reads as an empty playlist.
        return paths ? static_cast<long>(paths->size()) : 0;
    }
    case PlayerControl::kQueryPlaylistPosition: {
        const auto meta = metadata(service);
        // A track without a position counts as position 0.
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
    // Sent without waiting for a reply: the result only tells whether the message could be queued.
    return m_bus.send(message);
}

void MprisPlayerLink::adjustProperty(const QString& service, int command, const QString& name)
{
    QDBusMessage ask =
        QDBusMessage::createMethodCall(service, kObjectPath, kPropertiesInterface, QStringLiteral("Get"));
    ask << kPlayerInterface << name;
    // The watcher belongs to m_context, so one still on its way goes with the link.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ask, m_timeoutMs), m_context.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, m_context.get(),
                     [this, service, command, name](QDBusPendingCallWatcher* done) {
                         done->deleteLater();
                         const QDBusMessage reply = done->reply();
                         // An error reply or an empty reply leaves the property untouched.
                         if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
                             return;
                         // The Get reply wraps the value in a variant, which unwrap removes before
                         // adjusting.
                         const QVariant next = MprisCommands::adjusted(command, unwrap(reply.arguments().constFirst()));
                         // Properties.Set expects its value as a variant, hence the QDBusVariant.
                         if (next.isValid())
                             callAsync(service, kPropertiesInterface, QStringLiteral("Set"),
                                       {kPlayerInterface, name, QVariant::fromValue(QDBusVariant(next))});
                     });
}

long MprisPlayerLink::command(int id, long)
{
    const QString service = followedPlayer();
    // Without a player, a command still reports 1.
    if (service.isEmpty())
        return 1;            // goes nowhere, as a command to no window does
    // Remembered answers are dropped before sending, so a read in the same poll asks the player
    // again.
    m_poll.forgetAnswers();  // the player's state is about to change
    m_properties.commandSent();
    const MprisCommands::Action action = MprisCommands::forCommand(id);
    switch (action.kind) {
    case MprisCommands::Action::Kind::Call:
        // 1 when the message was queued, 0 when sending failed.
        return callAsync(service, action.interface, action.method,
                         action.argument.isValid() ? QVariantList{action.argument} : QVariantList{})
                   ? 1
                   : 0;
    case MprisCommands::Action::Kind::Adjust:
        adjustProperty(service, id, action.property);
        // Reports 1 at once: the Get and Set that follow are not waited for.
        return 1;
    case MprisCommands::Action::Kind::None:
        break;
    }
    return 1;  // a command the player does not know is taken and has no effect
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
        // The caption includes the playlist position, which may read Tracks.
        caption = MprisRules::captionFor(*meta, playlistPosition(service, *meta));
        // A song whose file is still being asked of cmus waits for it, or it would be announced twice.
        provisional = MprisRules::isEmpty(*meta) || MprisRules::hasOnlyFileNameTitle(*meta) ||
                      (meta->url.isEmpty() && m_cmus.isAsking(*meta));
    }
    // The settler decides, from the caption, its provisional flag and the time, which caption to
    // give.
    return m_settler.settle(caption, provisional, now());
}

QString MprisPlayerLink::localFile(const QString& url)
{
    const QByteArray native = MprisRules::nativePathFromUrl(url);
    // A URL that names no local file is returned unchanged; a local path may come back through a
    // folder link.
    return native.isEmpty() ? url : m_aliases.pathFor(native);
}

std::string MprisPlayerLink::caption()
{
    const QString service = followedPlayer();
    // Without a player, the settler is still given an empty caption, which resets it.
    return settledCaption(service, service.isEmpty() ? std::nullopt : metadata(service)).toStdString();
}

std::string MprisPlayerLink::playingFile()
{
    const QString service = followedPlayer();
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
    // Unlike the queries, a snapshot chooses the player afresh instead of keeping the followed
    // one.
    const QString service = currentPlayer();
    const auto meta = service.isEmpty() ? std::nullopt : metadata(service);
    shot.caption = settledCaption(service, meta).toStdString();
    if (service.isEmpty())
        return shot;
    shot.present = true;
    // The status code from the query is taken directly as the snapshot's enum value.
    shot.status = static_cast<PlayerSnapshot::Status>(query(PlayerControl::kQueryStatus, 0));
    // Any status other than playing or paused, including 0 for no answer, counts as stopped.
    m_followedState = shot.status == PlayerSnapshot::Status::Playing  ? MprisRules::PlayState::Playing
                      : shot.status == PlayerSnapshot::Status::Paused ? MprisRules::PlayState::Paused
                                                                      : MprisRules::PlayState::Stopped;
    // The chooser learns the followed owner's state, the one onOtherChanged relies on.
    m_chooser.followedIs(m_followedOwner, *m_followedState);
    if (!meta)
        return shot;
    shot.title = meta->title.toStdString();
    for (const QString& artist : meta->artists)
        shot.artists.push_back(artist.toStdString());
    shot.album = meta->album.toStdString();
    // The first album artist, or empty when there is none.
    shot.albumArtist = meta->albumArtists.value(0).toStdString();
    shot.file = localFile(meta->url).toStdString();
    // The art URL is converted only when its text changes, since a data: URI can be large.
    if (meta->artUrl != m_artUrlText) {
        m_artUrlText = meta->artUrl;
        m_artUrlBytes = meta->artUrl.toStdString();
    }
    shot.artUrl = m_artUrlBytes;
    shot.trackId = meta->trackId.toStdString();
    return shot;
}

// Reads the followed player's song and applies part to it; any missing step gives an empty string.
std::string MprisPlayerLink::detail(const std::function<QString(const MprisRules::TrackMeta&)>& part)
{
    const QString service = followedPlayer();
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
