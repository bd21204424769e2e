#pragma once

#include "shell/Form.h"

#include <memory>

class WinampAPI;

// The hidden main window: start-up, the player's start and the tray menu's exit.
class frmIni : public Form {
    Q_OBJECT
public:
    explicit frmIni(AppContext& context);
    ~frmIni() override;

    void Form_Load() override;
    void Form_Unload() override;

    void GetWinampRun();
    void mExit_Click();

    WinampAPI& winamp();

private:
    void runStartup();
    void runGetWinampRun();

    std::unique_ptr<WinampAPI> m_winamp;
};
