// The embedded-cover reader of the tag-reader module, loaded at the first song whose folder has no cover.
#include "tags/EmbeddedCover.h"

#include "tags/posix/TagReaderModule.h"

std::optional<EmbeddedCover::Picture> EmbeddedCover::fromFile(const QString& path)
{
    const TagReaderModule::Readers* readers = TagReaderModule::readers();
    return readers != nullptr ? readers->embeddedFromFile(path) : std::nullopt;
}

std::optional<EmbeddedCover::Picture> EmbeddedCover::fromBytes(const QByteArray& bytes)
{
    const TagReaderModule::Readers* readers = TagReaderModule::readers();
    return readers != nullptr ? readers->embeddedFromBytes(bytes) : std::nullopt;
}
