/*
 * Holds the pure rules of the MPRIS link: it turns a player's metadata map into a TrackMeta with
 * single-line texts, and builds the classic caption from it. It also maps file URLs to local
 * paths, maps playback status to the classic status number, and reads a playlist position from a
 * track id. It filters the players on the bus and decides which one to follow, or reports which
 * status it still needs before it can decide. None of it talks to the bus; callers pass in what
 * they read.
 */
#include "player/mpris/MprisRules.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace MprisRules {

namespace {

// Any value that is not a string gives empty text.
QString textOf(const QVariant& value)
{
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QStringList textsOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() == QMetaType::QString)  // some players send one artist as a plain string
        return {value.toString()};
    if (value.typeId() == QMetaType::QVariantList) {
        QStringList texts;
        for (const QVariant& item : value.toList()) {
            if (item.typeId() == QMetaType::QString)
                texts << item.toString();
        }
        return texts;
    }
    return {};
}

// Only integer types count, and a negative value is clamped to 0; any other type, such as a
// double, gives 0.
int64_t integerOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
        return std::max<int64_t>(0, value.toLongLong());
    default:
        return 0;
    }
}

// Captions are single lines; a tag with line breaks or control characters would break the caption rules.
QString oneLine(QString text)
{
    // Characters below 0x20 and DEL become spaces before trimming, so "A\nB " becomes "A B".
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    }
    return text.trimmed();
}

// Names, each on one line; empty ones are left out.
QStringList namesOf(const QVariant& value)
{
    QStringList names;
    for (const QString& name : textsOf(value)) {
        const QString clean = oneLine(name);
        if (!clean.isEmpty())
            names << clean;
    }
    return names;
}

}  // namespace

TrackMeta metaFromMap(const QVariantMap& metadata)
{
    // A missing key leaves its field empty or zero; the art address is trimmed, but the url is
    // kept exactly as sent.
    TrackMeta meta;
    meta.title = oneLine(textOf(metadata.value(QStringLiteral("xesam:title"))));
    meta.artists = namesOf(metadata.value(QStringLiteral("xesam:artist")));
    meta.album = oneLine(textOf(metadata.value(QStringLiteral("xesam:album"))));
    meta.albumArtists = namesOf(metadata.value(QStringLiteral("xesam:albumArtist")));
    meta.artUrl = textOf(metadata.value(QStringLiteral("mpris:artUrl"))).trimmed();
    meta.url = textOf(metadata.value(QStringLiteral("xesam:url")));
    const QVariant trackId = metadata.value(QStringLiteral("mpris:trackid"));
    // The track id is an object path on the bus; a value read back as text is accepted too.
    meta.trackId = trackId.typeId() == QMetaType::QString ? trackId.toString() : QString();
    meta.lengthUs = integerOf(metadata.value(QStringLiteral("mpris:length")));
    return meta;
}

// The first album artist is used, else the first artist, else empty text, since value(0) on an
// empty list gives an empty string.
QString albumArtistOf(const TrackMeta& meta)
{
    if (!meta.albumArtists.isEmpty())
        return meta.albumArtists.constFirst();
    return meta.artists.value(0);
}

// "Playing" gives 1 and "Paused" gives 3; any other status, including "Stopped" or empty text,
// gives 0.
long statusFromPlaybackStatus(const QString& playbackStatus)
{
    if (playbackStatus == QLatin1String("Playing"))
        return 1;
    if (playbackStatus == QLatin1String("Paused"))
        return 3;
    return 0;
}

