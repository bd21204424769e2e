/*
 * Reads the playing file's path through the link and cuts it at its first NUL; an absent player or
 * any exception gives an empty string.
 */
#include "player/PlayingFile.h"

#include "player/PlayerLink.h"

namespace PlayingFile {

QString readPlayingFile(PlayerLink& link)
{
    try {
        if (!link.isPresent())
            return {};
        std::string path = link.playingFile();
        const auto nul = path.find('\0');
        if (nul != std::string::npos)
            path.resize(nul);
        return QString::fromStdString(path);
    } catch (...) {
        return {};
    }
}

}  // namespace PlayingFile
