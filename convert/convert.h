// The element converters as other areas reach them: the list the import's
// steps are built from, the library-part services of the script writers,
// and for now the association of coverings. Other
// areas include only this header.
#pragma once

#include "convert/coverings.h"
#include "convert/import_registration.h"
#include "convert/script_text.h"
