#pragma once

#include "player/PlayerLink.h"

#include <functional>
#include <memory>
#include <string>

// The platform's player link. playerProgram is the configured player's path ("WinampPath"), which
// tells which player to follow when several run; it is asked afresh through the callback.
std::unique_ptr<PlayerLink> createPlayerLink(std::function<std::string()> playerProgram);
