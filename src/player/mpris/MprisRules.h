#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <optional>
#include <vector>

// The MPRIS side of the player link that needs no bus: what a player's answers mean for the classic
// player's queries, caption and playing file, and which of several players to follow.
namespace MprisRules {

// The D-Bus names the player link and its change listener both speak.
inline const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
inline const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
inline const QString kBusService = QStringLiteral("org.freedesktop.DBus");
inline const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");

inline constexpr auto kServicePrefix = "org.mpris.MediaPlayer2.";

// The part of a player's Metadata the link uses; wrong types read as missing.
struct TrackMeta {
    QString title;
    QStringList artists;
    QString url;
    QString trackId;
    int64_t lengthUs = 0;  // 0 when unknown
    QString artUrl;
    QString album;
    QStringList albumArtists;
};

TrackMeta metaFromMap(const QVariantMap& metadata);

// The album's first artist, else the track's first artist; empty when there is neither.
QString albumArtistOf(const TrackMeta& meta);

// Query 104: Playing 1, Paused 3, anything else 0.
long statusFromPlaybackStatus(const QString& playbackStatus);

// The file system's own name of a file:// URL's file: its percent-encoding decoded to bytes, which need
// not be UTF-8 (a folder named in Latin-1 arrives as "Caf%E9"). Empty for any other URL.
QByteArray nativePathFromUrl(const QString& url);

// The path of a file:// URL, decoded (spaces, non-ASCII) with the file system's decoding; any other URL
// comes back as it is.
QString localPathFromUrl(const QString& url);

// The file's name without folder, for a caption of an untagged file.
QString fileNameOfUrl(const QString& url);

// True when nothing is loaded: no title and no URL.
bool isEmpty(const TrackMeta& meta);

// True when the title is only a stand-in for the tags (none, or the file's name): mpv shows the file
// name until it has read the tags, and an untagged file keeps it.
bool hasOnlyFileNameTitle(const TrackMeta& meta);

// The caption the classic player writes: "N. Artist - Title - Winamp", the title alone without artist,
// the file name without tags, "Winamp" when nothing is loaded. position is 0-based; an unknown position
// is written as 1 so that the number still shields an artist such as "Mr. Big" from the caption rules.
QString captionFor(const TrackMeta& meta, std::optional<int> position);

// Playlist position from a track id whose last segment is a plain number (mpv's "/3").
std::optional<int> positionFromTrackId(const QString& trackId);

// The program's name as its MPRIS bus name carries it: "/usr/bin/mpv" and "C:\Winamp\winamp.exe" give
// "mpv" and "winamp".
QString programNameOf(const QString& programPath);

// The player a bus name belongs to: "org.mpris.MediaPlayer2.vlc.instance42" gives "vlc".
QString playerNameOf(const QString& busName);

struct BusPlayer {
    QString busName;              // org.mpris.MediaPlayer2.*
    QString owner;                // the unique name; a player with two bus names has one owner
    std::optional<bool> playing;  // unknown until asked
    // It began playing since the last choice, or may have (the bus told of it): its playing state says whether
    // it plays now.
    bool started = false;
};

// The MPRIS players among the bus's names, one per owner (the first by name), sorted by name.
std::vector<BusPlayer> distinctPlayers(std::vector<BusPlayer> players);

// What the followed player does; one that does not answer is stopped.
enum class PlayState { Playing, Paused, Stopped };

// The player followed until now, and its state; unknown until asked.
struct FollowedPlayer {
    QString busName;
    std::optional<PlayState> state;
};

enum class Choice { Chosen, NeedFollowedStatus, NeedStatus };

// Which player to follow (the design's "Which player"). The followed player stays while it plays, or while it
// is paused or stopped and no other plays: a pause must not hand the cover to a player that sits paused. A
// player that starts playing is followed at once, even while the followed one plays. Without a followed player:
// one that is playing, else any. Where several would do, the one of the user's program (programName, may be
// empty) goes first, then the first by name; the program never wins over a player that plays. players come
// from distinctPlayers. When the choice needs a state that is unknown, that need is returned and chosen is left
// as it is.
Choice choosePlayer(const std::vector<BusPlayer>& players, const QString& programName, const FollowedPlayer& followed,
                    QString& chosen);
// Whether the choice needs to know if `player` plays: every other player's state counts unless the followed one
// plays; then only a player that may have started does.
bool needsStatusOf(const BusPlayer& player, const FollowedPlayer& followed);

}  // namespace MprisRules
