/*
 * Turns the classic player's command ids into MPRIS actions. forCommand says whether a command is
 * a method call on an interface, with its argument, or an adjustment of a Player property. For an
 * adjustment, adjusted computes the new value from the property's current value. An id without a
 * mapping gives a default Action, or an invalid QVariant.
 */
#include "winamp/mpris/MprisCommands.h"

#include "winamp/WinampAPI.h"
#include "winamp/mpris/MprisVolume.h"

namespace MprisCommands {

namespace {

Action call(const QString& interface, const char* method, QVariant argument = {})
{
    // The last field, the property name, stays empty for a call.
    return {Action::Kind::Call, interface, QString::fromLatin1(method), std::move(argument), {}};
}

Action adjust(const char* property)
{
    // An adjustment always targets the Player interface and carries only the name of the property
    // to read and write.
    return {Action::Kind::Adjust, kPlayerInterface, {}, {}, QString::fromLatin1(property)};
}

}  // namespace

Action forCommand(int id)
{
    switch (id) {
    case WinampAPI::kCmdPrevious:
        return call(kPlayerInterface, "Previous");
    case WinampAPI::kCmdPlay:
        return call(kPlayerInterface, "Play");
    case WinampAPI::kCmdPause:
        return call(kPlayerInterface, "Pause");
    case WinampAPI::kCmdStop:
        return call(kPlayerInterface, "Stop");
    case WinampAPI::kCmdNext:
        return call(kPlayerInterface, "Next");
    case WinampAPI::kCmdVolumeUp:
    // Up and down share one action; only adjusted, given the same id, tells the direction.
    case WinampAPI::kCmdVolumeDown:
        return adjust("Volume");
    case WinampAPI::kCmdRewind:
        return call(kPlayerInterface, "Seek", QVariant(-kSeekStepUs));
    case WinampAPI::kCmdFastForward:
        return call(kPlayerInterface, "Seek", QVariant(kSeekStepUs));
    case WinampAPI::kCmdToggleShuffle:
        return adjust("Shuffle");
    case WinampAPI::kCmdJumpToFile:
        return call(kRootInterface, "Raise");
    case WinampAPI::kCmdClose:
        return call(kRootInterface, "Quit");
    default:
        return {};
    }
}

QVariant adjusted(int id, const QVariant& current)
{
    switch (id) {
    case WinampAPI::kCmdVolumeUp:
        return MprisVolume::stepped(current, MprisVolume::kStep);
    case WinampAPI::kCmdVolumeDown:
        // Down passes the same step, negated.
        return MprisVolume::stepped(current, -MprisVolume::kStep);
    case WinampAPI::kCmdToggleShuffle:
        // A shuffle value that is not a boolean gives an invalid QVariant, which leaves nothing to
        // set.
        return current.typeId() == QMetaType::Bool ? QVariant(!current.toBool()) : QVariant();
    default:
        return {};
    }
}

}  // namespace MprisCommands
