#pragma once

#include <QString>

// Path helpers. Both '/' and '\' separate folders, so Windows and Linux paths split alike.
namespace modApiCommon {

struct PathParts {
    QString drive;
    QString folder;
    QString name;
    QString extension;
};

PathParts SplitPath(const QString& path);
QString FolderOfPath(const QString& path);
QString FileNameOfPath(const QString& path);
// Appends the separator the text already uses (the platform's when it has none); empty stays empty.
QString AddBackslash(const QString& text);
QString StripBackslash(const QString& text);
QString CutAtNul(const QString& text);

}  // namespace modApiCommon
