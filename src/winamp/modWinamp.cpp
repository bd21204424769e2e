/*
 * Reads the playing file's path through the player link, cut at its first NUL; an absent player or
 * any thrown exception gives an empty string.
 */
#include "winamp/modWinamp.h"

#include "winamp/PlayerLink.h"

namespace modWinamp {

QString ReadPlayingFile(PlayerLink& link)
{
    try {
        if (!link.IsPresent())
            return {};
        std::string path = link.PlayingFile();
        const auto nul = path.find('\0');
        if (nul != std::string::npos)
            path.resize(nul);
        return QString::fromStdString(path);
    } catch (...) {
        return {};
    }
}

}  // namespace modWinamp
