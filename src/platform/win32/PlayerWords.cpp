/*
 * Supplies the fixed on-screen words that name the player on Windows: a tab caption, menu entries
 * for starting and ending it, and a file chooser title.
 */
#include "platform/PlayerWords.h"

QString PlayerWords::tabCaption()
{
    return QStringLiteral("Winamp");
}

QString PlayerWords::startPlayer()
{
    return QStringLiteral("Start Winamp");
}

QString PlayerWords::endPlayerOnExit()
{
    return QStringLiteral("End Winamp when exit");
}

QString PlayerWords::exitWithPlayer()
{
    return QStringLiteral("Exit when Winamp is ended");
}

QString PlayerWords::chooserTitle()
{
    return QStringLiteral("Open Winamp");
}
