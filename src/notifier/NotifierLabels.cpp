/*
 * Builds the notifier's text window: the title and artist labels with optional shadows, over a
 * window fill in the offset colour that is keyed out when shown. Loading reads the cover's texts
 * and formats the labels. It then lays them out from the case size factor, places the window over
 * the background widget passed in, shows it, starts the display timer and decides on the tray
 * balloon. layOutTexts must run before placeAndShow, since the window's size and whether the
 * artist line has text both come from it.
 */
#include "notifier/NotifierLabels.h"

#include "windows/LayeredWindow.h"
#include "notifier/LabelFormat.h"
#include "notifier/NotifierLayout.h"
#include "notifier/NotifierSource.h"
#include "settings/Schema.h"
#include "platform/AppState.h"
#include "windows/WindowHolder.h"
#include "platform/OrvError.h"
#include "platform/Platform.h"
#include "platform/WindowPlacement.h"
#include "platform/ErrorLog.h"

#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QWindow>

namespace {

const QString kForm = QStringLiteral("frmLabel");

}  // namespace

NotifierLabels::NotifierLabels(AppContext& context, QWidget* background)
    : NotifierWindow(context, kForm)
    , m_background(background)
{
    // The window fills itself with its palette's Window colour, which runLoad sets to the offset
    // colour; that fill is what the colour key removes.
    setAutoFillBackground(true);

    // Labels draw no background of their own, so the offset fill shows around the glyphs and is
    // keyed out with it.
    for (QLabel* label : labels()) {
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setAutoFillBackground(false);
    }
}

void NotifierLabels::onLoad()
{
    // Errors raised while loading are caught and logged under this window's name and the handler
    // name.
    ErrorLog::guarded(m_ctx.platform, kForm, QStringLiteral("Form_Load"), [this] { runLoad(); });
}

void NotifierLabels::runLoad()
{
    const ISettingsStore& store = m_ctx.platform.settings;
    m_offset = LabelFormat::colorSetting(m_ctx.platform, m_ctx.state.loggedSettingFaults, Schema::Offset, kForm,
                                         QStringLiteral("Form_Load"));
    QPalette background = palette();
    background.setColor(QPalette::Window, m_offset);
    setPalette(background);

    // Tracks deletion while formatLabels runs; the holder check below also stops when this
    // instance is no longer the loaded one.
    const QPointer<NotifierLabels> self(this);
    LabelFormat::formatLabels(m_ctx.platform, m_ctx.state.loggedSettingFaults, *this);
    // A failure shows a modal box; a song change seen meanwhile may have unloaded this window.
    if (self == nullptr || m_ctx.windows.get<NotifierLabels>() != this)
        return;
    const bool shadow = Schema::flag(store, Schema::TextShadow);
    m_titleShadow->setVisible(shadow);
    m_artistShadow->setVisible(shadow);

    const NotifierSource::CoverTexts cover = NotifierSource::readCover(m_ctx.windows);
    // A paused player shows only the word, and the artist line is emptied, so placeAndShow uses
    // the one-line offset.
    const bool paused = cover.title == QLatin1String("Paused");
    m_titleLabel->setText(paused ? QStringLiteral("Paused") : NotifierLayout::shownText(cover.title));
    m_artistLabel->setText(paused ? QString() : NotifierLayout::shownText(cover.artist));

    // Any Wrap value other than exactly "1", empty included, turns wrapping on.
    layOutTexts(Schema::raw(store, Schema::Wrap) != QLatin1String("1"));
    placeAndShow(!m_artistLabel->text().isEmpty());

    // With FadeOut "1" no timer starts here. Otherwise Interval times the single-shot unload, and
    // an unusable value falls back to 6000 ms.
    if (Schema::raw(store, Schema::FadeOut) != QLatin1String("1")) {
        m_fadeOutTimer.setInterval(NotifierLayout::displayTimeMs(Schema::raw(store, Schema::Interval)));
        m_fadeOutTimer.start();
    }

    // Runs last, after the window is shown; songParts[0] goes in as the artist and songParts[1] as
    // the title, and a pending cover click is cleared instead of a balloon.
    const NotifierLayout::Balloon balloon =
        NotifierLayout::balloonFor(m_ctx.state.trayOn, m_ctx.state.coverClick, cover.title, cover.artist,
                                   m_ctx.state.songParts[0], m_ctx.state.songParts[1]);
    if (balloon.show)
        showBalloon(balloon.title, balloon.artist);
}

