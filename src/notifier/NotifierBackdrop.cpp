/*
 * Runs the notifier's background window. On load it formats and fits hidden copies of the title
 * and artist labels to learn the text's height and aligns itself with the case horizontally.
 * runMakeTrans then draws the background picture at the case's width by that height, shows the
 * window and loads NotifierLabels over it. Load and composite both run through ErrorLog::guarded.
 * After each step that can show a box or load another window, the code checks it is still the
 * loaded backdrop before going on. A click or double-click unloads both windows.
 */
#include "notifier/NotifierBackdrop.h"
#include "picture/PictureFormat.h"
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
#include "platform/MemoryRelease.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace {

const QString kForm = QStringLiteral("frmBack");

}  // namespace

NotifierBackdrop::NotifierBackdrop(AppContext& context)
    : NotifierWindow(context, kForm)
{
    setFixedSize(NotifierLayout::kBackSize);

    // Never seen: measured to size the picture, formatted exactly like the text window's labels.
    for (QLabel* label : labels())
        label->hide();
}

void NotifierBackdrop::onLoad()
{
    ErrorLog::guarded(m_ctx.platform, kForm, QStringLiteral("Form_Load"), [this] { runLoad(); });
}

void NotifierBackdrop::onUnload()
{
    m_fadeOutTimer.stop();
    // The flag is cleared here and set again by runLoad, so it follows the window's life.
    m_ctx.state.notifierOpen = false;
    // Once the window and its pictures are deleted, their memory goes back.
    QTimer::singleShot(100, qApp, [] { MemoryRelease::releaseFree(); });
}

void NotifierBackdrop::runLoad()
{
    const ISettingsStore& store = m_ctx.platform.settings;
    m_ctx.state.notifierOpen = true;
    const QPointer<NotifierBackdrop> self(this);
    LabelFormat::formatLabels(m_ctx.platform, m_ctx.state.loggedSettingFaults, *this);
    // A failure shows a modal box; a song change seen meanwhile may have unloaded this window.
    if (self == nullptr || m_ctx.windows.get<NotifierBackdrop>() != this)
        return;

    const double f = m_ctx.state.caseFactor;
    const double twipsPerPixel = WindowPlacement::twipsPerPixel(this);
    m_caseWidth = NotifierLayout::caseWidthPixels(f, twipsPerPixel);
    const int labelWidth = NotifierLayout::backLabelWidthPixels(f, twipsPerPixel);
    const bool wrap = Schema::raw(store, Schema::Wrap) != QLatin1String("1");

    const NotifierSource::CoverTexts cover = NotifierSource::readCover(m_ctx.windows);
    // While paused the title reads "Paused" and the artist is empty, which gives runMakeTrans no
    // artist line.
    const bool paused = cover.song == QLatin1String("Paused");
    m_titleLabel->setText(paused ? QStringLiteral("Paused") : NotifierLayout::shownText(cover.title));
    m_artistLabel->setText(paused ? QString() : NotifierLayout::shownText(cover.artist));
    // The artist label sits straight under the title, at the title's fitted height.
    const int titleHeight = LabelFormat::fitLabel(*m_titleLabel, labelWidth, wrap);
    LabelFormat::fitLabel(*m_artistLabel, labelWidth, wrap);
    m_titleLabel->move(0, 0);
    m_artistLabel->move(0, titleHeight);

    m_caseRect = NotifierSource::caseRect(m_ctx.windows, f, twipsPerPixel);
    // Only the horizontal position comes from the case here; runMakeTrans sets the final position
    // once the picture height is known.
    move(m_caseRect.x(), y());

    // With the background off nothing is drawn at all, so the window is transparent whatever files lie around.
    const bool showBack = Schema::flag(store, Schema::ShowBack);
    makeTrans(showBack ? Schema::text(store, Schema::Background, m_ctx.platform.programFolder) : QString());
}

void NotifierBackdrop::makeTrans(const QString& picturePath)
{
    ErrorLog::guarded(m_ctx.platform, kForm, QStringLiteral("MakeTrans"),
                      [this, &picturePath] { runMakeTrans(picturePath); });
}

void NotifierBackdrop::runMakeTrans(const QString& picturePath)
{
    const ISettingsStore& store = m_ctx.platform.settings;
    QImage picture;
    if (!picturePath.isEmpty()) {
        // QImageReader gives a null image for a file it cannot read, so a bad path leaves the
        // window as transparent as an empty one.
        QImageReader reader(picturePath);
        PictureFormat::tell(reader);
        picture = reader.read();
    }

    const bool hasArtist = !m_artistLabel->text().isEmpty();
    // hasArtist tells the layout whether the artist label's height counts; it is false while
    // paused.
    m_pictureHeight = NotifierLayout::backPictureHeight(m_titleLabel->height(), m_artistLabel->height(), hasArtist);
    const bool topCase = Schema::raw(store, Schema::TopCase) == QLatin1String("1");
    move(NotifierLayout::backPos(m_caseRect, m_pictureHeight, topCase));

    if (Schema::raw(store, Schema::AlwaysOnTop) == QLatin1String("1"))
        WindowPlacement::setTopmost(*this);
    else
        WindowPlacement::setNotTopmost(*this);
    LayeredWindow::makeTrans(*this, picture, QSizeF(m_caseWidth, m_pictureHeight));
    // The window is shown and raised before NotifierLabels loads, so the text window comes up
    // above the backdrop.
    show();
    raise();

    const QPointer<NotifierBackdrop> self(this);
    m_ctx.windows.load<NotifierLabels>();
    // Loading the text window can unload this one, and nothing below may run on a deleted or
    // replaced window.
    if (self == nullptr || m_ctx.windows.get<NotifierBackdrop>() != this)
        return;

    // When the FadeOut setting is exactly "1" the timer is not started here.
    if (Schema::raw(store, Schema::FadeOut) != QLatin1String("1")) {
        m_fadeOutTimer.setInterval(NotifierLayout::displayTimeMs(Schema::raw(store, Schema::Interval)));
        m_fadeOutTimer.start();
    }
}

void NotifierBackdrop::dismiss()
{
    // The text window is unloaded first, since it lies over this one.
    m_ctx.windows.unload<NotifierLabels>();
    m_ctx.windows.unload<NotifierBackdrop>();
}

void NotifierBackdrop::mouseReleaseEvent(QMouseEvent* event)
{
    // The window is dismissed only if the release lands inside it, so pressing and dragging off
    // cancels.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        dismiss();
}

void NotifierBackdrop::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dismiss();
}
