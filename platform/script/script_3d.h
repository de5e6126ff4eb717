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
#include <memory>
#include <string>
#include <utility>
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
Evaluation Evaluate3D(const Script& script, const Variables& variables, int16_t material);

// Scripts as read, kept by their text, so that the many elements of one
// library part have its script read once: the last few texts met.
class ReadScripts {
 public:
  // The script of the text, read now or kept from before; it stays valid
  // until the next call.
  const Script& Of(const std::string& text);

 private:
  static constexpr size_t kKept = 16;
  // The one met last is last.
  std::vector<std::pair<std::string, std::unique_ptr<Script>>> kept_;
};

}  // namespace planora::script
