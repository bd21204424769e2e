#pragma once

#include <QString>

// Path helpers. Both '/' and '\' separate folders, so Windows and Linux paths split alike.
namespace PathUtils {

struct PathParts {
    QString drive;
    QString folder;
    QString name;
    QString extension;
};

PathParts splitPath(const QString& path);
QString folderOfPath(const QString& path);
QString fileNameOfPath(const QString& path);
// Appends the separator the text already uses (the platform's when it has none); empty stays empty.
QString addBackslash(const QString& text);
QString stripBackslash(const QString& text);
QString cutAtNul(const QString& text);

}  // namespace PathUtils
