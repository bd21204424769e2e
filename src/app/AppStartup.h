#pragma once

#include "windows/AppWindow.h"

#include <memory>

class QAction;
class QMenu;
class PlayerControl;

// The start-up sequence: a hidden main window that reads the settings at start, starts the player, loads the
// cover window and holds the tray icon with its menu for the whole run.
class AppStartup : public AppWindow {
    Q_OBJECT
public:
    explicit AppStartup(AppContext& context);
    ~AppStartup() override;

    void onLoad() override;
    void onUnload() override;

    void startPlayer();
    // The tray's Exit: asks for the user's exit, which the layer above runs (it unloads this window too).
    void exitProgram();
    // Takes the tray icon down and puts it up again; the options dialog runs it when balloons go off.
    void removeOrAddTray();

    PlayerControl& playerControl();

    // The tray icon's menu; its entries are named after their handlers (mPrevious … mExit).
    QMenu* trayMenu() const { return m_trayMenu.get(); }

signals:
    // The user chose Exit in the tray menu.
    void exitRequested();

private:
    void buildMenu();
    QAction* addEntry(const char* name, const QString& caption, void (AppStartup::*handler)());
    void onPrevious();
    void onPlay();
    void onPause();
    void onStop();
    void onNext();
    void onShow();
    void onSearchCover();
    void onViewLog();
    void onOptions();
    void onFindMissingCovers();

    void runStartup();
    void runStartPlayer();

    std::unique_ptr<PlayerControl> m_playerControl;
    // Not a child: a popup parented to a window that never shows would share its fate.
    std::unique_ptr<QMenu> m_trayMenu;
};
