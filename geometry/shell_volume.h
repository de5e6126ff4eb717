// Whether the faces of one shell close a volume, and the volume they enclose.
// A shell is a face list as NextShell gives it: vertex indices, -1 before
// holes, -2 after faces, -3 at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/p3_vector.h"

// True when every directed edge of the shell's loops, holes included, is
// matched by a later reverse edge and the shell has more than two edges; an
// edge used twice the same way needs two reverse partners.
bool IsShellClosed(const std::vector<int32_t>& shell);
// The signed volume the faces enclose, positive for outward faces: each fan
// triangle's plan area times the height of its centroid, signed by the
// orientation of its face. A hole's loop is taken off its face, whichever way
// the hole runs, so that a slab with an opening has the volume of the
// pierced slab.
double ShellVolume(const std::vector<P3Vector>& points, const std::vector<int32_t>& shell);
