#pragma once

#include <QString>
#include <QStringList>

// The song folder's picture files, as the any-picture search and the web search's fallback see them.
namespace LocalCoverFiles {

// Whether a file name is a picture's: it ends in ".jpg", ".jpeg", ".gif", ".png" or ".bmp", in any case.
bool isPictureName(const QString& name);

// Bare names of the folder's picture files, hidden ones included, sorted by name without regard to case.
// A folder that does not exist (or an empty folder text) raises OrvError 76 "Path not found"; one that
// cannot be read raises 75 "Path/File access error".
QStringList pictureFiles(const QString& folder);

// The folder and a name joined by exactly one separator.
QString joinFolder(const QString& folder, const QString& name);

// The path of the folder's file called `name` without regard to letter case, as the player's own platform
// finds "folder.jpg" when the file is called "Folder.JPG". The exact name wins; of several spellings the
// first by name. When there is none (or the name is not a bare file name) the folder and the name joined.
QString namedFile(const QString& folder, const QString& name);

}  // namespace LocalCoverFiles
