/*
 * Builds the tray icon and its texts and routes its clicks to the shared window steps. AddTrayIcon
 * installs click handlers that reach the context through a pointer, then adds the icon from the
 * program folder's picture or a drawn one; RemoveTrayIcon takes both away again. ShowBalloonNow
 * cuts the song text to the balloon or tooltip width, and ViewLog opens the log with the shell or
 * says there is none.
 */
#include "shell/modTray.h"

#include "settings/Schema.h"
#include "shell/AppContext.h"
#include "shell/AppPaths.h"
#include "shell/AppState.h"
#include "shell/IMessageBoxes.h"
#include "shell/IShell.h"
#include "shell/ITray.h"
#include "shell/OrvError.h"
#include "shell/Platform.h"
#include "shell/modError.h"
#include "shell/modWindowActions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>

namespace modTray {

namespace {

QIcon drawnIcon()
{
    // A small disc in a dark case, for a program folder without its picture.
    QPixmap pixmap(64, 64);
    // The transparent fill lets the corners outside the rounded rectangle show whatever is behind
    // the icon.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 44, 52));
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    painter.setBrush(QColor(200, 205, 215));
    painter.drawEllipse(QPointF(32, 32), 22, 22);
    painter.setBrush(QColor(40, 44, 52));
    painter.drawEllipse(QPointF(32, 32), 6, 6);
    painter.end();
    return QIcon(pixmap);
}

}  // namespace

QString SongText(const QString& title, const QString& artist)
{
    if (artist.isEmpty())
        return title;
    return title + QStringLiteral("\r\n") + artist;
}

// Cuts by UTF-16 code units, then drops a lone high surrogate so a character is never split, and a
// trailing CR so a CR LF is never left half; "Song\r\nArtist" at width 5 gives "Song\r", then
// "Song".
QString CutToWidth(const QString& text, int width)
{
    if (text.size() <= width)
        return text;
    QString cut = text.left(width);
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    if (cut.endsWith(QLatin1Char('\r')))
        cut.chop(1);
    return cut;
}

QIcon TrayIcon(const QString& programFolder)
{
    const QString file = Schema::programFile(programFolder, QStringLiteral("orvella.png"));
    if (QFileInfo(file).isFile()) {
        const QIcon icon(file);
        // A file that exists but holds no readable picture gives an icon with no sizes, so the
        // drawn one is used instead.
        if (!icon.availableSizes().isEmpty())
            return icon;
    }
    return drawnIcon();
}

void AddTrayIcon(AppContext& context, QMenu* menu)
{
    ITray* tray = context.platform.tray;
    if (tray == nullptr)
        return;
    // The handlers keep only this pointer, so the context must outlive them; RemoveTrayIcon clears
    // them.
    AppContext* ctx = &context;
    tray->setHandlers([ctx] { TrayLeftClick(*ctx); }, [ctx] { TrayBalloonClick(*ctx); });
    tray->add(TrayIcon(context.platform.programFolder), kAppTitle, menu);
}

void RemoveTrayIcon(AppContext& context)
{
    if (ITray* tray = context.platform.tray) {
        tray->remove();
        tray->setHandlers({}, {});
    }
}

void RemoveOrAddTray(AppContext& context, QMenu* menu)
{
    RemoveTrayIcon(context);
    // Lets the removal be handled before the icon is added again.
    QCoreApplication::processEvents();
    AddTrayIcon(context, menu);
}

void ShowBalloonNow(AppContext& context, const QString& title, const QString& artist)
{
    const QString procedure = QStringLiteral("ShowBalloonNow");
    try {
        ITray* tray = context.platform.tray;
        if (tray == nullptr)
            return;
        const QString text = SongText(title, artist);
        if (Schema::raw(context.platform.settings, Schema::Balloon) == QLatin1String("1"))
            tray->showBalloon(CutToWidth(kAppTitle, kBalloonTitleWidth), CutToWidth(text, kBalloonTextWidth));
        else
            tray->setToolTip(CutToWidth(text, kToolTipWidth));
    } catch (const std::exception& error) {
        modError::LogException(context.platform, error, QStringLiteral("frmIni"), procedure);
    }
}

void TrayLeftClick(AppContext& context)
{
    // With the state's hide flag "1" the notifier is not restarted; the case comes forward either
    // way.
    if (context.state.hide != QLatin1String("1"))
        modWindowActions::RestartNotifier(context);
    modWindowActions::BringCaseForward(context);
}

void TrayBalloonClick(AppContext& context)
{
    modWindowActions::BringCaseForward(context);
}

void ViewLog(AppContext& context)
{
    const QString path = AppPaths::logFile(context.platform, kLogFileName);
    const QFileInfo log(path);
    if (log.isFile() && !log.isHidden()) {
        context.platform.shell.open(log.absoluteFilePath());
        return;
    }
    context.platform.messages.show(kNoLogText, kAppTitle, IMessageBoxes::Information, IMessageBoxes::Ok, false);
}

}  // namespace modTray
