/*
 * Loads the network module on the first call and gives every later caller the same entries, or
 * null.
 */
#include "web/posix/NetworkModule.h"

const NetworkModule::Entries* NetworkModule::entries()
{
    // A function-local static runs the load once, so a failed load is not retried and its message
    // appears once.
    static const Entries* const loaded = PrivateModule::load<Entries>(
        kFileName, kEntry, "the network module", "no cover is fetched from the web and no player's web art is shown");
    return loaded;
}
