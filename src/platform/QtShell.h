#pragma once

#include "platform/IShell.h"

// The desktop shell through QDesktopServices and QProcess.
class QtShell final : public IShell {
public:
    bool open(const QString& fileOrUrl) override;
    bool startProgram(const QString& program, const QString& workingFolder) override;
    void playQuestionSound() override;
};
