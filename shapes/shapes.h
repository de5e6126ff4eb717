// The readers and writers of IFC placements, representations and boundary
// representations over the geometry kernel, as other areas reach them: IFC
// points, directions and placements, products and shape representations
// chosen by kind, mapped items, bounding boxes, boundary representations
// (from IFC and from the host's 3D model), library-part parameters, IFC
// curves and profiles, site meshes, extruded solids with their cuts (between
// host elements, IFC bodies and generated library parts) and the services
// of library parts they use, and the guard of the host's wall defaults that
// an import holds while it makes walls, and the faces of space boundaries
// (zone faces split with their owners, written as curve-bounded planes)
// with the space-boundary step of a save.
// Other areas include only this header.
#pragma once

#include "shapes/any_handle.h"
#include "shapes/bounding_box.h"
#include "shapes/brep.h"
#include "shapes/brep_ifc_writer.h"
#include "shapes/brep_scripts.h"
#include "shapes/curve_bounded_plane.h"
#include "shapes/default_wall_guard.h"
#include "shapes/extruded.h"
#include "shapes/extruded_parts.h"
#include "shapes/extruded_solid_bodies.h"
#include "shapes/extrusion_ifc.h"
#include "shapes/hole_line_scripts.h"
#include "shapes/host_model_reader.h"
#include "shapes/host_outline.h"
#include "shapes/ifc_brep_reader.h"
#include "shapes/ifc_curves.h"
#include "shapes/ifc_placements.h"
#include "shapes/ifc_profiles.h"
#include "shapes/lib_params.h"
#include "shapes/lib_part_services.h"
#include "shapes/mappable_registry.h"
#include "shapes/mapped_item.h"
#include "shapes/product_shape.h"
#include "shapes/report_items.h"
#include "shapes/shape_library_parts.h"
#include "shapes/shape_rep.h"
#include "shapes/site_meshes.h"
#include "shapes/space_boundaries.h"
#include "shapes/space_rel_geom.h"
