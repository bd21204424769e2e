#pragma once

#include <QString>

class ISettingsStore;
class IMessageBoxes;
class IShell;
class PlayerLink;
class ITray;
class IHotkey;

// The platform ports the forms use; main wires the real backends, tests wire fakes.
struct Platform {
    ISettingsStore& settings;
    IMessageBoxes& messages;
    IShell& shell;
    PlayerLink& player;
    QString programFolder;      // the data files' folder (the executable's, or share/orvella when installed)
    ITray* tray = nullptr;      // none until a tray backend is wired
    IHotkey* hotkey = nullptr;  // none where global keys cannot be grabbed
    QString logFolder{};        // where ErrorLog.txt and ORV-Log.txt go; programFolder when empty
};
