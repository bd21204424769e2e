/*
 * Finds a free name beside an existing file by trying numbered candidates in order: numberedName
 * puts "(k)" before the extension, taken() counts any entry or link as occupied, and
 * uniqueFileName returns the first free candidate or raises OrvError.
 */
#include "web/FreeFileName.h"

#include "platform/OrvError.h"
#include "platform/PathUtils.h"

#include <QFileInfo>

#include <algorithm>

namespace FreeFileName {

namespace {

// Far beyond any real folder; only a hostile or broken folder gets there.
constexpr int kMaxCandidates = 100000;

bool taken(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows a link, so a dangling link would look free without isSymLink().
    return info.exists() || info.isSymLink();
}

}  // namespace

QString numberedName(const QString& path, int k)
{
    const qsizetype lastSeparator = PathUtils::lastSeparator(path);
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot before the last separator is no extension: "/a/b.c/song" gives "/a/b.c/song(2)", while
    // "/a/x.jpg" gives "/a/x(2).jpg".
    const qsizetype split = dot > lastSeparator ? dot : path.size();
    return path.left(split) + QLatin1Char('(') + QString::number(k) + QLatin1Char(')') + path.mid(split);
}

QString uniqueFileName(const QString& path)
{
    for (int k = 1; k <= kMaxCandidates; ++k) {
        const QString candidate = numberedName(path, k);
        if (!taken(candidate))
            return candidate;
    }
    throw OrvError(58, QStringLiteral("File already exists: ") + path);
}

}  // namespace FreeFileName
