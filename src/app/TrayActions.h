#pragma once

#include <QIcon>
#include <QString>

struct AppContext;
class QMenu;

// The tray icon: putting it up and down, the song as a balloon or in its tooltip, its clicks and the
// download log its menu opens.
class QWidget;

namespace TrayActions {

inline const QString kAppTitle = QStringLiteral("Orvella");
inline const QString kLogFileName = QStringLiteral("ORV-Log.txt");
inline const QString kNoLogText = QStringLiteral("No log file was created so far.");
// The widths the classic notification record gave each text.
constexpr int kToolTipWidth = 128;
constexpr int kBalloonTextWidth = 256;
constexpr int kBalloonTitleWidth = 64;

// The balloon or tooltip text: title, CR LF, artist; the title alone without artist.
QString songText(const QString& title, const QString& artist);
// The text cut to width characters, never inside a character pair or a line break.
QString cutToWidth(const QString& text, int width);
// The program's picture, orvella.png in the program folder (null when it is missing or damaged); the tray's
// icon is that picture, or one drawn here.
QIcon programIcon(const QString& programFolder);
QIcon trayIcon(const QString& programFolder);

// Puts the icon up with the tooltip "Orvella" and the menu, and wires its clicks.
void addTrayIcon(AppContext& context, QMenu* menu);
void removeTrayIcon(AppContext& context);
// Takes the icon down, lets pending events run and puts it up again.
void removeOrAddTray(AppContext& context, QMenu* menu);

// Shows the song at the tray icon: a balloon titled "Orvella" when "Balloon" is "1", else the tooltip.
// Called by the notifier window's load. Does nothing without a tray icon.
void showBalloonNow(AppContext& context, const QString& title, const QString& artist);

// A left click shows the notifier again (unless it is always hidden) and brings the case forward.
void trayLeftClick(AppContext& context);
// A click on the balloon brings the case forward.
void trayBalloonClick(AppContext& context);
// Opens the download log with the desktop's program for text, or says there is none yet.
void viewLog(AppContext& context);
// "Find missing covers…": shows the library's cover window (one per owner), or brings it forward.
void findMissingCovers(AppContext& context, QWidget* owner);

}  // namespace TrayActions
