/*
 * Maps the classic player's command numbers to an Action: a method call with an optional single
 * argument, or a property to read and rewrite. adjusted computes the rewritten value from what the
 * player gave, and the caller sends the result.
 */
#include "player/mpris/MprisCommands.h"

#include "player/PlayerControl.h"
#include "player/mpris/MprisVolume.h"

namespace MprisCommands {

namespace {

Action call(const QString& interface, const char* method, QVariant argument = {})
{
    // The braces fill kind, interface, method, argument and property in declaration order; the
    // property is left empty.
    return {Action::Kind::Call, interface, QString::fromLatin1(method), std::move(argument), {}};
}

Action adjust(const char* property)
{
    // The method stays empty: an Adjust names only a property of the player interface.
    return {Action::Kind::Adjust, kPlayerInterface, {}, {}, QString::fromLatin1(property)};
}

}  // namespace

Action forCommand(int id)
{
    switch (id) {
    case PlayerControl::kCmdPrevious:
        return call(kPlayerInterface, "Previous");
    case PlayerControl::kCmdPlay:
        return call(kPlayerInterface, "Play");
    case PlayerControl::kCmdPause:
        return call(kPlayerInterface, "Pause");
    case PlayerControl::kCmdStop:
        return call(kPlayerInterface, "Stop");
    case PlayerControl::kCmdNext:
        return call(kPlayerInterface, "Next");
    case PlayerControl::kCmdVolumeUp:
    case PlayerControl::kCmdVolumeDown:
        return adjust("Volume");
    case PlayerControl::kCmdRewind:
        // Seek takes a relative offset in microseconds, so this moves 5 s back.
        return call(kPlayerInterface, "Seek", QVariant(-kSeekStepUs));
    case PlayerControl::kCmdFastForward:
        return call(kPlayerInterface, "Seek", QVariant(kSeekStepUs));
    case PlayerControl::kCmdToggleShuffle:
        return adjust("Shuffle");
    case PlayerControl::kCmdJumpToFile:
        return call(kRootInterface, "Raise");
    case PlayerControl::kCmdClose:
        return call(kRootInterface, "Quit");
    // Unknown numbers give a default Action, whose kind is None.
    default:
        return {};
    }
}

QVariant adjusted(int id, const QVariant& current)
{
    switch (id) {
    case PlayerControl::kCmdVolumeUp:
        // The volume steps by MprisVolume's step, up or down.
        return MprisVolume::stepped(current, MprisVolume::kStep);
    case PlayerControl::kCmdVolumeDown:
        return MprisVolume::stepped(current, -MprisVolume::kStep);
    case PlayerControl::kCmdToggleShuffle:
        // Shuffle is flipped only when the player gave a bool; any other type gives an invalid
        // value, which leaves the property as it is.
        return current.typeId() == QMetaType::Bool ? QVariant(!current.toBool()) : QVariant();
    default:
        return {};
    }
}

}  // namespace MprisCommands
