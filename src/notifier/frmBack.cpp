/*
 * Runs the notifier's background window. Loading marks the notifier open and formats hidden copies
 * of the labels to measure the text's height. It then reads the case rectangle and composites the
 * background picture at the case's width and that height. Only after placing and showing itself
 * does it load frmLabel, which places itself from this window's position. A left release inside
 * the window or a double-click unloads both windows, and unloading stops the timer and clears the
 * open flag.
 */
#include "notifier/frmBack.h"

#include "desktop/modLayered.h"
#include "notifier/modFormatLabels.h"
#include "notifier/modNotifierLayout.h"
#include "notifier/modNotifierSource.h"
#include "settings/Schema.h"
#include "shell/AppState.h"
#include "shell/FormHolder.h"
#include "shell/OrvError.h"
#include "shell/Platform.h"
#include "shell/modAPI.h"
#include "shell/modError.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPointer>

namespace {

const QString kForm = QStringLiteral("frmBack");

}  // namespace

frmBack::frmBack(AppContext& context)
    : NotifierWindow(context, kForm)
{
    setFixedSize(modNotifierLayout::kBackSize);

    // Never seen: measured to size the picture, formatted exactly like the text window's labels.
    for (QLabel* label : labels())
        label->hide();
}

void frmBack::Form_Load()
{
    modError::Guarded(m_ctx.platform, kForm, QStringLiteral("Form_Load"), [this] { runLoad(); });
}

void frmBack::Form_Unload()
{
    tmrFadeOut.stop();
    m_ctx.state.notifierOpen = false;
}

void frmBack::runLoad()
{
    const ISettingsStore& store = m_ctx.platform.settings;
    // Set before anything can fail or return early; Form_Unload clears it whatever point the load
    // reached.
    m_ctx.state.notifierOpen = true;
    const QPointer<frmBack> self(this);
    modFormatLabels::FormatLabels(m_ctx.platform, *this);
    // A failure shows a modal box; a song change seen meanwhile may have unloaded this window.
    if (self == nullptr || m_ctx.forms.form(kForm) != this)
        return;

    const double f = m_ctx.state.caseFactor;
    const double tpp = modAPI::TwipsPerPixel(this);
    m_caseWidth = modNotifierLayout::CaseWidthPixels(f, tpp);
    const int labelWidth = modNotifierLayout::BackLabelWidthPixels(f, tpp);
    // Wrapping is on unless Wrap is exactly "1", matching the text window's test, so both measure
    // the text the same way.
    const bool wrap = Schema::raw(store, Schema::Wrap) != QLatin1String("1");

    const modNotifierSource::CoverTexts cover = modNotifierSource::ReadCover(m_ctx.forms);
    // The pause test reads the cover's song text; when paused only the word "Paused" is measured
    // and the artist line is empty.
    const bool paused = cover.song == QLatin1String("Paused");
    lblTitle->setText(paused ? QStringLiteral("Paused") : modNotifierLayout::ShownText(cover.title));
    lblArtist->setText(paused ? QString() : modNotifierLayout::ShownText(cover.artist));
    // FitLabel sizes each label to labelWidth and returns its height; the artist label is stacked
    // directly under the title.
    const int titleHeight = modFormatLabels::FitLabel(*lblTitle, labelWidth, wrap);
    modFormatLabels::FitLabel(*lblArtist, labelWidth, wrap);
    lblTitle->move(0, 0);
    lblArtist->move(0, titleHeight);

    m_caseRect = modNotifierSource::CaseRect(m_ctx.forms, f, tpp);
    // Only x is final here; runMakeTrans sets y once the picture height is known.
    move(m_caseRect.x(), y());

    // With the background off nothing is drawn at all, so the window is transparent whatever files lie around.
    const bool showBack = Schema::flag(store, Schema::ShowBack);
    MakeTrans(showBack ? Schema::text(store, Schema::Background, m_ctx.platform.programFolder) : QString());
}

void frmBack::MakeTrans(const QString& picturePath)
{
    modError::Guarded(m_ctx.platform, kForm, QStringLiteral("MakeTrans"),
                      [this, &picturePath] { runMakeTrans(picturePath); });
}

void frmBack::runMakeTrans(const QString& picturePath)
{
    const ISettingsStore& store = m_ctx.platform.settings;
    QImage picture;
    if (!picturePath.isEmpty()) {
        QImageReader reader(picturePath);
        // QImageReader::read returns a null QImage on failure, the same value an empty path
        // leaves.
        picture = reader.read();
    }

    const bool hasArtist = !lblArtist->text().isEmpty();
    // A 20-pixel title with an 18-pixel artist gives 68 pixels; with no artist text, 20 + 20 = 40.
    m_pictureHeight = modNotifierLayout::BackPictureHeight(lblTitle->height(), lblArtist->height(), hasArtist);
    const bool topCase = Schema::raw(store, Schema::TopCase) == QLatin1String("1");
    // Must happen before frmLabel is loaded, since frmLabel places itself from this window's
    // position.
    move(modNotifierLayout::BackPos(m_caseRect, m_pictureHeight, topCase));

    if (Schema::raw(store, Schema::AlwaysOnTop) == QLatin1String("1"))
        modAPI::SetTopmost(*this);
    else
        modAPI::SetNotTopmost(*this);
    // The picture is drawn at the case's width by the text's height, the size pictureSize()
    // reports.
    modLayered::MakeTrans(*this, picture, QSizeF(m_caseWidth, m_pictureHeight));
    show();
    raise();

    const QPointer<frmBack> self(this);
    // frmLabel's load may show a modal error box while this window is unloaded; the check below
    // stops if so.
    m_ctx.forms.load(QStringLiteral("frmLabel"));
    if (self == nullptr || m_ctx.forms.form(kForm) != this)
        return;

    // The timer starts only once frmLabel is up; with FadeOut "1" it never starts here.
    if (Schema::raw(store, Schema::FadeOut) != QLatin1String("1")) {
        tmrFadeOut.setInterval(modNotifierLayout::DisplayTimeMs(Schema::raw(store, Schema::Interval)));
        tmrFadeOut.start();
    }
}

void frmBack::dismiss()
{
    // The text window is unloaded first, then this one.
    m_ctx.forms.unload(QStringLiteral("frmLabel"));
    m_ctx.forms.unload(kForm);
}

void frmBack::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left release inside the window dismisses, so pressing and dragging out of it does
    // not.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        dismiss();
}

void frmBack::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dismiss();
}
