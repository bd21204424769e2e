#include "platform/PathUtils.h"

namespace PathUtils {

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

QChar nativeSeparator()
{
#ifdef Q_OS_WIN
    return QLatin1Char('\\');
#else
    return QLatin1Char('/');
#endif
}

}  // namespace

PathParts splitPath(const QString& path)
{
    PathParts parts;
    QString rest = path;
    if (rest.size() >= 2 && rest.at(1) == QLatin1Char(':')) {
        parts.drive = rest.left(2);
        rest = rest.mid(2);
    }
    bool dotSeen = false;
    bool stoppedAtSeparator = false;
    for (qsizetype i = rest.size() - 1; i >= 0; --i) {
        const QChar c = rest.at(i);
        if (c == QLatin1Char('.') && !dotSeen) {
            dotSeen = true;
            if (i < rest.size() - 1)
                parts.extension = rest.mid(i);
            rest.truncate(i);
        } else if (isSeparator(c) && i < rest.size() - 1) {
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

QString folderOfPath(const QString& path)
{
    const PathParts parts = splitPath(path);
    return addBackslash(parts.drive + parts.folder);
}

QString fileNameOfPath(const QString& path)
{
    const PathParts parts = splitPath(path);
    return parts.name + parts.extension;
}

QString addBackslash(const QString& text)
{
    if (text.isEmpty() || isSeparator(text.back()))
        return text;
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    const qsizetype backslash = text.lastIndexOf(QLatin1Char('\\'));
    if (slash < 0 && backslash < 0)
        return text + nativeSeparator();
    return text + (slash > backslash ? QLatin1Char('/') : QLatin1Char('\\'));
}

QString stripBackslash(const QString& text)
{
    if (!text.isEmpty() && isSeparator(text.back()))
        return text.left(text.size() - 1);
    return text;
}

QString cutAtNul(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

}  // namespace PathUtils
