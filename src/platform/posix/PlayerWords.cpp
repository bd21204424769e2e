#include "platform/PlayerWords.h"

// Any MPRIS player is followed here, so the texts name none.
QString PlayerWords::tabCaption()
{
    return QStringLiteral("Player");
}

QString PlayerWords::startPlayer()
{
    return QStringLiteral("Start the player");
}

QString PlayerWords::endPlayerOnExit()
{
    return QStringLiteral("End the player when exit");
}

QString PlayerWords::exitWithPlayer()
{
    return QStringLiteral("Exit when the player is ended");
}

QString PlayerWords::chooserTitle()
{
    return QStringLiteral("Open the player");
}
