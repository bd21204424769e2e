#include "platform/DisplayCheck.h"

namespace DisplayCheck {

QString connectError(const QString&)
{
    // Windows always has its desktop; there is no display server to be refused by.
    return {};
}

}  // namespace DisplayCheck
