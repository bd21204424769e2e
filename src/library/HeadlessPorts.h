#pragma once

#include "platform/IMessageBoxes.h"
#include "platform/IShell.h"
#include "player/PlayerLink.h"

// The ports of a run without a display: a box is written to standard error and answered "No" (or "OK"), the shell
// opens nothing and there is no player. The web search the library fetch shares with the cover window asks for them
// but, told to ask nobody, only ever writes an error there.
class HeadlessPorts final : public IMessageBoxes, public IShell, public PlayerLink {
public:
    int show(const QString& text, const QString& title, Icon icon, Buttons buttons, bool centred) override;

    bool open(const QString&) override { return false; }
    bool startProgram(const QString&, const QString&) override { return false; }
    void playQuestionSound() override {}

    bool isPresent() override { return false; }
    long query(int, long) override { return 0; }
    long command(int, long) override { return 0; }
    std::string caption() override { return {}; }
    std::string playingFile() override { return {}; }
};
