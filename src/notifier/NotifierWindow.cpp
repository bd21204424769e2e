/*
 * Sets up what every notifier window shares: a frameless tool window that shows without taking
 * focus, four plain-text labels parented to it, and a single-shot timer that unloads the window.
 */
#include "notifier/NotifierWindow.h"

#include "windows/WindowHolder.h"

namespace {

QLabel* makeLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Song titles are shown as they are, never read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

NotifierWindow::NotifierWindow(AppContext& context, const QString& formName)
    : AppWindow(context, formName)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Orvella"));

    // Shadows are created first; later siblings paint on top, so the text labels cover their
    // shadows.
    m_titleShadow = makeLabel(this, "lblTitleSha");
    m_artistShadow = makeLabel(this, "lblArtistSha");
    m_titleLabel = makeLabel(this, "lblTitle");
    m_artistLabel = makeLabel(this, "lblArtist");

    m_fadeOutTimer.setObjectName(QStringLiteral("fadeOutTimer"));
    m_fadeOutTimer.setSingleShot(true);
    m_fadeOutTimer.setInterval(6000);
    // metaObject() gives the most derived class, so each subclass unloads itself; the 6000 ms
    // holds until a load sets the interval from Interval.
    connect(&m_fadeOutTimer, &QTimer::timeout, this, [this] { m_ctx.windows.unload(*metaObject()); });
}
