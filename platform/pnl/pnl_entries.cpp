// The C-ABI entry points of Pnl, the host's dialog library.
#include "platform/host/host.h"

namespace planora {

namespace {

int16_t Alert(int32_t kind, const char* title, const char* text, const char* a, const char* b,
              const char* c, const char* d) {
  Host* h = Host::Current();
  if (!h) return 0;
  const int16_t answer = h->GetAlerts().Show(h->GetAnswers(), kind, title, text, a, b, c, d);
  h->LibraryCall("pnl", "alert", title ? title : "", std::to_string(answer));
  return answer;
}

const PlPnlTable kPnl = {sizeof(PlPnlTable), Alert};

} // namespace

const PlPnlTable* PnlEntries() { return &kPnl; }

} // namespace planora
