/*
 * Reads from the window holder what the notifier needs: the cover window's three texts, and the
 * case window's outer rectangle, or the rectangle the case would have beside the cover when only
 * the cover is loaded.
 */
#include "notifier/NotifierSource.h"
#include "desktop/CaseWindow.h"

#include "desktop/CoverWindow.h"
#include "notifier/NotifierLayout.h"
#include "windows/AppWindow.h"
#include "windows/WindowHolder.h"

namespace NotifierSource {

CoverTexts readCover(const WindowHolder& windows)
{
    const CoverWindow* cover = windows.get<CoverWindow>();
    if (cover == nullptr)
        return {};
    return {cover->watcher().notifierTitle(), cover->watcher().notifierArtist(), cover->watcher().songText()};
}

QRect caseRect(const WindowHolder& windows, double factor, double twipsPerPixel)
{
    // The case's own frame, when loaded, takes precedence over the estimate from the cover.
    if (const AppWindow* caseWindow = windows.windowFor<CaseWindow>())
        return caseWindow->frameGeometry();
    if (const AppWindow* cover = windows.windowFor<CoverWindow>())
        return NotifierLayout::caseRectFromCover(cover->pos(), factor, twipsPerPixel);
    return {};
}

}  // namespace NotifierSource
