/*
 * Decides what already serves as an album's cover from three stored settings. A picture file in
 * the album's folder is looked for first, then a picture embedded in its first song.
 */
#include "library/CoverPresence.h"

#include "cover/LocalCoverFiles.h"
#include "platform/ISettingsStore.h"
#include "settings/Schema.h"
#include "tags/EmbeddedCover.h"

#include <QFileInfo>

CoverPresence::Rules CoverPresence::Rules::fromStore(const ISettingsStore& store)
{
    // Embedded pictures count unless the stored value is exactly "0", so any other value, an empty
    // one included, leaves the check on.
    return {Schema::raw(store, Schema::Scan), Schema::raw(store, Schema::AltCover),
            Schema::raw(store, Schema::EmbeddedCover) != QLatin1String("0")};
}

QString CoverPresence::coverOf(const LibraryAlbum& album) const
{
    if (m_rules.scan == QLatin1String("Pattern")) {
        QStringList names{QStringLiteral("folder.jpg")};
        if (!m_rules.altCover.isEmpty())
            names.append(m_rules.altCover);
        for (const QString& name : names) {
            const QString path = LocalCoverFiles::namedFile(album.folder, name);
            if (QFileInfo(path).isFile())
                return QFileInfo(path).fileName();
        }
    } else {
        const QStringList pictures = LocalCoverFiles::pictureFiles(album.folder);
        if (!pictures.isEmpty())
            return pictures.first();
    }
    // Only the first song is opened, and only when no folder picture was found.
    if (m_rules.embedded && !album.songs.isEmpty() && EmbeddedCover::fromFile(album.songs.first()))
        return QStringLiteral("embedded picture");
    return {};
}
