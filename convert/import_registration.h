// The one list the import's steps are built from: each converter, and each
// other step of the import that a later part provides, sets its entry of
// the import's table here. An entry left empty is a step that is not built;
// the import counts what reaches it and says so.
#pragma once

#include "exchange/session/session.h"

namespace convert {

void RegisterImportSeams(exchange::ImportSeams& seams);

}  // namespace convert