void NotifierLabels::layOutTexts(bool wrap)
{
    const double twipsPerPixel = WindowPlacement::twipsPerPixel(this);
    // At f = 1 and 15 twips per pixel this is round(2485 / 15) = 166 pixels.
    const int width = NotifierLayout::labelWidthPixels(m_ctx.state.caseFactor, twipsPerPixel);
    // The heights fitLabel returns here, measured before any shortening, are the ones the layout
    // uses.
    const int titleHeight = LabelFormat::fitLabel(*m_titleLabel, width, wrap);
    const int artistHeight = LabelFormat::fitLabel(*m_artistLabel, width, wrap);
    // Only single-line captions are shortened, each to the width fitLabel gave its label.
    if (!wrap) {
        autoSizeCaption(*m_artistLabel);
        autoSizeCaption(*m_titleLabel);
    }
    const NotifierLayout::LabelLayout layout =
        NotifierLayout::layOutLabels(width, titleHeight, artistHeight, twipsPerPixel);
    m_titleLabel->setGeometry(layout.title);
    m_titleShadow->setGeometry(layout.titleSha);
    m_artistLabel->setGeometry(layout.artist);
    m_artistShadow->setGeometry(layout.artistSha);
    m_titleShadow->setWordWrap(wrap);
    m_artistShadow->setWordWrap(wrap);
    // Shadows copy the text only now, after shortening, so they match the shown captions.
    m_titleShadow->setText(m_titleLabel->text());
    m_artistShadow->setText(m_artistLabel->text());

    const Qt::Alignment alignment =
        (Schema::flag(m_ctx.platform.settings, Schema::Center) ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop;
    for (QLabel* label : {m_titleLabel, m_titleShadow, m_artistLabel, m_artistShadow})
        label->setAlignment(alignment);
    setFixedSize(layout.window);
}

void NotifierLabels::placeAndShow(bool hasArtist)
{
    const double twipsPerPixel = WindowPlacement::twipsPerPixel(this);
    const QWidget* back = m_background.data();
    // Without a background window the text window sits at the label offset from (0, 0).
    const QPoint backPos = back != nullptr ? back->pos() : QPoint();
    move(NotifierLayout::labelPos(backPos, hasArtist, m_ctx.state.caseFactor, twipsPerPixel));

    if (Schema::raw(m_ctx.platform.settings, Schema::AlwaysOnTop) == QLatin1String("1"))
        WindowPlacement::setTopmost(*this);
    else
        WindowPlacement::setNotTopmost(*this);
    // Kept above the background window it is laid over.
    if (back != nullptr) {
        // Creates the native window so windowHandle() is no longer null and a transient parent can
        // be set.
        winId();
        if (windowHandle() != nullptr && back->windowHandle() != nullptr)
            windowHandle()->setTransientParent(back->windowHandle());
    }
    // The key is the same colour runLoad put in the palette, so the fill and the key must stay in
    // step.
    LayeredWindow::setLayeredColorKey(*this, m_offset.rgb(), 255);
    show();
    raise();
}

void NotifierLabels::autoSizeCaption(QLabel& label)
{
    ErrorLog::guarded(m_ctx.platform, kForm, QStringLiteral("AutoSizeCaption"), [&label] {
        const QString text = label.text();
        if (NotifierLayout::isNumberOrDate(text, QLocale()))
            return;
        // The label's current width is the limit and stays its width; only its height is reset to
        // one text line.
        const int w0 = label.width();
        const QFontMetrics metrics = label.fontMetrics();
        label.setText(NotifierLayout::shortenCaption(
            text, w0, [&metrics](const QString& candidate) { return metrics.horizontalAdvance(candidate); }));
        label.resize(w0, metrics.height());
    });
}

void NotifierLabels::paint(QPainter& painter)
{
    // Draws the offset fill and every label, ignoring any mask, as the window looks before the key
    // removes the fill.
    render(&painter, QPoint(), QRegion(), RenderFlags(DrawWindowBackground | DrawChildren | IgnoreMask));
}

void NotifierLabels::showBalloon(const QString& title, const QString& artist)
{
    // Only emits; whatever is connected to balloonDue shows the balloon or tooltip.
    emit balloonDue(title, artist);
}
