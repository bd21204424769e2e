#include "tags/AlbumTags.h"

#include "platform/OrvError.h"
#include "tags/Id3v1Tag.h"
#include "tags/Id3v2Tag.h"
#include "platform/RegularFile.h"

#include <fileref.h>
#include <tfilestream.h>
#include <tpropertymap.h>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include <exception>
#include <memory>
#include <string>

namespace {

// The kinds TagLib reads here; anything else is read as an MP3, as the classic readers did.
bool isTagLibKind(const QByteArray& head)
{
    return head.startsWith("OggS") || head.startsWith("fLaC") || head.mid(4, 4) == "ftyp";
}

QString first(const TagLib::PropertyMap& properties, const char* key)
{
    const auto found = properties.find(key);
    if (found == properties.end() || found->second.isEmpty())
        return {};
    return QString::fromStdString(found->second.front().to8Bit(true)).trimmed();
}

AlbumTags readWithTagLib(RegularFile& file, const QString& path)
{
    AlbumTags tags;
#ifdef Q_OS_UNIX
    Q_UNUSED(path);
    // TagLib takes the descriptor over and closes it.
    const int descriptor = file.release();
    TagLib::FileStream stream(descriptor, true);
    if (!stream.isOpen()) {
        ::close(descriptor);
        return tags;
    }
#else
    Q_UNUSED(file);
    const std::wstring name = path.toStdWString();
    TagLib::FileStream stream(name.c_str(), true);
    if (!stream.isOpen())
        return tags;
#endif
    // TagLib reports damage by an invalid file, not by exceptions; a failed allocation on a damaged length is the
    // one thing that could still throw, and it only means "no names".
    try {
        // Told by content: the stream has no file name.
        const TagLib::FileRef ref(&stream, false);
        if (ref.isNull())
            return tags;
        const TagLib::PropertyMap properties = ref.file()->properties();
        tags.artist = first(properties, "ARTIST");
        tags.album = first(properties, "ALBUM");
        tags.albumArtist = first(properties, "ALBUMARTIST");
        if (tags.albumArtist.isEmpty())
            tags.albumArtist = first(properties, "ALBUM ARTIST");
        tags.year = first(properties, "DATE").left(4);
    } catch (const std::exception&) {
        tags = {};
    }
    return tags;
}

AlbumTags readMp3(RegularFile& file)
{
    Id3v2Tag v2;
    v2.readFromBytes(file.readAt(0, AlbumTags::kMaxTagBytes));
    AlbumTags tags{v2.artist(), v2.frameText(QStringLiteral("TPE2"), 1), v2.album(), v2.year()};
    if (tags.year.isEmpty())
        tags.year = v2.frameText(QStringLiteral("TDRC"), 1).left(4);
    // The ID3v1 tag only for a song whose ID3v2 tag names no artist and no album, as the classic readers did.
    if (tags.artist.isEmpty() && tags.albumArtist.isEmpty() && tags.album.isEmpty()) {
        Id3v1Tag v1;
        v1.readFromBytes(file.readAt(std::max<qint64>(file.size() - Id3v1Tag::kTagSize, 0), Id3v1Tag::kTagSize));
        tags.artist = v1.artist();
        tags.album = v1.album();
        tags.year = v1.year();
    }
    return tags;
}

}  // namespace

AlbumTags AlbumTags::read(const QString& path)
{
    // A pipe or a device is refused by a look at the name alone and never opened.
    RegularFile::checkPath(path);
    // The look and the open are apart; the opened file is checked again, so a pipe swapped in between is
    // still refused, and without waiting for a writer.
    RegularFile file(path);
    if (!file.isOpen())
        throw OrvError(75, QStringLiteral("Path/File access error"));
    if (isTagLibKind(file.readAt(0, 12)))
        return readWithTagLib(file, path);
    return readMp3(file);
}
