#include "tags/EmbeddedCover.h"

#include "platform/RegularFile.h"

#include <attachedpictureframe.h>
#include <flacfile.h>
#include <flacpicture.h>
#include <id3v2framefactory.h>
#include <id3v2tag.h>
#include <mp4coverart.h>
#include <mp4file.h>
#include <mp4tag.h>
#include <mpegfile.h>
#include <oggflacfile.h>
#include <opusfile.h>
#include <tbytevector.h>
#include <tbytevectorstream.h>
#include <tfilestream.h>
#include <vorbisfile.h>
#include <xiphcomment.h>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// No picture type: MP4 cover atoms carry none, so they only ever win as "the first picture".
constexpr int kUntyped = -1;

struct Candidate {
    int type = kUntyped;
    TagLib::ByteVector data;  // shared with TagLib's copy, not duplicated
    TagLib::String mimeType;
};

void addId3v2Pictures(std::vector<Candidate>& out, const TagLib::ID3v2::Tag* tag)
{
    if (tag == nullptr)
        return;
    // TagLib turns an ID3v2.2 PIC frame into an APIC frame while reading, so one walk finds both; a frame of
    // the right name that failed to parse comes back as another class, hence the cast on every frame.
    for (const TagLib::ID3v2::Frame* frame : tag->frameList()) {
        const auto* picture = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(frame);
        // "-->" names a link to a picture elsewhere, not a picture.
        if (picture != nullptr && picture->mimeType() != "-->")
            out.push_back({static_cast<int>(picture->type()), picture->picture(), picture->mimeType()});
    }
}

void addFlacPictures(std::vector<Candidate>& out, const TagLib::List<TagLib::FLAC::Picture*>& pictures)
{
    for (const TagLib::FLAC::Picture* picture : pictures) {
        if (picture != nullptr)
            out.push_back({static_cast<int>(picture->type()), picture->data(), picture->mimeType()});
    }
}

TagLib::String mp4MimeType(TagLib::MP4::CoverArt::Format format)
{
    switch (format) {
    case TagLib::MP4::CoverArt::JPEG:
        return "image/jpeg";
    case TagLib::MP4::CoverArt::PNG:
        return "image/png";
    case TagLib::MP4::CoverArt::BMP:
        return "image/bmp";
    case TagLib::MP4::CoverArt::GIF:
        return "image/gif";
    default:
        return {};
    }
}

// Picks the file's kind by its first bytes, not its name: a player's "song path" may carry any extension.
std::unique_ptr<TagLib::File> openByContent(TagLib::IOStream* stream)
{
    stream->seek(0);
    const TagLib::ByteVector head = stream->readBlock(12);
    stream->seek(0);
    if (head.startsWith("OggS")) {
        if (TagLib::Ogg::Vorbis::File::isSupported(stream))
            return std::make_unique<TagLib::Ogg::Vorbis::File>(stream, false);
        if (TagLib::Ogg::Opus::File::isSupported(stream))
            return std::make_unique<TagLib::Ogg::Opus::File>(stream, false);
        if (TagLib::Ogg::FLAC::File::isSupported(stream))
            return std::make_unique<TagLib::Ogg::FLAC::File>(stream, false);
        return nullptr;
    }
    if (head.containsAt("ftyp", 4))
        return std::make_unique<TagLib::MP4::File>(stream, false);
    auto* factory = TagLib::ID3v2::FrameFactory::instance();
    if (TagLib::FLAC::File::isSupported(stream))
        return std::make_unique<TagLib::FLAC::File>(stream, factory, false);
    // An ID3v2 tag with no MPEG frame behind it still holds its pictures; TagLib's own test would refuse it.
    if (head.startsWith("ID3") || TagLib::MPEG::File::isSupported(stream))
        return std::make_unique<TagLib::MPEG::File>(stream, factory, false);
    return nullptr;
}

