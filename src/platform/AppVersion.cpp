/*
 * Builds the version strings from the three ORVELLA_VERSION macros and prints them when the
 * command line asks for them.
 */
#include "platform/AppVersion.h"

#include <cstdio>
#include <cstring>

namespace AppVersion {

QString number()
{
    return QStringLiteral("%1.%2.%3").arg(ORVELLA_VERSION_MAJOR).arg(ORVELLA_VERSION_MINOR).arg(ORVELLA_VERSION_PATCH);
}

QString text()
{
    return QStringLiteral("Orvella ") + number();
}

bool printIfAsked(int argc, char** argv)
{
    // Starts at 1 to skip the program's own name; only an exact "--version" counts, and the first
    // one found ends the scan.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", qPrintable(text()));
            return true;
        }
    return false;
}

}  // namespace AppVersion
