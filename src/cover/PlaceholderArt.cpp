#include "cover/PlaceholderArt.h"

#include <QRegularExpression>

bool PlaceholderArt::isStockFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    QString clean = path;
    clean.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const char* const kProgramFolders[] = {
        "/usr/share/", "/usr/local/share/", "/usr/lib/", "/usr/lib64/", "/usr/local/lib/", "/opt/", "/snap/", "/app/"};
    for (const char* folder : kProgramFolders)
        if (clean.startsWith(QLatin1String(folder)))
            return true;
    // A drive's "Program Files" or "Program Files (x86)", in any case.
    if (clean.size() < 3 || clean.at(0).unicode() >= 0x80 || !clean.at(0).isLetter() || clean.at(1) != u':')
        return false;
    const QStringView rest = QStringView(clean).mid(2);
    return rest.startsWith(u"/Program Files/", Qt::CaseInsensitive) ||
           rest.startsWith(u"/Program Files (x86)/", Qt::CaseInsensitive);
}

QString PlaceholderArt::albumKey(const QString& album)
{
    static const QRegularExpression disc(
        QStringLiteral("[\\s\\-,:]*[\\(\\[]?\\s*(disc|disk|cd)\\s*\\d+\\s*(of\\s*\\d+)?\\s*[\\)\\]]?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QString name = album.simplified().toCaseFolded();
    name.remove(disc);
    return name;
}

bool PlaceholderArt::isPlaceholder(const QByteArray& digest, const QString& path, const QString& album)
{
    if (isStockFile(path))
        return true;
    if (digest.isEmpty())
        return false;
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_placeholders.contains(digest))
        return true;
    // A song without an album name tells nothing about albums.
    const QString key = albumKey(album);
    if (key.isEmpty())
        return false;
    const auto first = m_firstAlbum.constFind(digest);
    if (first == m_firstAlbum.constEnd()) {
        if (m_firstAlbum.size() < kMaxRemembered)
            m_firstAlbum.insert(digest, key);
        return false;
    }
    if (first.value() == key)
        return false;
    m_placeholders.insert(digest);
    m_firstAlbum.remove(digest);
    return true;
}
