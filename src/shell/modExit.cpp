/*
 * Ends the program: the cover window's place is written to the settings in twips, the player may
 * be ended, the exiting flag is set and the program's windows are unloaded, frmIni last.
 * ExitSequence logs a failure under the module and procedure names its caller passes;
 * EndFromOutside swallows a failure to save the place and unloads regardless.
 */
#include "shell/modExit.h"

#include "cover/frmCover.h"
#include "settings/Schema.h"
#include "shell/AppState.h"
#include "shell/FormHolder.h"
#include "shell/OrvError.h"
#include "shell/Platform.h"
#include "shell/modAPI.h"
#include "shell/modError.h"
#include "winamp/WinampAPI.h"

namespace modExit {

// Pixels times twips per pixel, narrowed to float before formatting: 100 pixels at 15 gives
// "1500".
QString TwipsText(int pixels, double twipsPerPixel)
{
    return QString::number(static_cast<float>(pixels * twipsPerPixel));
}

namespace {

frmCover* savePlace(AppContext& context)
{
    frmCover* cover = context.forms.get<frmCover>(QStringLiteral("frmCover"));
    if (cover != nullptr) {
        const double tpp = modAPI::TwipsPerPixel(cover);
        Schema::write(context.platform.settings, Schema::Top, TwipsText(cover->y(), tpp));
        Schema::write(context.platform.settings, Schema::Left, TwipsText(cover->x(), tpp));
    }
    return cover;
}

void unloadEverything(AppContext& context)
{
    for (const char* form : {"frmLabel", "frmBack", "frmCover", "frmCase", "frmOptions", "frmIni"})
        context.forms.unload(QLatin1String(form));
}

}  // namespace

void ExitSequence(AppContext& context, WinampAPI& winamp, bool clearCoverLoaded, const QString& moduleName,
                  const QString& procedureName)
{
    try {
        ISettingsStore& store = context.platform.settings;
        frmCover* cover = savePlace(context);
        if (Schema::raw(store, Schema::EndWinamp) == QLatin1String("1")) {
            // The player's going must not start the end-of-player exit as well.
            if (cover != nullptr)
                cover->tmrEnd.stop();
            winamp.EndWinamp();
        }
        context.state.exiting = true;
        if (clearCoverLoaded)
            context.state.coverLoaded = false;
        unloadEverything(context);
    } catch (const std::exception& error) {
        modError::LogException(context.platform, error, moduleName, procedureName);
    }
}

void EndFromOutside(AppContext& context)
{
    // Set before anything else here, even before the place is saved, so it already holds when any
    // later step fails.
    context.state.exiting = true;
    try {
        savePlace(context);
    } catch (const std::exception&) {
        // Nobody is there to read a message box now: the end goes on without the place.
    }
    unloadEverything(context);
    // Cleared only after the unloads, unlike ExitSequence, which clears it before them and only
    // when asked.
    context.state.coverLoaded = false;
}

}  // namespace modExit
