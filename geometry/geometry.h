// The geometry kernel as other areas reach it: points and vectors, and the
// vector and plan operations over them. Pure mathematics: it knows nothing
// of the host or of the STEP toolkit.
#pragma once

#include "geometry/p3_vector.h"
#include "geometry/plan_geometry.h"
