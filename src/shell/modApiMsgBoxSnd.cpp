/*
 * Passes the box to the message service with its final flag set and returns that call's button
 * code; any sound text other than exactly "?", empty included, plays nothing.
 */
#include "shell/modApiMsgBoxSnd.h"

#include "shell/IShell.h"
#include "shell/Platform.h"

namespace modApiMsgBoxSnd {

int CenteredMessageBox(const Platform& platform, const QString& text, IMessageBoxes::Icon icon,
                       IMessageBoxes::Buttons buttons, const QString& title, const QString& sound)
{
    if (sound == QLatin1String("?"))
        platform.shell.playQuestionSound();
    return platform.messages.show(text, title, icon, buttons, true);
}

}  // namespace modApiMsgBoxSnd
