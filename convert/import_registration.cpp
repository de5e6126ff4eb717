#include "convert/import_registration.h"

namespace convert {

void RegisterImportSeams(exchange::ImportSeams& seams) {
  // No converter is built yet: every entry keeps its empty default.
  seams = exchange::ImportSeams();
}

}  // namespace convert
