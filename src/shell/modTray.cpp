#include "shell/modTray.h"

namespace modTray {

QString SongText(const QString& title, const QString& artist)
{
    if (artist.isEmpty())
        return title;
    return title + QStringLiteral("\r\n") + artist;
}

void ShowBalloonNow(AppContext&, const QString&, const QString&)
{
}

}  // namespace modTray
