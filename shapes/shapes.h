// The readers and writers of IFC placements, representations and boundary
// representations over the geometry kernel, the library parts and host
// elements made from them, and the guard of the host's wall defaults that
// an import holds while it makes walls. Other areas include only this header.
#pragma once

#include "shapes/default_wall_guard.h"
#include "shapes/host_model_reader.h"
#include "shapes/site_meshes.h"
