// The one symbol through which add-on modules find the host's libraries
// (dlsym(RTLD_DEFAULT, "PlanoraHostLibraries")); planora and the harness
// test programs export it, so no add-on links a platform target.
#include "platform/host/host.h"

extern "C" {
extern __attribute__((visibility("default"))) const PlHostLibraries PlanoraHostLibraries;
const PlHostLibraries PlanoraHostLibraries = {
    PlHostLibrariesVersion,
    sizeof(PlHostLibraries),
    planora::KvEntries(),
    nullptr,
    nullptr,
    nullptr,
    planora::WinEntries(),
};
}

namespace planora {
const PlHostLibraries* HostLibraryTables() { return &PlanoraHostLibraries; }
} // namespace planora
