/*
 * Runs the notifier's text window that frmBack loads over itself. Loading fills the window with
 * the offset colour, formats the four labels and sets the cover's texts. It lays them out from the
 * case factor and places the window over frmBack, looked up by name. It then keys out the offset
 * colour, shows the window, starts the display timer and may raise the tray balloon through
 * modTray.
 */
#include "notifier/frmLabel.h"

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
#include "shell/modTray.h"

#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QWindow>

namespace {

const QString kForm = QStringLiteral("frmLabel");

}  // namespace

frmLabel::frmLabel(AppContext& context)
    : NotifierWindow(context, kForm)
{
    // The fill uses the palette Window colour that runLoad sets to the offset colour; that fill is
    // what the key removes.
    setAutoFillBackground(true);

    // Without their own fill the labels let the offset colour show around the text.
    for (QLabel* label : labels()) {
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setAutoFillBackground(false);
    }
}

void frmLabel::Form_Load()
{
    modError::Guarded(m_ctx.platform, kForm, QStringLiteral("Form_Load"), [this] { runLoad(); });
}

void frmLabel::runLoad()
{
    const ISettingsStore& store = m_ctx.platform.settings;
    // The Offset setting's text becomes the colour used both for the fill and for the key in
    // placeAndShow.
    m_offset = modFormatLabels::ColorFromText(Schema::text(store, Schema::Offset));
    QPalette background = palette();
    background.setColor(QPalette::Window, m_offset);
    setPalette(background);

    // Tracks deletion while FormatLabels runs; the holder check below also stops when this
    // instance is no longer the loaded frmLabel.
    const QPointer<frmLabel> self(this);
    modFormatLabels::FormatLabels(m_ctx.platform, *this);
    // A failure shows a modal box; a song change seen meanwhile may have unloaded this window.
    if (self == nullptr || m_ctx.forms.form(kForm) != this)
        return;
    const bool shadow = Schema::flag(store, Schema::TextShadow);
    lblTitleSha->setVisible(shadow);
    lblArtistSha->setVisible(shadow);

    const modNotifierSource::CoverTexts cover = modNotifierSource::ReadCover(m_ctx.forms);
    // Here the pause test reads the cover's title; when paused, the artist line is empty and the
    // window sits at the one-line offset.
    const bool paused = cover.title == QLatin1String("Paused");
    lblTitle->setText(paused ? QStringLiteral("Paused") : modNotifierLayout::ShownText(cover.title));
    lblArtist->setText(paused ? QString() : modNotifierLayout::ShownText(cover.artist));

    // Any Wrap value other than exactly "1" turns wrapping on.
    layOutTexts(Schema::raw(store, Schema::Wrap) != QLatin1String("1"));
    placeAndShow(!lblArtist->text().isEmpty());

    // With FadeOut "1" no timer starts; otherwise Interval sets the delay, 6000 ms when it is not
    // a positive number.
    if (Schema::raw(store, Schema::FadeOut) != QLatin1String("1")) {
        tmrFadeOut.setInterval(modNotifierLayout::DisplayTimeMs(Schema::raw(store, Schema::Interval)));
        tmrFadeOut.start();
    }

    // songParts[0] is passed as the artist and songParts[1] as the title; a pending coverClick is
    // cleared instead of showing a balloon.
    const modNotifierLayout::Balloon balloon =
        modNotifierLayout::BalloonFor(m_ctx.state.runningTray, m_ctx.state.coverClick, cover.title, cover.artist,
                                      m_ctx.state.songParts[0], m_ctx.state.songParts[1]);
    if (balloon.show)
        showBalloon(balloon.title, balloon.artist);
}

void frmLabel::layOutTexts(bool wrap)
{
    const double tpp = modAPI::TwipsPerPixel(this);
    const int width = modNotifierLayout::LabelWidthPixels(m_ctx.state.caseFactor, tpp);
    // Heights come from FitLabel at the full width and feed LayOutLabels unchanged.
    const int titleHeight = modFormatLabels::FitLabel(*lblTitle, width, wrap);
    const int artistHeight = modFormatLabels::FitLabel(*lblArtist, width, wrap);
    if (!wrap) {
        // Only unwrapped captions are shortened, each to its fitted width.
        AutoSizeCaption(*lblArtist);
        AutoSizeCaption(*lblTitle);
    }
    const modNotifierLayout::LabelLayout layout =
        modNotifierLayout::LayOutLabels(width, titleHeight, artistHeight, tpp);
    lblTitle->setGeometry(layout.title);
    lblTitleSha->setGeometry(layout.titleSha);
    lblArtist->setGeometry(layout.artist);
    lblArtistSha->setGeometry(layout.artistSha);
    lblTitleSha->setWordWrap(wrap);
    lblArtistSha->setWordWrap(wrap);
    // Shadows take the text after shortening so they match the labels.
    lblTitleSha->setText(lblTitle->text());
    lblArtistSha->setText(lblArtist->text());

    const Qt::Alignment alignment =
        (Schema::flag(m_ctx.platform.settings, Schema::Center) ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop;
    for (QLabel* label : {lblTitle, lblTitleSha, lblArtist, lblArtistSha})
        label->setAlignment(alignment);
    setFixedSize(layout.window);
}

void frmLabel::placeAndShow(bool hasArtist)
{
    const double tpp = modAPI::TwipsPerPixel(this);
    // frmBack moves itself before loading this window, so its position here is already final.
    const Form* back = m_ctx.forms.form(QStringLiteral("frmBack"));
    const QPoint backPos = back != nullptr ? back->pos() : QPoint();
    move(modNotifierLayout::LabelPos(backPos, hasArtist, m_ctx.state.caseFactor, tpp));

    if (Schema::raw(m_ctx.platform.settings, Schema::AlwaysOnTop) == QLatin1String("1"))
        modAPI::SetTopmost(*this);
    else
        modAPI::SetNotTopmost(*this);
    // Kept above the background window it is laid over.
    if (back != nullptr) {
        // Creates the native window so windowHandle() is not null when the transient parent is
        // set.
        winId();
        if (windowHandle() != nullptr && back->windowHandle() != nullptr)
            windowHandle()->setTransientParent(back->windowHandle());
    }
    // The key is the same offset colour set as the window fill in runLoad.
    modLayered::SetLayeredColorKey(*this, m_offset.rgb(), 255);
    show();
    raise();
}

void frmLabel::AutoSizeCaption(QLabel& label)
{
    modError::Guarded(m_ctx.platform, kForm, QStringLiteral("AutoSizeCaption"), [&label] {
        // Numbers and dates read by the system locale stay whole; other text is cut to the label's
        // current width, and the label is set to one line's height.
        const QString text = label.text();
        if (modNotifierLayout::IsNumberOrDate(text, QLocale()))
            return;
        const int w0 = label.width();
        const QFontMetrics metrics = label.fontMetrics();
        label.setText(modNotifierLayout::ShortenCaption(
            text, w0, [&metrics](const QString& candidate) { return metrics.horizontalAdvance(candidate); }));
        label.resize(w0, metrics.height());
    });
}

void frmLabel::Paint(QPainter& painter)
{
    // Draws the offset fill and all labels, ignoring any mask, as the window looks before keying.
    render(&painter, QPoint(), QRegion(), RenderFlags(DrawWindowBackground | DrawChildren | IgnoreMask));
}

void frmLabel::showBalloon(const QString& title, const QString& artist)
{
    // Shows the balloon at once through the tray module.
    modTray::ShowBalloonNow(m_ctx, title, artist);
}
