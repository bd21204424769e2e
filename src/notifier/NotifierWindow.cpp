#include "notifier/NotifierWindow.h"

#include "shell/FormHolder.h"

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
    : Form(context, formName)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Orvella"));

    lblTitleSha = makeLabel(this, "lblTitleSha");
    lblArtistSha = makeLabel(this, "lblArtistSha");
    lblTitle = makeLabel(this, "lblTitle");
    lblArtist = makeLabel(this, "lblArtist");

    tmrFadeOut.setSingleShot(true);
    tmrFadeOut.setInterval(6000);
    connect(&tmrFadeOut, &QTimer::timeout, this, [this] { m_ctx.forms.unload(objectName()); });
}
