// The album tags' reader of the tag-reader module, loaded at the first web search or library scan.
#include "tags/AlbumTags.h"

#include "tags/posix/TagReaderModule.h"

AlbumTags AlbumTags::read(const QString& path)
{
    // Without the module a song reads as one without names, as a damaged file does.
    const TagReaderModule::Readers* readers = TagReaderModule::readers();
    return readers != nullptr ? readers->albumTags(path) : AlbumTags{};
}
