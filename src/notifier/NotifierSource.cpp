#include "notifier/NotifierSource.h"

#include "desktop/CoverWindow.h"
#include "notifier/NotifierLayout.h"
#include "windows/AppWindow.h"
#include "windows/WindowHolder.h"

namespace NotifierSource {

CoverTexts readCover(const WindowHolder& forms)
{
    const CoverWindow* cover = forms.get<CoverWindow>(QStringLiteral("frmCover"));
    if (cover == nullptr)
        return {};
    return {cover->titleLabel, cover->artistLabel, cover->songText()};
}

QRect caseRect(const WindowHolder& forms, double factor, double twipsPerPixel)
{
    if (const AppWindow* caseWindow = forms.form(QStringLiteral("frmCase")))
        return caseWindow->frameGeometry();
    if (const AppWindow* cover = forms.form(QStringLiteral("frmCover")))
        return NotifierLayout::caseRectFromCover(cover->pos(), factor, twipsPerPixel);
    return {};
}

}  // namespace NotifierSource
