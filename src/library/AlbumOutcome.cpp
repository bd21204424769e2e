/*
 * Maps each outcome kind to its report word with one switch; Pending falls out of it to the empty
 * string.
 */
#include "library/AlbumOutcome.h"

QString AlbumOutcome::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Found:
        return QStringLiteral("found");
    case Kind::NotFound:
        return QStringLiteral("not found");
    case Kind::Skipped:
        return QStringLiteral("skipped");
    case Kind::Error:
        return QStringLiteral("error");
    case Kind::Pending:
        break;
    }
    return {};
}
