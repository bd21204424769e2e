/*
 * Loads the tag-reader module at its first use and returns that same result ever after.
 */
#include "tags/posix/TagReaderModule.h"

const TagReaderModule::Readers* TagReaderModule::readers()
{
    static const Readers* const loaded = PrivateModule::load<Readers>(
        kFileName, kEntry, "the tag readers", "covers inside song files and their tags are not read");
    return loaded;
}
