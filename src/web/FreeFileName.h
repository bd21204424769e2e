#pragma once

#include <QString>

// Free names beside a file that must not be overwritten.
namespace FreeFileName {

// The first of folder/base(1).ext, folder/base(2).ext, … that names nothing on disk. Any entry counts as
// taken (a folder, a hidden file, a dangling link), so the name can always be created without replacing
// anything. Raises OrvError when no free name is found within a generous bound.
QString uniqueFileName(const QString& path);

// The k-th candidate for a path: the extension is the part from the last '.' after the last separator.
QString numberedName(const QString& path, int k);

}  // namespace FreeFileName
