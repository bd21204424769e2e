#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class ISettingsStore;

// The player the options dialog proposes while no WinampPath is stored.
namespace PlayerProposal {

// Players that answer over MPRIS, most likely first.
inline const QStringList kMprisPlayers{
    QStringLiteral("mpv"),        QStringLiteral("audacious"),  QStringLiteral("vlc"),    QStringLiteral("rhythmbox"),
    QStringLiteral("strawberry"), QStringLiteral("clementine"), QStringLiteral("elisa"),  QStringLiteral("quodlibet"),
    QStringLiteral("lollypop"),   QStringLiteral("deadbeef"),   QStringLiteral("amarok"), QStringLiteral("celluloid")};

// Winamp's folder (the default value of its key) with "winamp.exe" where one is recorded; else the
// first MPRIS player the finder knows; else nothing.
QString propose(const QString& winampFolder, const std::function<QString(const QString&)>& findProgram);
// The same with Winamp's key from the store and this system's way of finding a player by name.
QString propose(const ISettingsStore& store);

}  // namespace PlayerProposal
