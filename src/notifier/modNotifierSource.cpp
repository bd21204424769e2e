/*
 * Gives the notifier windows what they need from the other windows in the form holder: the cover
 * window's title, artist and song texts, and the case window's frame rectangle. When the case
 * window is not loaded, that rectangle is derived from the cover window's position.
 */
#include "notifier/modNotifierSource.h"

#include "cover/frmCover.h"
#include "notifier/modNotifierLayout.h"
#include "shell/Form.h"
#include "shell/FormHolder.h"

namespace modNotifierSource {

CoverTexts ReadCover(const FormHolder& forms)
{
    const frmCover* cover = forms.get<frmCover>(QStringLiteral("frmCover"));
    if (cover == nullptr)
        return {};
    return {cover->lblTitle, cover->lblArtist, cover->txtSong()};
}

QRect CaseRect(const FormHolder& forms, double factor, double twipsPerPixel)
{
    // A loaded case window is used as it is; its place is computed from the cover only when it is
    // absent.
    if (const Form* caseWindow = forms.form(QStringLiteral("frmCase")))
        return caseWindow->frameGeometry();
    if (const Form* cover = forms.form(QStringLiteral("frmCover")))
        return modNotifierLayout::CaseRectFromCover(cover->pos(), factor, twipsPerPixel);
    return {};
}

}  // namespace modNotifierSource
