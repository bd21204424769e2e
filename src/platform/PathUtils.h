#pragma once

#include <QString>

// Path helpers, by the platform's rules: on Windows both '\' and '/' separate folders and a path may begin
// with a drive ("C:") or a network share ("\\server\share\"); on Linux only '/' separates, and a '\' is an
// ordinary character of a name (a folder "AC\DC"). Every helper takes the rules to apply, so both sets are
// pure functions that build and are tested everywhere; callers leave the platform's own.
namespace PathUtils {

enum class PathStyle { Posix, Windows };

constexpr PathStyle nativeStyle()
{
#ifdef Q_OS_WIN
    return PathStyle::Windows;
#else
    return PathStyle::Posix;
#endif
}

struct PathParts {
    QString drive;
    QString folder;
    QString name;
    QString extension;
};

bool isSeparator(QChar c, PathStyle style = nativeStyle());
// The index of the path's last separator; -1 when it has none.
qsizetype lastSeparator(const QString& path, PathStyle style = nativeStyle());
// The last part of a path: a file's name with its extension, or a folder's own name once a trailing
// separator is stripped by the caller.
QString lastPartOf(const QString& path, PathStyle style = nativeStyle());

PathParts splitPath(const QString& path, PathStyle style = nativeStyle());
QString folderOfPath(const QString& path, PathStyle style = nativeStyle());
QString fileNameOfPath(const QString& path, PathStyle style = nativeStyle());
// Appends a separator unless the text is empty or ends in one: on Windows the one the text already uses
// (a '\' when it has none), on Linux a '/'.
QString addBackslash(const QString& text, PathStyle style = nativeStyle());
QString stripBackslash(const QString& text, PathStyle style = nativeStyle());
QString cutAtNul(const QString& text);

}  // namespace PathUtils
