#pragma once

#include <QString>

struct AppContext;

// The tray icon's texts: the song as a balloon or in the icon's tooltip.
namespace modTray {

// The balloon or tooltip text: title, CR LF, artist; the title alone without artist.
QString SongText(const QString& title, const QString& artist);

// Shows the song at the tray icon: a balloon titled "Orvella" when "Balloon" is "1", else the tooltip.
// Called by the notifier window's load. Does nothing without a tray icon.
void ShowBalloonNow(AppContext& context, const QString& title, const QString& artist);

}  // namespace modTray
