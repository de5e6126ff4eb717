// The geometry kernel as other areas reach it: points and vectors with the
// tolerances, placements and transforms, the host's 3x4 matrix, plan angles
// and arcs, intersections, circle recognition, the point hash and bit set,
// the boundary-representation model with the measures, cleanup,
// triangulation, shells, quantities and contour polygons of its face lists,
// outlines of points and arcs and the profile shapes, cut planes and
// extruded solids. Pure mathematics: it knows nothing of the host or of the
// STEP toolkit.
#pragma once

#include "geometry/arcs.h"
#include "geometry/brep_model.h"
#include "geometry/brep_quantities.h"
#include "geometry/brep_shape_analysis.h"
#include "geometry/circle_recognition.h"
#include "geometry/common_segments.h"
#include "geometry/constants.h"
#include "geometry/contour_measures.h"
#include "geometry/contour_polygons.h"
#include "geometry/convex_decomposition.h"
#include "geometry/curve_evaluator.h"
#include "geometry/curve_lists.h"
#include "geometry/cut_params.h"
#include "geometry/edge_hash.h"
#include "geometry/face_2d.h"
#include "geometry/face_3d.h"
#include "geometry/face_list_cleanup.h"
#include "geometry/face_operations_2d.h"
#include "geometry/face_operations_3d.h"
#include "geometry/extruded_model.h"
#include "geometry/face_sets.h"
#include "geometry/face_triangulation.h"
#include "geometry/interior_point.h"
#include "geometry/intersections.h"
#include "geometry/local_place.h"
#include "geometry/local_tran.h"
#include "geometry/p3_vector.h"
#include "geometry/plan_boundary.h"
#include "geometry/point_hash.h"
#include "geometry/polygon_groups.h"
#include "geometry/profile_outline.h"
#include "geometry/profile_shapes.h"
#include "geometry/rotation_matrix.h"
#include "geometry/shell_volume.h"
#include "geometry/slab_recognition.h"
