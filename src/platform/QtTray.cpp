/*
 * Puts up the tray icon in two steps. add stores a Wanted record and starts a single-shot timer,
 * and putUp creates the QSystemTrayIcon from it once the timer fires. Tooltips and balloons asked
 * for before then are kept in Wanted and applied by putUp. When no tray host exists at that
 * moment, a repeating timer calls add again every two seconds to rebuild the icon with its current
 * icon, tooltip and menu.
 */
#include "platform/QtTray.h"

#include <QMenu>
#include <QSystemTrayIcon>

QtTray::QtTray()
{
    m_showSoon.setSingleShot(true);
    m_showSoon.setInterval(kShowAfterMs);
    connect(&m_showSoon, &QTimer::timeout, this, &QtTray::putUp);
    m_waitForHost.setInterval(2000);
    connect(&m_waitForHost, &QTimer::timeout, this, [this] {
        // The wait ends once there is no icon left to rebuild.
        if (!m_icon) {
            m_waitForHost.stop();
        } else if (QSystemTrayIcon::isSystemTrayAvailable()) {
            // Only a new icon finds the host: Qt looks for it once, when an icon is first shown.
            add(m_icon->icon(), m_icon->toolTip(), m_icon->contextMenu());
        }
    });
}

QtTray::~QtTray() = default;

QString QtTray::displayText(const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return shown;
}

void QtTray::add(const QIcon& icon, const QString& toolTip, QMenu* menu)
{
    // Any pending request or live icon is dropped first, so at most one icon exists.
    remove();
    m_wanted = Wanted{icon, displayText(toolTip), menu, {}, {}, false};
    m_showSoon.start();
}

void QtTray::putUp()
{
    if (!m_wanted)
        return;
    const Wanted wanted = std::move(*m_wanted);
    // Reset before the icon is made, so isAdded and the setters from now on go by m_icon.
    m_wanted.reset();
    m_icon = new QSystemTrayIcon(wanted.icon, this);
    m_icon->setToolTip(wanted.toolTip);
    m_icon->setContextMenu(wanted.menu);
    connect(m_icon.data(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && m_leftClick)
            m_leftClick();
    });
    connect(m_icon.data(), &QSystemTrayIcon::messageClicked, this, [this] {
        if (m_balloonClick)
            m_balloonClick();
    });
    m_icon->show();
    if (wanted.balloon)
        m_icon->showMessage(wanted.balloonTitle, wanted.balloonText, QSystemTrayIcon::Information);
    // A balloon shown while no host exists is not kept for the rebuilt icon.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        m_waitForHost.start();
}

void QtTray::remove()
{
    m_showSoon.stop();
    m_wanted.reset();
    if (!m_icon)
        return;
    m_waitForHost.stop();
    m_icon->hide();
    // The menu is detached before deletion, since the icon does not own it.
    m_icon->setContextMenu(nullptr);
    // Deleted later: the menu's Exit takes the icon down from inside the icon's own menu handling.
    m_icon->deleteLater();
    m_icon = nullptr;
}

bool QtTray::isAdded() const
{
    // A pending icon counts as added, so callers do not add it a second time during the delay.
    return m_icon != nullptr || m_wanted.has_value();
}

void QtTray::setToolTip(const QString& text)
{
    if (m_icon)
        m_icon->setToolTip(displayText(text));
    else if (m_wanted)
        m_wanted->toolTip = displayText(text);
}

void QtTray::showBalloon(const QString& title, const QString& text)
{
    // The desktop's own display time: the classic 3 ms request was always raised to the platform's minimum.
    if (m_icon) {
        m_icon->showMessage(displayText(title), displayText(text), QSystemTrayIcon::Information);
    } else if (m_wanted) {
        m_wanted->balloonTitle = displayText(title);
        m_wanted->balloonText = displayText(text);
        m_wanted->balloon = true;
    }
}

void QtTray::setHandlers(std::function<void()> leftClick, std::function<void()> balloonClick)
{
    m_leftClick = std::move(leftClick);
    m_balloonClick = std::move(balloonClick);
}
