#pragma once

#include "shell/Form.h"

#include <memory>

class QAction;
class QMenu;
class WinampAPI;

// The hidden main window: start-up, the player's start, the tray icon with its menu, and the exit.
class frmIni : public Form {
    Q_OBJECT
public:
    explicit frmIni(AppContext& context);
    ~frmIni() override;

    void Form_Load() override;
    void Form_Unload() override;

    void GetWinampRun();
    void mExit_Click();
    // Takes the tray icon down and puts it up again; the options dialog runs it when balloons go off.
    void RemoveOrAddTray();

    WinampAPI& winamp();

    // The tray icon's menu; its entries are named after their handlers (mPrevious … mExit).
    QMenu* sysPop() const { return m_sysPop.get(); }

private:
    void buildMenu();
    QAction* addEntry(const char* name, const QString& caption, void (frmIni::*handler)());
    void mPrevious_Click();
    void mPlay_Click();
    void mPause_Click();
    void mStop_Click();
    void mNext_Click();
    void mShow_Click();
    void mSearch_Click();
    void mLog_Click();
    void mOptions_Click();

    void runStartup();
    void runGetWinampRun();

    std::unique_ptr<WinampAPI> m_winamp;
    // Not a child: a popup parented to a window that never shows would share its fate.
    std::unique_ptr<QMenu> m_sysPop;
};
