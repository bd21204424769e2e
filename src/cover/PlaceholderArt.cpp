#include "cover/PlaceholderArt.h"

#include "platform/RegularFile.h"
#include "web/sources/AlbumMatch.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <utility>

namespace {

// The file's first line; a file without it was not written by this memory.
const QByteArray kHeader = QByteArrayLiteral("Orvella placeholder art 1");
// A digest of any common hash, in hex.
constexpr qsizetype kMaxDigestHex = 128;
// Room for kMaxKept digests and the header: anything larger was not written by us.
constexpr qint64 kMaxFileBytes = 16 * 1024;

bool isDigestLine(const QByteArray& line)
{
    if (line.isEmpty() || line.size() > kMaxDigestHex || line.size() % 2 != 0)
        return false;
    return std::all_of(line.begin(), line.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

PlaceholderArt::PlaceholderArt(QString file)
    : m_file(std::move(file))
{
}

QString PlaceholderArt::defaultFile()
{
    // On Linux: $XDG_CACHE_HOME, else ~/.cache. Without a home there is nowhere to keep it.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/Orvella/placeholder-art");
}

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
    // The album match turns brackets and dashes into spaces and drops bracketed disc notes; what is left of
    // "Box - Disc 3 of 3" or "Box Disk 2" ends in the disc's words.
    static const QRegularExpression disc(QStringLiteral("\\s*\\b(disc|disk|cd)\\s*\\d+(\\s*of\\s*\\d+)?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString name = AlbumMatch::normalise(album);
    name.remove(disc);
    return name.trimmed();
}

bool PlaceholderArt::isPlaceholder(const QByteArray& digest, const QString& path, const QString& album)
{
    if (isStockFile(path))
        return true;
    if (digest.isEmpty())
        return false;
    const std::lock_guard<std::mutex> lock(m_mutex);
    load();
    if (m_kept.contains(digest))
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
    // A near spelling of the same album ("Metalica") keeps a real cover: a stand-in is remembered for good.
    if (first.value() == key || AlbumMatch::sameName(first.value(), key))
        return false;
    m_firstAlbum.remove(digest);
    keep(digest);
    return true;
}

QString PlaceholderArt::takeTrouble()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return std::exchange(m_trouble, QString());
}

void PlaceholderArt::tell(const QString& trouble)
{
    if (m_told)
        return;
    m_told = true;
    m_trouble = trouble;
}

void PlaceholderArt::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    if (m_file.isEmpty() || !QFileInfo::exists(m_file))
        return;
    const QByteArray bytes = RegularFile::read(m_file, kMaxFileBytes);
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const bool ours =
        !lines.isEmpty() && lines.first() == kHeader && std::all_of(lines.begin() + 1, lines.end(), isDigestLine);
    if (!ours) {
        tell(QStringLiteral("The players' stand-in pictures could not be read from ") +
             QDir::toNativeSeparators(m_file) + QStringLiteral(" (damaged or not Orvella's); they are found afresh"));
        return;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray digest = QByteArray::fromHex(lines[i]);
        if (!m_kept.contains(digest))
            m_kept.append(digest);
    }
    while (m_kept.size() > kMaxKept)
        m_kept.removeFirst();
}

void PlaceholderArt::keep(const QByteArray& digest)
{
    m_kept.append(digest);
    while (m_kept.size() > kMaxKept)
        m_kept.removeFirst();
    if (m_file.isEmpty())
        return;
    QByteArray text = kHeader + '\n';
    for (const QByteArray& kept : std::as_const(m_kept))
        text += kept.toHex() + '\n';
    // Whole or not at all: a reader never meets half a list.
    QSaveFile file(m_file);
    const bool saved = QDir().mkpath(QFileInfo(m_file).absolutePath()) && file.open(QIODevice::WriteOnly) &&
                       file.write(text) == text.size() && file.commit();
    if (!saved)
        tell(QStringLiteral("The players' stand-in pictures could not be written to ") +
             QDir::toNativeSeparators(m_file) + QStringLiteral("; they are known for this run only"));
}
