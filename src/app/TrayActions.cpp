/*
 * Tray icon and tray-menu helpers around the platform's ITray. addTrayIcon installs click handlers
 * that capture the context by address, then adds the icon; removeTrayIcon takes the icon down and
 * clears those handlers, and removeOrAddTray runs both with pending events handled between them.
 * Song text goes into a balloon or the tool tip, depending on "Balloon", each cut to its width
 * limit. Each function that reaches the tray returns quietly when the platform has none.
 */
#include "app/TrayActions.h"
#include "picture/PictureFormat.h"

#include "settings/Schema.h"
#include "platform/AppContext.h"
#include "platform/AppPaths.h"
#include "platform/AppState.h"
#include "platform/IMessageBoxes.h"
#include "platform/IShell.h"
#include "platform/ITray.h"
#include "platform/OrvError.h"
#include "platform/Platform.h"
#include "platform/ErrorLog.h"
#include "app/LibraryCoversWindow.h"
#include "app/WindowActions.h"
#include "web/WebSearchStart.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

namespace TrayActions {

namespace {

QIcon drawnIcon()
{
    // A small disc in a dark case, for a program folder without its picture.
    QPixmap pixmap(64, 64);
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

// The artist goes on a second line after CRLF; an empty artist gives the title alone.
QString songText(const QString& title, const QString& artist)
{
    if (artist.isEmpty())
        return title;
    return title + QStringLiteral("\r\n") + artist;
}

// Width counts UTF-16 units. A trailing high surrogate is dropped so no half pair remains, and a
// trailing CR is dropped so a CRLF cut in two leaves nothing; e.g. "Song\r\nArtist" cut to 5 gives
// "Song".
QString cutToWidth(const QString& text, int width)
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

// Answers a null icon when the file is missing or cannot be read; callers test isNull.
QIcon programIcon(const QString& programFolder)
{
    const QString file = Schema::programFile(programFolder, QStringLiteral("orvella.png"));
    if (!QFileInfo(file).isFile())
        return {};
    // Read as the picture it is: a QIcon of a file name first asks every icon and image plugin.
    QImageReader reader(file);
    PictureFormat::tell(reader);
    const QImage image = reader.read();
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

QIcon trayIcon(const QString& programFolder)
{
    const QIcon icon = programIcon(programFolder);
    return icon.isNull() ? drawnIcon() : icon;
}

void addTrayIcon(AppContext& context, QMenu* menu)
{
    ITray* tray = context.platform.tray;
    if (tray == nullptr)
        return;
    AppContext* ctx = &context;
    // The handlers are in place before the icon is added. The captured context must live until
    // removeTrayIcon clears them.
    tray->setHandlers([ctx] { trayLeftClick(*ctx); }, [ctx] { trayBalloonClick(*ctx); });
    tray->add(trayIcon(context.platform.programFolder), kAppTitle, menu);
}

void removeTrayIcon(AppContext& context)
{
    if (ITray* tray = context.platform.tray) {
        tray->remove();
        // Cleared after the removal, so the handlers no longer reach the captured context.
        tray->setHandlers({}, {});
    }
}

void removeOrAddTray(AppContext& context, QMenu* menu)
{
    removeTrayIcon(context);
    // Lets the removal be handled before the icon goes up again.
    QCoreApplication::processEvents();
    addTrayIcon(context, menu);
}

void showBalloonNow(AppContext& context, const QString& title, const QString& artist)
{
    const QString procedure = QStringLiteral("ShowBalloonNow");
    try {
        ITray* tray = context.platform.tray;
        if (tray == nullptr)
            return;
        const QString text = songText(title, artist);
        // Only the exact text "1" chooses the balloon; any other value puts the text into the tool
        // tip instead.
        if (Schema::raw(context.platform.settings, Schema::Balloon) == QLatin1String("1"))
            tray->showBalloon(cutToWidth(kAppTitle, kBalloonTitleWidth), cutToWidth(text, kBalloonTextWidth));
        else
            tray->setToolTip(cutToWidth(text, kToolTipWidth));
    } catch (const std::exception& error) {
        // A failure is logged under "frmIni", and neither balloon nor tool tip changes.
        ErrorLog::logException(context.platform, error, QStringLiteral("frmIni"), procedure);
    }
}

void trayLeftClick(AppContext& context)
{
    if (!context.state.hideNotifier)
        WindowActions::restartNotifier(context);
    WindowActions::bringCaseForward(context);
}

void trayBalloonClick(AppContext& context)
{
    WindowActions::bringCaseForward(context);
}

void viewLog(AppContext& context)
{
    const QString path = AppPaths::logFile(context.platform, kLogFileName);
    const QFileInfo log(path);
    // A hidden log file is treated as absent and gets the same message as a missing one.
    if (log.isFile() && !log.isHidden()) {
        context.platform.shell.open(log.absoluteFilePath());
        return;
    }
    context.platform.messages.show(kNoLogText, kAppTitle, IMessageBoxes::Information, IMessageBoxes::Ok, false);
}

void findMissingCovers(AppContext& context, QWidget* owner)
{
    // Only direct children are searched, so each owner keeps at most one such window and a second
    // menu click raises it. Closing deletes it, and the next click builds a new one.
    auto* window = owner->findChild<LibraryCoversWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (window == nullptr) {
        window = new LibraryCoversWindow(context.platform, WebSearchStart::searchMemory(), owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace TrayActions
