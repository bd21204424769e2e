#pragma once

#include "platform/ITray.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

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

private:
    // A child, so an icon whose deferred deletion never ran goes with the tray.
    QPointer<QSystemTrayIcon> m_icon;
    // Qt shows an icon only when a tray host is there at that moment; a host that starts later (a panel
    // coming up after the session's programs) is waited for.
    QTimer m_waitForHost;
    std::function<void()> m_leftClick;
    std::function<void()> m_balloonClick;
};
