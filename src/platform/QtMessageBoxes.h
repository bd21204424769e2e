/*
 * Declares the IMessageBoxes port implementation that shows its boxes through QMessageBox.
 */
#pragma once

#include "platform/IMessageBoxes.h"

// Message boxes on QMessageBox.
class QtMessageBoxes final : public IMessageBoxes {
public:
    int show(const QString& text, const QString& title, Icon icon, Buttons buttons, bool centred) override;
};
