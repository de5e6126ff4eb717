// The operating-system entry of an add-on module: attach when the host loads
// it, detach when the host unloads it. Linked into the modules only, so that
// test programs attach when they choose.
#include "addon/hostapi/module_state.h"

namespace {

__attribute__((constructor)) void OnProcessAttach() { hostapi::AttachModule(); }
__attribute__((destructor)) void OnProcessDetach() { hostapi::DetachModule(); }

} // namespace
