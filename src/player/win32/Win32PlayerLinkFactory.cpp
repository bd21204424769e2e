#include "player/PlayerLinkFactory.h"

#include "player/win32/Win32PlayerLink.h"

// The classic player runs once per session and is found by its window class: the configured program's path
// does not choose among players here.
std::unique_ptr<PlayerLink> createPlayerLink(std::function<std::string()>)
{
    return std::make_unique<Win32PlayerLink>();
}
