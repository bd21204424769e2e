/*
 * Builds the MPRIS player link on the session bus and hands it the caller's way to name the player
 * program.
 */
#include "player/PlayerLinkFactory.h"

#include "player/mpris/MprisPlayerLink.h"

#include <QDBusConnection>

std::unique_ptr<PlayerLink> createPlayerLink(std::function<std::string()> playerProgram)
{
    return std::make_unique<MprisPlayerLink>(QDBusConnection::sessionBus(), std::move(playerProgram));
}
