// The operating-system entry of an add-on module: attach when the host loads
// it, detach when the host unloads it. Linked into the modules only, so that
// test programs attach when they choose. The file library's static object is
// held from the load to the unload, around the attach.
#include "addon/hostapi/file_library.h"
#include "addon/hostapi/module_state.h"

namespace {

__attribute__((constructor)) void OnProcessAttach() {
  hostapi::AcquireFileLibraryStatic();
  hostapi::AttachModule();
}
__attribute__((destructor)) void OnProcessDetach() {
  hostapi::DetachModule();
  hostapi::ReleaseFileLibraryStatic();
}

} // namespace
