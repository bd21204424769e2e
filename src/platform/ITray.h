#pragma once

#include <QString>

#include <functional>

class QIcon;
class QMenu;

// The icon in the desktop's notification area. An icon that cannot be shown (no tray host) leaves every
// call harmless: the program works on without it.
class ITray {
public:
    virtual ~ITray() = default;

    // Puts the icon up with its tooltip; a right click opens the menu. Putting it up again replaces it.
    virtual void add(const QIcon& icon, const QString& toolTip, QMenu* menu) = 0;
    // Takes the icon down; an icon that is not up is left alone.
    virtual void remove() = 0;
    virtual bool isAdded() const = 0;
    virtual void setToolTip(const QString& text) = 0;
    // An information balloon without sound at the icon; nothing while the icon is down.
    virtual void showBalloon(const QString& title, const QString& text) = 0;

    // A left click on the icon, and a click on its balloon.
    virtual void setHandlers(std::function<void()> leftClick, std::function<void()> balloonClick) = 0;
};
