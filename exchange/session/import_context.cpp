#include "exchange/session/import_context.h"

namespace exchange {
namespace {

ImportContext* g_context = nullptr;

}  // namespace

ImportContext* GetImportContext() { return g_context; }
void SetImportContext(ImportContext* context) { g_context = context; }
void ClearImportContext() { g_context = nullptr; }

}  // namespace exchange
