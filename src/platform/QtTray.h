#pragma once

#include "platform/ITray.h"

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>

class QSystemTrayIcon;

// The tray port on QSystemTrayIcon (XEmbed or StatusNotifierItem, whichever the desktop offers).
class QtTray final : public QObject, public ITray {
    Q_OBJECT
public:
    QtTray();
    ~QtTray() override;

    void add(const QIcon& icon, const QString& toolTip, QMenu* menu) override;
    void remove() override;
    bool isAdded() const override;
    void setToolTip(const QString& text) override;
    void showBalloon(const QString& title, const QString& text) override;
    void setHandlers(std::function<void()> leftClick, std::function<void()> balloonClick) override;

    // Desktop tooltips and notifications break lines at LF; the program's texts use CR LF.
    static QString displayText(const QString& text);

    // How long after add() the icon goes up: after the program's first frame, which the tray's own set-up
    // (the desktop's notification host looked for on the bus, an embedded window) would otherwise delay.
    static constexpr int kShowAfterMs = 200;

private:
    void putUp();

    // What add() asked for until the icon is up; a tooltip or balloon asked for meanwhile waits with it.
    struct Wanted {
        QIcon icon;
        QString toolTip;
        QPointer<QMenu> menu;
        QString balloonTitle;
        QString balloonText;
        bool balloon = false;
    };
    std::optional<Wanted> m_wanted;
    QTimer m_showSoon;
    // A child, so an icon whose deferred deletion never ran goes with the tray.
    QPointer<QSystemTrayIcon> m_icon;
    // Qt shows an icon only when a tray host is there at that moment; a host that starts later (a panel
    // coming up after the session's programs) is waited for.
    QTimer m_waitForHost;
    std::function<void()> m_leftClick;
    std::function<void()> m_balloonClick;
};
