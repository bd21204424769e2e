#pragma once

#include "windows/AppWindow.h"

#include <memory>

class QAction;
class QMenu;
class WinampAPI;

// The hidden main window: start-up, the player's start, the tray icon with its menu, and the exit.
class TrayHost : public AppWindow {
    Q_OBJECT
public:
    explicit TrayHost(AppContext& context);
    ~TrayHost() override;

    void onLoad() override;
    void onUnload() override;

    void startPlayer();
    void exitProgram();
    // Takes the tray icon down and puts it up again; the options dialog runs it when balloons go off.
    void removeOrAddTray();

    WinampAPI& winamp();

    // The tray icon's menu; its entries are named after their handlers (mPrevious … mExit).
    QMenu* trayMenu() const { return m_trayMenu.get(); }

private:
    void buildMenu();
    QAction* addEntry(const char* name, const QString& caption, void (TrayHost::*handler)());
    void onPrevious();
    void onPlay();
    void onPause();
    void onStop();
    void onNext();
    void onShow();
    void onSearchCover();
    void onViewLog();
    void onOptions();

    void runStartup();
    void runStartPlayer();

    std::unique_ptr<WinampAPI> m_winamp;
    // Not a child: a popup parented to a window that never shows would share its fate.
    std::unique_ptr<QMenu> m_trayMenu;
};
