#pragma once

#include <QByteArray>
#include <QString>

// The player's web art kept on disk, so a song played again shows its cover without the network:
// `$XDG_CACHE_HOME/Orvella/art/`, one file per URL named by a hash of it. The folder is kept under a size
// bound by deleting the files used longest ago. A plain value: copies may be used on any thread.
class PlayerArtCache {
public:
    static constexpr qint64 kDefaultMaxBytes = 64LL * 1024 * 1024;

    // An empty folder means the default one.
    explicit PlayerArtCache(QString folder = {}, qint64 maxBytes = kDefaultMaxBytes);

    static QString defaultFolder();
    const QString& folder() const { return m_folder; }
    qint64 maxBytes() const { return m_maxBytes; }

    // The file that holds (or would hold) the art of `url`.
    QString fileFor(const QString& url) const;

    // The stored bytes for `url`, or empty; a hit counts as a use, so it is deleted last.
    QByteArray lookup(const QString& url, qint64 maxBytes) const;

    // Writes the bytes whole or not at all, then trims the folder to its bound. False when nothing was stored.
    bool store(const QString& url, const QByteArray& bytes) const;

    // Deletes the files used longest ago until the folder holds at most the bound.
    void trim() const;

private:
    QString m_folder;
    qint64 m_maxBytes;
};