std::vector<Candidate> picturesOf(TagLib::File* file)
{
    std::vector<Candidate> found;
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) {
        if (mpeg->hasID3v2Tag())
            addId3v2Pictures(found, mpeg->ID3v2Tag());
    } else if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
        addFlacPictures(found, flac->pictureList());
        if (flac->hasXiphComment())
            addFlacPictures(found, flac->xiphComment()->pictureList());
        if (flac->hasID3v2Tag())
            addId3v2Pictures(found, flac->ID3v2Tag());
    } else if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file)) {
        const TagLib::MP4::Tag* tag = mp4->tag();
        if (tag != nullptr && tag->contains("covr")) {
            for (const TagLib::MP4::CoverArt& art : tag->item("covr").toCoverArtList())
                found.push_back({kUntyped, art.data(), mp4MimeType(art.format())});
        }
    } else if (auto* comment = dynamic_cast<TagLib::Ogg::XiphComment*>(file->tag())) {
        addFlacPictures(found, comment->pictureList());
    }
    return found;
}

// The signatures of the picture formats Qt reads. A damaged frame still parses into "a picture" of whatever bytes
// follow its broken header; those never start like a picture, and then the next candidate gets its turn.
bool looksLikePicture(const TagLib::ByteVector& data)
{
    return data.startsWith(TagLib::ByteVector("\xff\xd8\xff", 3)) || data.startsWith("\x89PNG") ||
           data.startsWith("GIF8") || data.startsWith("BM") ||
           (data.startsWith("RIFF") && data.containsAt("WEBP", 8)) || data.startsWith(TagLib::ByteVector("II*\0", 4)) ||
           data.startsWith(TagLib::ByteVector("MM\0*", 4));
}

bool usable(const Candidate& candidate)
{
    return candidate.data.size() <= EmbeddedCover::kMaxPictureBytes && looksLikePicture(candidate.data);
}

const Candidate* choose(const std::vector<Candidate>& candidates)
{
    for (int wanted : {EmbeddedCover::kTypeFrontCover, EmbeddedCover::kTypeOther}) {
        for (const Candidate& candidate : candidates) {
            if (candidate.type == wanted && usable(candidate))
                return &candidate;
        }
    }
    for (const Candidate& candidate : candidates) {
        if (usable(candidate))
            return &candidate;
    }
    return nullptr;
}

std::optional<EmbeddedCover::Picture> readStream(TagLib::IOStream* stream)
{
    // TagLib reports damage by an invalid file or missing frames, not by exceptions; an allocation that fails
    // on a damaged length is the one thing that could still throw, and it only means "no cover".
    try {
        const std::unique_ptr<TagLib::File> file = openByContent(stream);
        if (!file || !file->isValid())
            return std::nullopt;
        const std::vector<Candidate> candidates = picturesOf(file.get());
        const Candidate* chosen = choose(candidates);
        if (chosen == nullptr)
            return std::nullopt;
        EmbeddedCover::Picture picture;
        picture.data = QByteArray(chosen->data.data(), static_cast<qsizetype>(chosen->data.size()));
        picture.mimeType = QString::fromStdString(chosen->mimeType.to8Bit(true));
        return picture;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<EmbeddedCover::Picture> EmbeddedCover::fromBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<unsigned int>::max())
        return std::nullopt;
    const TagLib::ByteVector data(bytes.constData(), static_cast<unsigned int>(bytes.size()));
    TagLib::ByteVectorStream stream(data);
    return readStream(&stream);
}

std::optional<EmbeddedCover::Picture> EmbeddedCover::fromFile(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    RegularFile file(path);
    if (!file.isOpen())
        return std::nullopt;
#ifdef Q_OS_UNIX
    // TagLib takes the descriptor over and closes it; it reads no more than the tags and their pictures.
    const int descriptor = file.release();
    TagLib::FileStream stream(descriptor, true);
    if (!stream.isOpen()) {
        ::close(descriptor);
        return std::nullopt;
    }
#else
    const std::wstring name = path.toStdWString();
    TagLib::FileStream stream(name.c_str(), true);
    if (!stream.isOpen())
        return std::nullopt;
#endif
    return readStream(&stream);
}
