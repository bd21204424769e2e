/*
 * Sends a centred message box through the platform's message port, and plays the shell's question
 * sound first when asked to.
 */
#include "platform/CenteredMessage.h"

#include "platform/IShell.h"
#include "platform/Platform.h"

namespace CenteredMessage {

int centeredMessageBox(const Platform& platform, const QString& text, IMessageBoxes::Icon icon,
                       IMessageBoxes::Buttons buttons, const QString& title, const QString& sound)
{
    if (sound == QLatin1String("?"))
        platform.shell.playQuestionSound();
    // The final true asks for centring; the box's answer code comes back unchanged.
    return platform.messages.show(text, title, icon, buttons, true);
}

}  // namespace CenteredMessage
