/*
 * Splits and joins file paths under Posix or Windows separator rules, chosen on each call.
 * splitPath does the work: it peels off a Windows drive, then scans backwards for the last dot and
 * the last separator. folderOfPath and fileNameOfPath are built from its parts, and addBackslash
 * and stripBackslash add or drop a single trailing separator.
 */
#include "platform/PathUtils.h"

namespace PathUtils {

bool isSeparator(QChar c, PathStyle style)
{
    return c == QLatin1Char('/') || (style == PathStyle::Windows && c == QLatin1Char('\\'));
}

qsizetype lastSeparator(const QString& path, PathStyle style)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isSeparator(path.at(i), style))
            return i;
    }
    return -1;
}

QString lastPartOf(const QString& path, PathStyle style)
{
    return path.mid(lastSeparator(path, style) + 1);
}

PathParts splitPath(const QString& path, PathStyle style)
{
    PathParts parts;
    QString rest = path;
    // "C:\a\b.txt" splits into drive "C:", folder "\a\", name "b" and extension ".txt".
    if (style == PathStyle::Windows && rest.size() >= 2 && rest.at(1) == QLatin1Char(':')) {
        parts.drive = rest.left(2);
        rest = rest.mid(2);
    }
    bool dotSeen = false;
    bool stoppedAtSeparator = false;
    for (qsizetype i = rest.size() - 1; i >= 0; --i) {
        const QChar c = rest.at(i);
        // Only the last dot counts. A dot at the very end gives no extension but is still cut off.
        if (c == QLatin1Char('.') && !dotSeen) {
            dotSeen = true;
            if (i < rest.size() - 1)
                parts.extension = rest.mid(i);
            rest.truncate(i);
        } else if (isSeparator(c, style) && i < rest.size() - 1) {
            parts.name = rest.mid(i + 1);
            rest.truncate(i + 1);
            stoppedAtSeparator = true;
            break;
        }
    }
    if (stoppedAtSeparator) {
        parts.folder = rest;
    } else {
        parts.name = rest;
    }
    // A last part without any dot names a folder, not a file.
    if (parts.extension.isEmpty() && !parts.name.isEmpty() && !parts.name.contains(QLatin1Char('.'))) {
        parts.folder += parts.name;
        parts.name.clear();
    }
    return parts;
}

QString folderOfPath(const QString& path, PathStyle style)
{
    const PathParts parts = splitPath(path, style);
    return addBackslash(parts.drive + parts.folder, style);
}

QString fileNameOfPath(const QString& path, PathStyle style)
{
    const PathParts parts = splitPath(path, style);
    return parts.name + parts.extension;
}

QString addBackslash(const QString& text, PathStyle style)
{
    if (text.isEmpty() || isSeparator(text.back(), style))
        return text;
    if (style == PathStyle::Posix)
        return text + QLatin1Char('/');
    const qsizetype last = lastSeparator(text, style);
    // On Windows, "C:/x" becomes "C:/x/" and "abc" becomes "abc\".
    return text + (last >= 0 ? text.at(last) : QLatin1Char('\\'));
}

QString stripBackslash(const QString& text, PathStyle style)
{
    if (!text.isEmpty() && isSeparator(text.back(), style))
        return text.left(text.size() - 1);
    return text;
}

QString cutAtNul(const QString& text)
{
    // Everything from the first NUL onwards is dropped.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

}  // namespace PathUtils
