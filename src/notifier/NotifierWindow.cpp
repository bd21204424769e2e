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

    titleShadow = makeLabel(this, "lblTitleSha");
    artistShadow = makeLabel(this, "lblArtistSha");
    titleLabel = makeLabel(this, "lblTitle");
    artistLabel = makeLabel(this, "lblArtist");

    fadeOutTimer.setSingleShot(true);
    fadeOutTimer.setInterval(6000);
    connect(&fadeOutTimer, &QTimer::timeout, this, [this] { m_ctx.windows.unload(*metaObject()); });
}
