/*
 * Turns the "HotKey1"/"HotKey2" settings into a platform hotkey combination, grabs it for as long
 * as the cover window lives, and runs the press. Registration and the press both run through
 * ErrorLog::guarded, so a failure in either is logged under its module and procedure names and
 * goes no further. The press reads "ToggleTop" and "AlwaysOnTop" before it writes anything, so the
 * old value decides which way both windows move.
 */
#include "app/GlobalHotkey.h"
#include "desktop/CaseWindow.h"
#include "desktop/CoverWindow.h"

#include "settings/Schema.h"
#include "platform/AppState.h"
#include "windows/AppWindow.h"
#include "windows/WindowHolder.h"
#include "platform/OrvError.h"
#include "platform/Platform.h"
#include "platform/WindowPlacement.h"
#include "platform/ErrorLog.h"
#include "app/WindowActions.h"

#include <QPointer>
#include <QWidget>

namespace GlobalHotkey {

namespace {

void setTopmost(AppWindow* window, bool topmost)
{
    // A window that is not loaded is skipped.
    if (window == nullptr)
        return;
    if (topmost)
        WindowPlacement::setTopmost(*window);
    else
        WindowPlacement::setNotTopmost(*window);
}

}  // namespace

// E.g. ("Shift", "F5") gives Shift and key 5, ("Alt", "") gives Control with the Combination's
// default key, and ("Ctrl", "F13") gives Control with key 0. The loop compares all twelve names;
// at most one can match.
IHotkey::Combination combinationOf(const QString& hotKey1, const QString& hotKey2)
{
    IHotkey::Combination combination;
    combination.modifier = hotKey1 == QLatin1String("Shift") ? IHotkey::Shift : IHotkey::Control;
    if (hotKey2.isEmpty())
        return combination;
    combination.functionKey = 0;
    for (int key = 1; key <= 12; ++key)
        if (hotKey2 == QStringLiteral("F%1").arg(key))
            combination.functionKey = key;
    return combination;
}

void registerHotkey(AppContext& context, QWidget& cover)
{
    ErrorLog::guarded(context.platform, QStringLiteral("frmCover"), QStringLiteral("RegNewHotKey"), [&] {
        IHotkey* hotkey = context.platform.hotkey;
        // A platform without a hotkey service registers nothing.
        if (hotkey == nullptr)
            return;
        const ISettingsStore& store = context.platform.settings;
        const IHotkey::Combination combination =
            combinationOf(Schema::raw(store, Schema::HotKey1), Schema::raw(store, Schema::HotKey2));
        // A press that arrives after the cover window is gone does nothing.
        QPointer<QWidget> owner(&cover);
        // Captured by address, so the context must outlive the grab.
        AppContext* ctx = &context;
        // A refusal (another program holds the combination) is silent: the program works without it.
        hotkey->grab(combination, [owner, ctx] {
            if (owner)
                runHotkeyAction(*ctx);
        });
    });
}

void unregisterHotkey(AppContext& context)
{
    if (context.platform.hotkey != nullptr)
        context.platform.hotkey->release();
}

void runHotkeyAction(AppContext& context)
{
    ErrorLog::guarded(context.platform, QStringLiteral("modHotKey"), QStringLiteral("HotkeyAction"), [&] {
        ISettingsStore& store = context.platform.settings;
        // Both flags count as set only for the exact text "1".
        const bool toggle = Schema::raw(store, Schema::ToggleTop) == QLatin1String("1");
        const bool wasOnTop = Schema::raw(store, Schema::AlwaysOnTop) == QLatin1String("1");
        // The flipped value is stored first; the windows below then follow it, e.g. "1" is written
        // as "0" and both windows leave the topmost band.
        if (toggle)
            Schema::write(store, Schema::AlwaysOnTop, wasOnTop ? QStringLiteral("0") : QStringLiteral("1"));
        if (!context.state.hideNotifier)
            WindowActions::restartNotifier(context);
        WindowActions::bringCaseForward(context);
        // Without ToggleTop the topmost state of both windows stays as it was.
        if (!toggle)
            return;
        AppWindow* caseWindow = context.windows.windowFor<CaseWindow>();
        setTopmost(caseWindow, !wasOnTop);
        setTopmost(context.windows.windowFor<CoverWindow>(), !wasOnTop);
        // The cover went last; the case must stay above it.
        if (caseWindow != nullptr)
            caseWindow->raise();
    });
}

}  // namespace GlobalHotkey
