/*
 * Turns pointer events on the cover's picture label and six transparent zone labels into player
 * commands and signals. The constructor creates one child label per zone, named from the layout at
 * factor 1, and layout() later gives the labels their pixel geometry. One event filter serves all
 * seven labels. A zone's index in m_zones matches its entry in CoverLayout::HotZones, which
 * supplies its tooltip and Zone. Clicks on the picture outside the zones restart the notifier,
 * double clicks request a search, and hovering may request the notifier.
 */
#include "desktop/CoverHotZones.h"

#include "platform/AppContext.h"
#include "platform/AppState.h"
#include "platform/WindowPlacement.h"
#include "platform/ErrorLog.h"
#include "player/PlayerControl.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

// Failures here are the cover window's own handlers' and are logged under its name.
const QString kForm = QStringLiteral("frmCover");

// This player status value means playing; any other status makes the pause zone play.
constexpr int kStatusPlaying = 1;

}  // namespace

CoverHotZones::CoverHotZones(PlayerControl& player, AppContext& context, QLabel& picture, QObject* parent)
    : QObject(parent)
    , m_player(player)
    , m_ctx(context)
    , m_picture(picture)
{
    picture.setMouseTracking(true);
    picture.installEventFilter(this);
    // Only the names are used here; the factor-1 geometry is replaced by layout().
    const auto zones = CoverLayout::HotZones(CoverLayout::pictureTwips(1.0));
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
    const auto zones = CoverLayout::HotZones(pictureTwips);
    for (size_t i = 0; i < zones.size(); ++i)
        m_zones[i]->setGeometry(CoverLayout::toPixels(zones[i].twips, twipsPerPixel));
}

bool CoverHotZones::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Presses and all other event types pass through untouched.
    if (type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove)
        return QObject::eventFilter(watched, event);
    // Tooltips and Zone values do not depend on size, so factor 1 is enough to look them up.
    const auto zones = CoverLayout::HotZones(CoverLayout::pictureTwips(1.0));
    for (size_t i = 0; i < m_zones.size(); ++i) {
        if (watched != m_zones[i])
            continue;
        if (type == QEvent::MouseMove)
            zoneHovered(m_zones[i], zones[i].tooltip);
        else if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                 m_zones[i]->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            zoneClicked(zones[i].zone);
        // Every handled event type reaching a zone is consumed, clicked or not.
        return true;
    }
    if (watched != &m_picture)
        return QObject::eventFilter(watched, event);
    if (type == QEvent::MouseMove) {
        coverHovered();
    } else if (type == QEvent::MouseButtonDblClick) {
        // The first click of the pair has run the click already; the second one only searches.
        m_afterDoubleClick = true;
        emit searchRequested();
    } else if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (m_afterDoubleClick)
            m_afterDoubleClick = false;
        else
            coverClicked();
    }
    return true;
}

void CoverHotZones::zoneHovered(QLabel* label, const char* tooltip)
{
    WindowPlacement::setHandCursor(*label, true);
    // Tooltips are only ever set here, so with "Tooltips" "1" no zone has one.
    if (!m_ctx.state.hideTooltips)
        label->setToolTip(QString::fromLatin1(tooltip));
}

void CoverHotZones::zoneClicked(CoverLayout::Zone zone)
{
    using Zone = CoverLayout::Zone;
    // The name starts as the pause handler's, so an exception from the Pause case is logged under
    // it.
    const char* procedure = "lblPause_Click";
    try {
        switch (zone) {
        case Zone::VolDown:
            procedure = "lblVolDown_Click";
            m_player.volumeDown();
            break;
        case Zone::VolUp:
            procedure = "lblVolUp_Click";
            m_player.volumeUp();
            break;
        case Zone::Prev:
            procedure = "lblPrev_Click";
            m_player.previous();
            break;
        case Zone::Next:
            procedure = "lblNext_Click";
            m_player.next();
            break;
        case Zone::Pause:
            // Toggles by the player's reported status: playing pauses, and anything else plays.
            if (m_player.status() == kStatusPlaying)
                m_player.pause();
            else
                m_player.play();
            break;
        case Zone::Options:
            procedure = "lblOptions_Click";
            emit optionsRequested();
            break;
        }
    } catch (const std::exception& error) {
        ErrorLog::logException(m_ctx.platform, error, kForm, QString::fromLatin1(procedure));
    }
}

void CoverHotZones::coverClicked()
{
    // The notifier shows again whatever "Hide" says, without the tray balloon.
    m_ctx.state.coverClick = true;
    emit notifierRestartRequested();
}

void CoverHotZones::coverHovered()
{
    try {
        // Hover asks for the notifier only when enabled and when the shared state says none is
        // open.
        if (m_hoverShows && !m_ctx.state.notifierOpen)
            emit notifierHoverRequested();
    } catch (const std::exception& error) {
        ErrorLog::logException(m_ctx.platform, error, kForm, QStringLiteral("picCover_MouseMove"));
    }
}
