#pragma once

#include "desktop/CoverLayout.h"

#include <QObject>
#include <QSizeF>

#include <array>

class QLabel;
class PlayerControl;
struct AppContext;

// Pointer input on the cover's picture area: the six hot zones (player commands, tooltips, hand cursor), the
// hover that brings the notifier back, and the click and double click on the picture itself. Made by the cover
// window, which owns it; it puts the zone labels on the picture area and filters their events and the area's.
// What is not a player command goes to the window as a signal.
class CoverHotZones : public QObject {
    Q_OBJECT
public:
    CoverHotZones(PlayerControl& player, AppContext& context, QLabel& picture, QObject* parent);

    // Places the zones on a picture area of the given size.
    void layout(QSizeF pictureTwips, double twipsPerPixel);
    // "Hover" "1": a move over the picture brings a closed notifier back.
    void setHoverShowsNotifier(bool on) { m_hoverShows = on; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The picture was double clicked: a web cover search.
    void searchRequested();
    // The options zone was clicked.
    void optionsRequested();
    // The picture was clicked: the notifier shows again at once, without the tray balloon.
    void notifierRestartRequested();
    // The pointer moved over the picture with "Hover" "1" and no notifier open: one is due unless on its way.
    void notifierHoverRequested();

private:
    void zoneClicked(CoverLayout::Zone zone);
    void zoneHovered(QLabel* label, const char* tooltip);
    void coverClicked();
    void coverHovered();

    PlayerControl& m_player;
    AppContext& m_ctx;
    QLabel& m_picture;
    std::array<QLabel*, 6> m_zones{};
    bool m_hoverShows = false;
    bool m_afterDoubleClick = false;
};
