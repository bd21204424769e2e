// The network module's entry: Qt's network stack behind HttpLine, for NetworkModule::entries() in the program.
#include "cover/QtHttpLine.h"
#include "cover/posix/NetworkModule.h"

#include <QtGlobal>

namespace {

HttpLine* openLine()
{
    return new QtHttpLine;
}

}  // namespace

extern "C" Q_DECL_EXPORT const NetworkModule::Entries* orvella_network()
{
    static const NetworkModule::Entries entries{PrivateModule::kVersion, &openLine, &QtHttpLine::systemIsOnline};
    return &entries;
}
