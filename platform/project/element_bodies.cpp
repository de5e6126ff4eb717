/*
 * Derives the 3D bodies of an element from the project, which it only reads. Walls and polygon
 * elements give at most one body each from their geometry; elements of types 6 and 7 run the 3D
 * script of their library part. For those, the parameters of part and element are merged into
 * variables, the script is evaluated, and one placement matrix is set on every resulting body.
 * What went wrong in a script goes to the notes, not to a return value.
 */
#include "platform/project/element_bodies.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

#include "platform/project/polygon_bodies.h"
#include "platform/project/project.h"
#include "platform/project/record_bytes.h"
#include "platform/project/wall_geometry.h"

namespace planora {

namespace {

// Parameters of this type are angles.
constexpr int32_t kAngleParam = 3;
constexpr double kPi = 3.14159265358979323846;
// Object and lamp fields.
constexpr size_t kMirrored = 83, kAngle = 88, kElevation = 96, kSizeA = 104, kSizeB = 112;
constexpr size_t kOriginX = 216, kOriginY = 224;
constexpr uint32_t k3DScript = PlFourCC("3DSC");

const LibPart* PartOf(const Project& project, const Element& e) {
  // Library indices count from 1, so 0 or an index past the end means no part, and callers have to
  // handle null.
  const int32_t index = e.LibPart();
  if (index < 1 || index > project.library.Count()) return nullptr;
  return &project.library.All()[size_t(index - 1)];
}

const std::vector<uint8_t>* ScriptOf(const LibPart& part) {
  for (const auto& [key, bytes] : part.sections)
    if (key.first == k3DScript) return &bytes;
  return nullptr;
}

double LevelOf(const Project& project, const Element& e) {
  const Story* s = project.stories.Find(e.Story());
  return s ? s->level : 0.0;
}

void AddParameters(const StoredParams& params, script::Variables& v) {
  for (int32_t k = 0; k < params.Count(); ++k) {
    const PlParamEntry entry = params.Entry(k);
    // Arrays and types 14 and 15 get no variable, so a script sees nothing of them from here.
    if (entry.dimension == PlParamArray || entry.type == 14 || entry.type == 15) continue;
    // The length is bounded by the field because a name that fills it has no terminator.
    const std::string name = script::UpperName(std::string(entry.name, strnlen(entry.name, sizeof entry.name)));
    if (name.empty()) continue;
    if (entry.type == 12) {
      const auto* text = reinterpret_cast<const char*>(entry.value);
      v[name] = script::Value::Of(std::string(text, strnlen(text, sizeof entry.value)));
    } else if (entry.type == kAngleParam) {
      // The host keeps angles in radians; scripts turn by degrees.
      v[name] = script::Value::Of(Field<double>(entry.value, 0) * 180 / kPi);
    } else {
      v[name] = script::Value::Of(Field<double>(entry.value, 0));
    }
  }
}

}  // namespace

void ScriptNotes::Add(const std::string& line) {
  // A line is kept and echoed the first time only, so many elements sharing one faulty script do
  // not flood the notes.
  if (!seen.insert(line).second) return;
  lines.push_back(line);
  if (echo) std::cerr << "planora: " << line << "\n";
}

// True means the element is of a kind that bodies are derived for, not that there will be any: a
// wall without polygons still yields none.
bool DerivesBodies(const Project& project, const Element& e) {
  const int32_t type = e.Type();
  if (type == 1) return true;
  if (IsPolygonBodyElement(e)) return true;
  if (type != 6 && type != 7) return false;
  const LibPart* part = PartOf(project, e);
  return part && ScriptOf(*part);
}

script::Variables ObjectVariables(const Project& project, const Element& e) {
  script::Variables v;
  const LibPart* part = PartOf(project, e);
  if (part) AddParameters(part->params, v);
  // The element's sizes are its own parameters A and B when it has them,
  // else its ratios of the part's.
  script::Variables own;
  if (e.memo.hasParams) AddParameters(e.memo.params, own);
  const auto size = [&](const char* name, size_t at, double given) {
    const auto it = own.find(name);
    if (it != own.end()) return it->second;
    const double ratio = Field<double>(e.bytes.data(), at);
    // A ratio of 2 on a part size of 0.5 gives 1.0. A part size of nearly zero counts as 1, so the
    // ratio itself becomes the size, and a ratio of zero or less leaves the part's size.
    return script::Value::Of(ratio > 0 ? ratio * (given > 1e-5 ? given : 1.0) : given);
  };
  const script::Value a = size("A", kSizeA, part ? part->a : 1.0), b = size("B", kSizeB, part ? part->b : 1.0);
  // The element's values go over the part's, and A and B come last, because without own sizes the
  // part's unscaled ones would still stand in `v`.
  for (auto& [name, value] : own) v[name] = value;
  v["A"] = a;
  v["B"] = b;
  if (!v.count("ZZYZX")) v["ZZYZX"] = script::Value::Of(1.0);
  return v;
}

script::Matrix34 ObjectMatrix(const Project& project, const Element& e) {
  const double a = Field<double>(e.bytes.data(), kAngle);
  const double c = std::cos(a), s = std::sin(a);
  const double m = e.bytes[kMirrored] ? -1.0 : 1.0;
  // Three rows of four, with the move in the last column. Mirroring negates x before the turn: at
  // 90 degrees the point (1, 0) goes to (0, 1) from the origin, mirrored to (0, -1).
  return {c * m, -s, 0, Field<double>(e.bytes.data(), kOriginX), s * m, c, 0, Field<double>(e.bytes.data(), kOriginY),
          0,     0,  1, LevelOf(project, e) + Field<double>(e.bytes.data(), kElevation)};
}

int32_t DerivedBodyCount(const Project& project, const Element& e) {
  if (e.Type() == 1) return WallBodyCountUncut(project, e);
  if (IsPolygonBodyElement(e)) return 1;
  // For the rest no count is given here; that of a script is known only once it has run.
  return -1;
}

std::vector<Body> DeriveBodies(const Project& project, const Element& e, ScriptNotes& notes,
                              script::ReadScripts& scripts) {
  std::vector<Body> bodies;
  if (e.Type() == 1) {
    Body wall = BodyOfWall(project, e);
    if (wall.polygons.empty()) return bodies;
    // Entry 11 is the height in the matrix, so this lifts the wall to its story's level.
    wall.matrix[11] = LevelOf(project, e);
    bodies.push_back(std::move(wall));
    return bodies;
  }
  if (IsPolygonBodyElement(e)) {
    Body prism = BodyOfPolygonElement(e);
    prism.material = project.attributes.MaterialToDraw(0);
    // The polygons carry a material of their own, which has to follow the body's.
    for (BodyPolygon& p : prism.polygons) p.material = prism.material;
    prism.matrix[11] = LevelOf(project, e);
    bodies.push_back(std::move(prism));
    return bodies;
  }
  const LibPart* part = PartOf(project, e);
  const std::vector<uint8_t>* text = part ? ScriptOf(*part) : nullptr;
  if (!text) return bodies;
  std::string script(text->begin(), text->end());
  // Cuts the text at its first zero byte, so that neither a terminator nor anything after it
  // reaches the script reader.
  script.erase(std::find(script.begin(), script.end(), '\0'), script.end());
  // Drawn in the project's first material while the script names none.
  const int16_t material = project.attributes.MaterialToDraw(0);
  script::Evaluation run = script::Evaluate3D(scripts.Of(script), ObjectVariables(project, e), material);
  for (const std::string& word : run.notEvaluated) notes.Add("3D scripts: " + word + " is not evaluated");
  // Only the first error is spelled out: three errors end in "(and 2 more)". Bodies the run did
  // return are still placed and handed back.
  if (!run.errors.empty())
    notes.Add("3D script of " + part->fileName + ": " + run.errors.front() +
              (run.errors.size() > 1 ? " (and " + std::to_string(run.errors.size() - 1) + " more)" : ""));
  const script::Matrix34 placement = ObjectMatrix(project, e);
  for (Body& b : run.bodies) {
    b.matrix = placement;
    bodies.push_back(std::move(b));
  }
  return bodies;
}

}  // namespace planora
