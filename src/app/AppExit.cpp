/*
 * Carries out the program's three endings, all built on the window holder's unload and the
 * "Top"/"Left" settings. savePlace writes the cover window's position and hands the window back,
 * so exitSequence can tell its watcher to ignore the player's end before it closes the player.
 * unloadEverything and endWithPlayer unload the same six windows, each in its own order.
 * exitSequence sets the exiting flag before any window goes and logs a failure under the caller's
 * module and procedure names.
 */
#include "app/AppExit.h"

#include "app/AppStartup.h"
#include "desktop/CaseWindow.h"
#include "desktop/CoverWindow.h"
#include "notifier/NotifierBackdrop.h"
#include "notifier/NotifierLabels.h"
#include "options/OptionsDialog.h"
#include "settings/Schema.h"
#include "platform/AppState.h"
#include "windows/WindowHolder.h"
#include "platform/OrvError.h"
#include "platform/Platform.h"
#include "platform/WindowPlacement.h"
#include "platform/ErrorLog.h"
#include "player/PlayerControl.h"

namespace AppExit {

// The product is narrowed to float before formatting, so the text carries float precision; e.g.
// 100 pixels at 15 twips per pixel is written "1500", and a window left of the screen's origin
// gives negative text.
QString twipsText(int pixels, double twipsPerPixel)
{
    return QString::number(static_cast<float>(pixels * twipsPerPixel));
}

namespace {

// Writes nothing and returns null when no cover window is loaded; otherwise "Top" takes y and
// "Left" takes x, each through that window's own twips scale.
CoverWindow* savePlace(AppContext& context)
{
    CoverWindow* cover = context.windows.get<CoverWindow>();
    if (cover != nullptr) {
        const double twipsPerPixel = WindowPlacement::twipsPerPixel(cover);
        Schema::write(context.platform.settings, Schema::Top, twipsText(cover->y(), twipsPerPixel));
        Schema::write(context.platform.settings, Schema::Left, twipsText(cover->x(), twipsPerPixel));
    }
    return cover;
}

void unloadEverything(AppContext& context)
{
    WindowHolder& windows = context.windows;
    windows.unload<NotifierLabels>();
    windows.unload<NotifierBackdrop>();
    windows.unload<CoverWindow>();
    windows.unload<CaseWindow>();
    windows.unload<OptionsDialog>();
    windows.unload<AppStartup>();
}

}  // namespace

void exitSequence(AppContext& context, PlayerControl& control, bool clearCoverLoaded, const QString& moduleName,
                  const QString& procedureName)
{
    try {
        ISettingsStore& store = context.platform.settings;
        CoverWindow* cover = savePlace(context);
        // Only the exact text "1" closes the player; any other value, empty included, leaves it
        // running.
        if (Schema::raw(store, Schema::EndWinamp) == QLatin1String("1")) {
            // The player's going must not start the end-of-player exit as well.
            if (cover != nullptr)
                cover->watcher().ignorePlayerEnd();
            control.closePlayer();
        }
        // Set before the unloads, so it is already true while each window goes.
        context.state.exiting = true;
        // With clearCoverLoaded false the flag keeps whatever value it had.
        if (clearCoverLoaded)
            context.state.coverLoaded = false;
        unloadEverything(context);
    } catch (const std::exception& error) {
        // A throw stops the sequence where it was: if saving the place fails, nothing is unloaded
        // and exiting stays false.
        ErrorLog::logException(context.platform, error, moduleName, procedureName);
    }
}

void endFromOutside(AppContext& context)
{
    // Set outside the try, so it holds even when saving the place throws; the unloads after it are
    // not guarded and a throw from them goes to the caller.
    context.state.exiting = true;
    try {
        savePlace(context);
    } catch (const std::exception&) {
        // Nobody is there to read a message box now: the end goes on without the place.
    }
    unloadEverything(context);
    context.state.coverLoaded = false;
}

void endWithPlayer(AppContext& context)
{
    // Nothing is written and no state flag changes here, unlike the other two endings.
    WindowHolder& windows = context.windows;
    windows.unload<OptionsDialog>();
    windows.unload<CoverWindow>();
    windows.unload<CaseWindow>();
    windows.unload<AppStartup>();
    windows.unload<NotifierBackdrop>();
    windows.unload<NotifierLabels>();
}

}  // namespace AppExit
