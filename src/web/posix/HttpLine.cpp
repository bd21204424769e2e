// The program's side of the network module: the line and the reachability come from it, loaded at first use.
#include "web/HttpLine.h"

#include "web/posix/NetworkModule.h"

std::unique_ptr<HttpLine> HttpLine::open()
{
    const NetworkModule::Entries* entries = NetworkModule::entries();
    return std::unique_ptr<HttpLine>(entries != nullptr ? entries->openLine() : nullptr);
}

bool HttpLine::isOnline()
{
    const NetworkModule::Entries* entries = NetworkModule::entries();
    return entries != nullptr && entries->isOnline();
}
