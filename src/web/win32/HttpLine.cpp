// On Windows the network stack is linked in (Qt is static there): the line is Qt's own.
#include "web/HttpLine.h"

#include "web/QtHttpLine.h"

std::unique_ptr<HttpLine> HttpLine::open()
{
    return std::make_unique<QtHttpLine>();
}

bool HttpLine::isOnline()
{
    return QtHttpLine::systemIsOnline();
}
