#include "platform/QtTray.h"

#include <QMenu>
#include <QSystemTrayIcon>

QtTray::QtTray()
{
    m_waitForHost.setInterval(2000);
    connect(&m_waitForHost, &QTimer::timeout, this, [this] {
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
    remove();
    m_icon = new QSystemTrayIcon(icon, this);
    m_icon->setToolTip(displayText(toolTip));
    m_icon->setContextMenu(menu);
    connect(m_icon.data(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && m_leftClick)
            m_leftClick();
    });
    connect(m_icon.data(), &QSystemTrayIcon::messageClicked, this, [this] {
        if (m_balloonClick)
            m_balloonClick();
    });
    m_icon->show();
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        m_waitForHost.start();
}

void QtTray::remove()
{
    if (!m_icon)
        return;
    m_waitForHost.stop();
    m_icon->hide();
    m_icon->setContextMenu(nullptr);
    // Deleted later: the menu's Exit takes the icon down from inside the icon's own menu handling.
    m_icon->deleteLater();
    m_icon = nullptr;
}

bool QtTray::isAdded() const
{
    return m_icon != nullptr;
}

void QtTray::setToolTip(const QString& text)
{
    if (m_icon)
        m_icon->setToolTip(displayText(text));
}

void QtTray::showBalloon(const QString& title, const QString& text)
{
    // The desktop's own display time: the classic 3 ms request was always raised to the platform's minimum.
    if (m_icon)
        m_icon->showMessage(displayText(title), displayText(text), QSystemTrayIcon::Information);
}

void QtTray::setHandlers(std::function<void()> leftClick, std::function<void()> balloonClick)
{
    m_leftClick = std::move(leftClick);
    m_balloonClick = std::move(balloonClick);
}
