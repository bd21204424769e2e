// The tag-reader module's entry: the readers built into it, for TagReaderModule::readers() in the program.
#include "tags/posix/TagReaderModule.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT const TagReaderModule::Readers* orvella_tag_readers()
{
    static const TagReaderModule::Readers readers{TagReaderModule::kVersion, &EmbeddedCover::fromFile,
                                                  &EmbeddedCover::fromBytes, &AlbumTags::read};
    return &readers;
}
