#pragma once

#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

class ISettingsStore;
struct AppState;
struct OptionsValues;

// What a save does beyond writing: the tray icon's changes, and where the cover window stands.
struct OptionsSaveActions {
    std::function<void()> removeOrAddTray;   // balloons went off while the icon is up
    std::function<void()> showAppStartup;    // the icon comes back: the hidden main window is loaded again
    std::function<void()> unloadAppStartup;  // the icon goes: the hidden main window is unloaded
    std::optional<QPoint> coverTwips;        // the cover window's left and top edge in twips, when it is loaded
};

// Writes every value the options dialog shows, in its fixed order, and keeps the running tray and balloon
// settings in step. Flags are written "1" or "0". The store gets them in one batch: the settings file is written
// once, when the save ends, while everything the save calls meanwhile already reads the new values.
namespace OptionsSaver {

void save(ISettingsStore& store, const OptionsValues& values, const QString& programFolder, AppState& state,
          const OptionsSaveActions& actions);

}  // namespace OptionsSaver
