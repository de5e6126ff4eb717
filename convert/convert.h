// The element converters as other areas reach them: the list the import's
// steps are built from, the wall, opening, door and window converters and
// the product and space converters, the export of library-part objects and
// their kinds, the beam and column exporters, the coverings' ties, the tree
// nodes of imported elements, the library-part services of the shape
// writers and readers. Other areas include only this header.
#pragma once

#include "convert/beams/member_export.h"
#include "convert/body_script.h"
#include "convert/coverings/coverings.h"
#include "convert/element_guids.h"
#include "convert/element_nodes.h"
#include "convert/grids/grid_export.h"
#include "convert/ifc_parameters.h"
#include "convert/import_registration.h"
#include "convert/lib_name_collection.h"
#include "convert/lib_part_creation.h"
#include "convert/lib_part_kinds.h"
#include "convert/lib_part_services.h"
#include "convert/object_property_sets.h"
#include "convert/objects/lib_part_ifc_type.h"
#include "convert/objects/lib_part_object_export.h"
#include "convert/objects/root_type_instances.h"
#include "convert/products/product_import.h"
#include "convert/root_conversion.h"
#include "convert/script_text.h"
#include "convert/slabs/slab_export.h"
#include "convert/spaces/space_import.h"
#include "convert/spaces/zone_export.h"
#include "convert/walls/wall_export.h"
#include "convert/walls/wall_import.h"
#include "convert/walls/wall_item.h"
