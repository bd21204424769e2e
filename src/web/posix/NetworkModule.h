#pragma once

#include "platform/posix/PrivateModule.h"

class HttpLine;

// The network stack's module (liborvella_network.so, a PrivateModule): QtNetwork and what it pulls in (Kerberos,
// the proxy libraries) are mapped only once Orvella goes to the web.
class NetworkModule {
public:
    // What the module hands the program.
    struct Entries {
        int version;
        HttpLine* (*openLine)();
        bool (*isOnline)();
    };

    static constexpr const char* kFileName = "liborvella_network.so";
    // The module's one exported function, of C linkage: const Entries* orvella_network().
    static constexpr const char* kEntry = "orvella_network";

    // The entries, loading the module at the first call; null when it cannot be loaded (said once on stderr).
    static const Entries* entries();
};