QByteArray nativePathFromUrl(const QString& url)
{
    if (!url.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return {};
    const QUrl parsed(url);
    if (!parsed.isValid() || !parsed.isLocalFile())
        return {};
    // QUrl decodes to UTF-8 and turns other bytes into replacement characters: decode the bytes here.
    QByteArray path = QByteArray::fromPercentEncoding(parsed.path(QUrl::FullyEncoded).toUtf8());
    if (!parsed.host().isEmpty())  // a share, as QUrl gives it
        path.prepend("//" + parsed.host(QUrl::FullyEncoded).toUtf8());
    return path;
}

QString localPathFromUrl(const QString& url)
{
    const QByteArray path = nativePathFromUrl(url);
    // A URL that is not a local file is returned unchanged; otherwise the bytes are decoded as a
    // file name.
    return path.isEmpty() ? url : QFile::decodeName(path);
}

QString fileNameOfUrl(const QString& url)
{
    const QString path = localPathFromUrl(url);
    // Either the URL became a path, or the text was already an absolute path: its last component
    // is taken. Otherwise the URL's file name is used, or the whole text when that is empty.
    if (path != url || url.startsWith(QLatin1Char('/')))
        return QFileInfo(path).fileName();
    const QString name = QUrl(url).fileName();
    return name.isEmpty() ? url : name;
}

bool isEmpty(const TrackMeta& meta)
{
    return meta.title.isEmpty() && meta.url.isEmpty();
}

// The title counts as only a file name when it is empty, or when there are no artists and the
// title equals the url's file name.
bool hasOnlyFileNameTitle(const TrackMeta& meta)
{
    if (meta.title.isEmpty())
        return true;
    return !meta.url.isEmpty() && meta.artists.isEmpty() && meta.title == fileNameOfUrl(meta.url);
}

// For example, artists ["A", "B"], title "T" and position 4 give "5. A, B - T - Winamp". With no
// position, or a negative one, the number is 1; with neither title nor url, the caption is just
// "Winamp".
QString captionFor(const TrackMeta& meta, std::optional<int> position)
{
    static const QString suffix = QStringLiteral(" - Winamp");
    if (isEmpty(meta))
        return QStringLiteral("Winamp");
    QString song;
    if (meta.title.isEmpty())
        song = oneLine(fileNameOfUrl(meta.url));
    else if (meta.artists.isEmpty())
        song = meta.title;
    else
        song = meta.artists.join(QStringLiteral(", ")) + QStringLiteral(" - ") + meta.title;
    const int number = position && *position >= 0 ? *position + 1 : 1;
    return QString::number(number) + QStringLiteral(". ") + song + suffix;
}

// The number after the last '/' is taken, so "/x/Track/7" gives 7; text that is empty, negative,
// not a number, or has a '+' sign (which toInt accepts) gives no position.
std::optional<int> positionFromTrackId(const QString& trackId)
{
    const QString last = trackId.section(QLatin1Char('/'), -1);
    if (last.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int value = last.toInt(&ok);
    if (!ok || value < 0 || last.front() == QLatin1Char('+'))
        return std::nullopt;
    return value;
}

// For example, "  C:\\Apps\\Foo.EXE " gives "foo": trimmed, last path part after '/' or '\\',
// ".exe" dropped in any case, lowercased.
QString programNameOf(const QString& programPath)
{
    QString name = programPath.trimmed();
    name = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name.toLower();
}

// The name is the part after the prefix up to the first dot, lowercased; a bus name without the
// prefix gives empty text.
QString playerNameOf(const QString& busName)
{
    const QString prefix = QLatin1String(kServicePrefix);
    if (!busName.startsWith(prefix))
        return {};
    return busName.mid(prefix.size()).section(QLatin1Char('.'), 0, 0).toLower();
}

// Names that lack the prefix or are only the prefix are dropped, and the rest are sorted by bus
// name. Only the first name of each owner is kept, so a player holding several names counts once;
// an empty owner is never seen as a duplicate.
std::vector<BusPlayer> distinctPlayers(std::vector<BusPlayer> players)
{
    const QString prefix = QLatin1String(kServicePrefix);
    players.erase(std::remove_if(players.begin(), players.end(),
                                 [&](const BusPlayer& p) {
                                     return !p.busName.startsWith(prefix) || p.busName.size() == prefix.size();
                                 }),
                  players.end());
    std::sort(players.begin(), players.end(),
              [](const BusPlayer& a, const BusPlayer& b) { return a.busName < b.busName; });
    std::vector<BusPlayer> distinct;
    for (const BusPlayer& player : players) {
        const bool seen =
            !player.owner.isEmpty() &&
            std::any_of(distinct.begin(), distinct.end(), [&](const BusPlayer& d) { return d.owner == player.owner; });
        if (!seen)
            distinct.push_back(player);
    }
    return distinct;
}

// A player needs its status read only if it is not followed and its playing state is unknown. Even
// then, while the followed player plays, only a player that has started needs it.
bool needsStatusOf(const BusPlayer& player, const FollowedPlayer& followed)
{
    return player.busName != followed.busName && !player.playing.has_value() &&
           (followed.state != PlayState::Playing || player.started);
}

Choice choosePlayer(const std::vector<BusPlayer>& players, const QString& programName, const FollowedPlayer& followed,
                    QString& chosen)
{
    // With no players the choice is empty text; with one, it is that player, and no status is
    // needed.
    if (players.size() <= 1) {
        chosen = players.empty() ? QString() : players.front().busName;
        return Choice::Chosen;
    }
    const bool followedRuns = !followed.busName.isEmpty() &&
                              std::any_of(players.begin(), players.end(),
                                          [&followed](const BusPlayer& p) { return p.busName == followed.busName; });
    // A followed player that still runs but has no known state must be read before any choice is
    // made.
    if (followedRuns && !followed.state.has_value())
        return Choice::NeedFollowedStatus;
    // If the followed player is gone, it is treated as none, so every player is a candidate.
    const FollowedPlayer known = followedRuns ? followed : FollowedPlayer{};
    if (std::any_of(players.begin(), players.end(), [&known](const BusPlayer& p) { return needsStatusOf(p, known); }))
        return Choice::NeedStatus;
    // While the followed player plays, only one that started playing takes over; else any that plays.
    const bool onlyStarted = known.state == PlayState::Playing;
    std::vector<const BusPlayer*> others;
    std::vector<const BusPlayer*> playing;
    for (const BusPlayer& player : players) {
        if (player.busName == known.busName)
            continue;
        others.push_back(&player);
        // For example, if the followed "a" plays and "b" plays but has not started, then "b" is
        // left out, the list stays empty and "a" is kept.
        if (player.playing.value_or(false) && (player.started || !onlyStarted))
            playing.push_back(&player);
    }
    if (playing.empty() && followedRuns) {
        chosen = followed.busName;
        return Choice::Chosen;
    }
    // The user's program first, then the first by name (players are sorted).
    const std::vector<const BusPlayer*>& from = playing.empty() ? others : playing;
    const auto program = std::find_if(from.begin(), from.end(), [&programName](const BusPlayer* p) {
        return !programName.isEmpty() && playerNameOf(p->busName) == programName;
    });
    chosen = (program != from.end() ? *program : from.front())->busName;
    return Choice::Chosen;
}

}  // namespace MprisRules
