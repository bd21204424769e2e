#pragma once

#include "shell/IMessageBoxes.h"

struct Platform;

namespace modApiMsgBoxSnd {

// A message box centred on the work area; the sound "?" plays the question sound first.
int CenteredMessageBox(const Platform& platform, const QString& text, IMessageBoxes::Icon icon,
                       IMessageBoxes::Buttons buttons, const QString& title, const QString& sound);

}  // namespace modApiMsgBoxSnd
