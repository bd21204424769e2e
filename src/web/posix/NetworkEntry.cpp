// The network module's entry: Qt's network stack behind HttpLine, for NetworkModule::entries() in the program.
#include "web/QtHttpLine.h"
#include "web/posix/NetworkModule.h"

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
