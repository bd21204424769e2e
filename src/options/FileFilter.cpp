#include "options/FileFilter.h"

#include <QRegularExpression>

namespace FileFilter {

namespace {

const QChar kNul(u'\0');

QString qtPatterns(const QString& patterns)
{
    QStringList parts;
    for (const QString& part : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString pattern = part.trimmed();
        if (!pattern.isEmpty())
            parts << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    }
    return parts.isEmpty() ? QStringLiteral("*") : parts.join(QLatin1Char(' '));
}

// Qt reads the patterns from the last parentheses, so the description's own list gives way to the real one.
QString bareDescription(const QString& description)
{
    static const QRegularExpression trailingList(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    return QString(description).remove(trailingList).trimmed();
}

}  // namespace

QString build(const QString& filter, const QString& description, const QString& patterns)
{
    return filter + description + kNul + patterns + kNul;
}

QStringList toQt(const QString& filter)
{
    QStringList parts = filter.split(kNul);
    // The text ends with a NUL, which leaves one empty piece after the last pair.
    if (!parts.isEmpty() && parts.constLast().isEmpty())
        parts.removeLast();
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = bareDescription(parts.at(i));
        const QString patterns = qtPatterns(parts.at(i + 1));
        entries << (description.isEmpty() ? patterns : description) + QStringLiteral(" (") + patterns +
                       QLatin1Char(')');
    }
    return entries;
}

}  // namespace FileFilter
