#pragma once

#include <QString>

struct Platform;

// Where the program's files are. A build tree or an unpacked copy keeps everything beside the executable;
// an installed program reads its data from <prefix>/share/orvella and writes its logs into the user's state
// folder, because /usr/bin (or any prefix's bin) is no place for them, not even for root.
namespace AppPaths {

// A data file every complete program folder holds; its presence tells a build tree or an unpacked copy.
inline const QString kMarkerFile = QStringLiteral("NoCover.gif");

// The folder the data files are read from: the program folder when they are there, else
// <program folder>/../share/orvella when they are there, else the program folder (as before installs).
QString dataFolder(const QString& programFolder);

// The logs' folder: the program folder when it holds the data files and can be written to, else stateFolder.
QString logFolder(const QString& programFolder, const QString& stateFolder);

// $XDG_STATE_HOME/Orvella, or <home>/.local/state/Orvella when the variable is unset or not absolute.
QString stateFolder(const QString& xdgStateHome, const QString& home);
// The user's folder for the logs from this process's environment: the above on Linux, %LOCALAPPDATA%\Orvella on
// Windows.
QString stateFolder();

// A log file's full path in the platform's log folder (its program folder when none is set); the log folder
// is created when missing, so the first entry of a fresh user finds it.
QString logFile(const Platform& platform, const QString& fileName);

}  // namespace AppPaths
