/*
 * Turns the cover picture into clickable zones: one transparent label per entry of
 * modCoverLayout::HotZones, laid over the picture and sized by layout. One event filter watches
 * the labels and the picture. It maps a zone's index back to its layout entry for the hand cursor,
 * the tooltip and the player step it runs. On the bare picture, hovering starts the show timer, a
 * click restarts the notifier and a double click starts the web cover search. Failures are logged
 * under the cover window's name.
 */
#include "cover/CoverHotZones.h"

#include "cover/frmCover.h"
#include "shell/AppContext.h"
#include "shell/AppState.h"
#include "shell/FormHolder.h"
#include "shell/modAPI.h"
#include "shell/modError.h"
#include "winamp/WinampAPI.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

// Failures here are the cover window's own handlers' and are logged under its name.
const QString kForm = QStringLiteral("frmCover");

constexpr int kStatusPlaying = 1;

}  // namespace

CoverHotZones::CoverHotZones(frmCover& cover, AppContext& context, QLabel& picture)
    : QObject(&cover)
    , m_cover(cover)
    , m_ctx(context)
    , m_picture(picture)
{
    picture.setMouseTracking(true);
    picture.installEventFilter(this);
    // Only the names are taken here; the order of the zone list fixes which label belongs to which
    // zone, so layout and eventFilter index it the same way.
    const auto zones = modCoverLayout::HotZones(modCoverLayout::PictureTwips(1.0));
    for (size_t i = 0; i < zones.size(); ++i) {
        auto* label = new QLabel(&picture);
        label->setObjectName(QString::fromLatin1(zones[i].name));
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setMouseTracking(true);
        label->installEventFilter(this);
        m_zones[i] = label;
    }
}

void CoverHotZones::layout(QSizeF pictureTwips, double twipsPerPixel)
{
    const auto zones = modCoverLayout::HotZones(pictureTwips);
    for (size_t i = 0; i < zones.size(); ++i)
        m_zones[i]->setGeometry(modCoverLayout::ToPixels(zones[i].twips, twipsPerPixel));
}

bool CoverHotZones::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove)
        return QObject::eventFilter(watched, event);
    // A unit-size layout is enough to look up a zone's tooltip and kind by index.
    const auto zones = modCoverLayout::HotZones(modCoverLayout::PictureTwips(1.0));
    for (size_t i = 0; i < m_zones.size(); ++i) {
        if (watched != m_zones[i])
            continue;
        // A click counts only when the left button is released inside the zone, so pressing and
        // then dragging out cancels it.
        if (type == QEvent::MouseMove)
            zoneHovered(m_zones[i], zones[i].tooltip);
        else if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                 m_zones[i]->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            zoneClicked(zones[i].zone);
        // Each handled mouse event on a zone is consumed here, so it never reaches the picture
        // beneath.
        return true;
    }
    if (watched != &m_picture)
        return QObject::eventFilter(watched, event);
    if (type == QEvent::MouseMove) {
        coverHovered();
    } else if (type == QEvent::MouseButtonDblClick) {
        // The first click of the pair has run the click already; the second one only searches.
        m_afterDoubleClick = true;
        m_cover.GoWebCoverSearch();
    } else if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Qt delivers press, release, double click, release: the first release clicks, the double
        // click sets the flag, and the last release only clears it.
        if (m_afterDoubleClick)
            m_afterDoubleClick = false;
        else
            coverClicked();
    }
    return true;
}

void CoverHotZones::zoneHovered(QLabel* label, const char* tooltip)
{
    modAPI::SetHandCursor(*label, true);
    // Tooltips are only ever set here, so with "Tooltips" "1" no zone has one.
    if (m_ctx.state.tooltips != QLatin1String("1"))
        label->setToolTip(QString::fromLatin1(tooltip));
}

void CoverHotZones::zoneClicked(modCoverLayout::Zone zone)
{
    using Zone = modCoverLayout::Zone;
    // The pause zone keeps this default; every other case names its own handler before calling the
    // player, so a failure is logged under the right one.
    const char* procedure = "lblPause_Click";
    try {
        switch (zone) {
        case Zone::VolDown:
            procedure = "lblVolDown_Click";
            m_cover.winamp().VolumeDown();
            break;
        case Zone::VolUp:
            procedure = "lblVolUp_Click";
            m_cover.winamp().VolumeUp();
            break;
        case Zone::Prev:
            procedure = "lblPrev_Click";
            m_cover.winamp().Previous();
            break;
        case Zone::Next:
            procedure = "lblNext_Click";
            m_cover.winamp().Next_();
            break;
        case Zone::Pause:
            // Pause toggles: a status equal to kStatusPlaying pauses, any other plays.
            if (m_cover.winamp().Status() == kStatusPlaying)
                m_cover.winamp().Pause();
            else
                m_cover.winamp().Play();
            break;
        case Zone::Options:
            procedure = "lblOptions_Click";
            // A null answer from the form holder leaves nothing to show.
            if (Form* options = m_ctx.forms.load(QStringLiteral("frmOptions")))
                options->show();
            break;
        }
    } catch (const std::exception& error) {
        modError::LogException(m_ctx.platform, error, kForm, QString::fromLatin1(procedure));
    }
}

void CoverHotZones::coverClicked()
{
    // The notifier shows again whatever "Hide" says, without the tray balloon.
    m_ctx.state.coverClick = true;
    m_cover.NotifierRestart();
}

void CoverHotZones::coverHovered()
{
    try {
        // An active timer is left running, since starting it again would push the notifier back at
        // every mouse move.
        if (!m_cover.tmrShow.isActive() && m_hoverShows && !m_ctx.state.notifierOpen)
            m_cover.tmrShow.start();
    } catch (const std::exception& error) {
        modError::LogException(m_ctx.platform, error, kForm, QStringLiteral("picCover_MouseMove"));
    }
}
