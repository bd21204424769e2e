/*
 * Keeps a map from folder to timestamp of automatic searches that found nothing. The map is loaded
 * from a JSON file at construction and written back whole after each change. Folder paths are
 * normalised with cleanPath, so differently spelled paths to one folder share an entry. dropStale
 * runs after loading and before every save: it removes entries older than kForgetAfterMs or
 * stamped in the future, then trims the map to kMaxFolders by age.
 */
#include "web/sources/SearchMemory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <vector>

namespace {

// A file larger than this was not written by us.
constexpr qint64 kMaxFileBytes = 1024 * 1024;
const QLatin1String kMissesKey("misses");

QString keyOf(const QString& folder)
{
    return QDir::cleanPath(folder);
}

}  // namespace

SearchMemory::SearchMemory(QString filePath, SourceClock clock)
    : m_filePath(std::move(filePath))
    , m_clock(std::move(clock))
{
    load();
}

QString SearchMemory::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Orvella/web-search-misses.json");
}

bool SearchMemory::searchedRecently(const QString& folder) const
{
    const auto when = m_misses.constFind(keyOf(folder));
    if (when == m_misses.constEnd())
        return false;
    // A stamp from the future gives a negative age and counts as not searched.
    const qint64 age = m_clock() - *when;
    return age >= 0 && age < kForgetAfterMs;
}

bool SearchMemory::rememberNothingFound(const QString& folder)
{
    m_misses.insert(keyOf(folder), m_clock());
    return save();
}

bool SearchMemory::forget(const QString& folder)
{
    // When nothing was removed, the file already agrees, so nothing is written and the call
    // succeeds.
    if (m_misses.remove(keyOf(folder)) == 0)
        return true;
    return save();
}

void SearchMemory::load()
{
    m_misses.clear();
    QFile file(m_filePath);
    // An unreadable or oversized file leaves the memory empty, because the map was cleared first.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return;
    const QJsonObject misses = QJsonDocument::fromJson(file.read(kMaxFileBytes)).object().value(kMissesKey).toObject();
    for (auto it = misses.constBegin(); it != misses.constEnd(); ++it) {
        // A stamp that is not a whole number of milliseconds is damage; the rest of the file still counts.
        const double when = it.value().toDouble(-1);
        // JSON numbers arrive as doubles. An entry with an empty key, or with a negative,
        // fractional or too large stamp, is skipped.
        if (!it.key().isEmpty() && when >= 0 && when < 9.0e15 && when == qint64(when))
            m_misses.insert(it.key(), qint64(when));
    }
    dropStale();
}

void SearchMemory::dropStale()
{
    const qint64 now = m_clock();
    for (auto it = m_misses.begin(); it != m_misses.end();) {
        const qint64 age = now - it.value();
        if (age < 0 || age >= kForgetAfterMs)
            it = m_misses.erase(it);
        else
            ++it;
    }
    if (m_misses.size() <= kMaxFolders)
        return;
    std::vector<qint64> stamps(m_misses.cbegin(), m_misses.cend());
    // nth_element places the kMaxFolders-th newest stamp at end minus kMaxFolders. Entries
    // strictly older than that stamp are then erased, and the loop stops as soon as the size is
    // down to kMaxFolders.
    std::nth_element(stamps.begin(), stamps.end() - kMaxFolders, stamps.end());
    const qint64 oldestKept = *(stamps.end() - kMaxFolders);
    for (auto it = m_misses.begin(); it != m_misses.end() && m_misses.size() > kMaxFolders;) {
        if (it.value() < oldestKept)
            it = m_misses.erase(it);
        else
            ++it;
    }
}

bool SearchMemory::save()
{
    dropStale();
    QJsonObject misses;
    for (auto it = m_misses.constBegin(); it != m_misses.constEnd(); ++it)
        misses.insert(it.key(), double(it.value()));
    QJsonObject root;
    root.insert(kMissesKey, misses);
    // The cache folder may not exist on first use, so it is created before writing.
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the previous file as it was.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    return file.commit();
}
