// The evaluation of a library part's 3D script: the bodies its statements
// build, in the part's own coordinates. Evaluated are the transformations
// (ADD, ADDX, ADDY, ADDZ, MUL, MULX, MULY, MULZ, ROTX, ROTY, ROTZ, XFORM,
// DEL), the boundary statements (VERT, VECT, EDGE, PGON, BODY), EXTRUDE,
// the cuts (CUTPLANE, CUTPOLY, CUTPOLYA, CUTEND), IF with ELSE and ENDIF,
// assignments, and expressions over the part's parameters; HOTSPOT draws
// nothing. Any other statement is named once in the result and passed by.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/project/model3d.h"
#include "platform/script/script_syntax.h"

namespace planora::script {

// By upper-case name: A, B, ZZYZX and the part's parameters.
using Variables = std::map<std::string, Value>;

struct Evaluation {
  std::vector<Body> bodies;
  // Statements that build nothing here, each once, in the order met.
  std::vector<std::string> notEvaluated;
  // "line N: reason" of statements that were wrong.
  std::vector<std::string> errors;
};

// Arcs of profiles and cut polygons are drawn with a segment per this many
// degrees of their sweep, or fewer.
constexpr double kArcStepDegrees = 10.0;

Evaluation Evaluate3D(const std::string& text, const Variables& variables, int16_t material);

}  // namespace planora::script
