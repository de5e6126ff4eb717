// The readers and writers of IFC placements and representations over the
// geometry kernel, as other areas reach them; for now the guard of the
// host's wall defaults that an import holds while it makes walls. Other
// areas include only this header.
#pragma once

#include "shapes/wall_defaults_guard.h"
