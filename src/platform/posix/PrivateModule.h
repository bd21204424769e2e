#pragma once

// Orvella's own modules (liborvella_*.so), each holding code that pulls in libraries most runs never need, loaded
// at its first use. A module lies beside the executable (a build or an unpacked copy) or in
// ../lib/orvella/modules (installed), exports one function of C linkage that answers a table whose first member
// is the module's version, and must come from the same version as the program: one of another is refused.
namespace PrivateModule {

constexpr int kVersion = ORVELLA_VERSION_MAJOR * 10000 + ORVELLA_VERSION_MINOR * 100 + ORVELLA_VERSION_PATCH;

// The table the module `fileName` answers from its function `entry`; null when it cannot be loaded, said on
// stderr with `loss`, what the program goes without. The module stays loaded for the program's life.
const void* load(const char* fileName, const char* entry, const char* what, const char* loss);

// The same, typed: Table's first member is the int version.
template <class Table>
const Table* load(const char* fileName, const char* entry, const char* what, const char* loss)
{
    return static_cast<const Table*>(load(fileName, entry, what, loss));
}

}  // namespace PrivateModule
