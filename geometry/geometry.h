// The geometry kernel as other areas reach it: points and vectors with the
// tolerances, placements and transforms, the host's 3x4 matrix, plan angles
// and arcs, and intersections. Pure mathematics: it knows nothing of the host
// or of the STEP toolkit.
#pragma once

#include "geometry/arcs.h"
#include "geometry/constants.h"
#include "geometry/intersections.h"
#include "geometry/local_place.h"
#include "geometry/local_tran.h"
#include "geometry/p3_vector.h"
#include "geometry/plan_geometry.h"
#include "geometry/rotation_matrix.h"
