#pragma once

#include "platform/IMessageBoxes.h"

struct Platform;

namespace CenteredMessage {

// A message box centred on the work area; the sound "?" plays the question sound first.
int centeredMessageBox(const Platform& platform, const QString& text, IMessageBoxes::Icon icon,
                       IMessageBoxes::Buttons buttons, const QString& title, const QString& sound);

}  // namespace CenteredMessage
