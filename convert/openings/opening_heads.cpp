// The opening head: the block a wall part's 3D script carries for each of
// its openings, the cut polygon in the part's unit box with the GlobalId of
// the opening. Written on import, read back when the part is read again.
#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "convert/lib_part_services.h"
#include "convert/openings/opening_records.h"

namespace convert {
namespace {

double Size(double size) { return size <= CoarseTolerance ? 1.0 : size; }

// How long the part's scaling by size makes a unit step along v.
double Stretch(const P3Vector& size, const P3Vector& v) {
  return P3Vector::Length(P3Vector(size.x * v.x, size.y * v.y, size.z * v.z));
}

bool Word(const char* text, int32_t* pos, const char* expected) {
  CXString word;
  return ScriptReadWord(text, pos, &word) && std::strcmp(word.GetText(), expected) == 0;
}

bool Comma(const char* text, int32_t* pos) { return ScriptSkipComma(text, pos); }

// The numbers of a row of the transform, each after a comma but the first.
bool Numbers(const char* text, int32_t* pos, double* out, int32_t n, bool leadingComma) {
  for (int32_t k = 0; k < n; ++k) {
    if ((k > 0 || leadingComma) && !Comma(text, pos)) return false;
    if (!ScriptReadReal(text, pos, &out[k])) return false;
  }
  return true;
}

// Where the text is found from `from`, without case; -1 when it is not.
int32_t FindWithoutCase(const char* text, int32_t from, const char* what) {
  const size_t n = std::strlen(what);
  for (int32_t p = from; text[p]; ++p) {
    size_t k = 0;
    const char* at = text + p;
    while (k < n && at[k] && std::tolower(static_cast<unsigned char>(at[k])) ==
                                 std::tolower(static_cast<unsigned char>(what[k])))
      ++k;
    if (k == n) return p;
  }
  return -1;
}

// The unique id of the filling object the part names for the opening's
// GlobalId, 0 for none: only the part of the element ownId names its own
// fillings, so that a copy of the element does not take the original's.
int32_t FillingObjectOf(const PartParameters& parameters, const std::string& guid, int32_t ownId) {
  const auto positive = [](const PartParameter& p) {
    const long v = std::strtol(p.value.c_str(), nullptr, 10);
    return p.type == shapes::kParamInteger && v > 0 && v <= INT32_MAX ? int32_t(v) : 0;
  };
  int32_t own = 0;
  for (const PartParameter& p : parameters)
    if (p.name == "IFC2x_ownuid" && (own = positive(p)) > 0) break;
  if (own == 0 || own != ownId) return 0;
  const std::string prefix = "IFC2x_opguid_";
  std::string number;
  for (const PartParameter& p : parameters)
    if (p.type == shapes::kParamText && p.value == guid && p.name.compare(0, prefix.size(), prefix) == 0) {
      number = p.name.substr(prefix.size());
      break;
    }
  if (number.empty()) return 0;
  for (const PartParameter& p : parameters)
    if (p.name == "IFC2x_opfillidx_" + number) return positive(p);
  return 0;
}

}  // namespace

bool ReadPartParameters(ElemRecArray records, int32_t i, PartParameters* parameters) {
  if (!parameters) return false;
  parameters->clear();
  CXPagedArray<CXString> names, values;
  CXPagedArray<int> types;
  if (!ElemRec_GetParamLists(records, i, &names, &types, &values)) return false;
  for (int32_t k = 0; k < names.Count() && k < types.Count() && k < values.Count(); ++k)
    parameters->push_back({names.Get(k)->GetText(), *types.Get(k), values.Get(k)->GetText()});
  return true;
}

bool CXOpening::WriteOpeningHead(const LocalTran& partTransform, const P3Vector& size, shapes::ScriptText& script3D,
                                 shapes::ScriptText& cutEnds) const {
  if (outline.size() < 3) return false;
  LocalTran t = partTransform;
  P3Vector o, n, d;
  if (!t.InverseTransformPoint(outlineCentre, &o) ||
      !t.InverseTransformDirection(P3Vector::Cross(wallDirection, GlobalZAxis), &n) ||
      !t.InverseTransformDirection(wallDirection, &d))
    return false;
  n = P3Vector::Normalized(n);
  d = P3Vector::Normalized(d);
  const P3Vector u = P3Vector::Cross(n, d);
  const P3Vector box(Size(size.x), Size(size.y), Size(size.z));
  const P3Vector s(1 / box.x, 1 / box.y, 1 / box.z);
  // The outline's x runs along d and its y along u: each is divided by
  // what the part's scaling makes of a unit step that way, so that the
  // reader's factors give it back whichever way the opening faces.
  const double sx = 1 / Stretch(box, d), sy = 1 / Stretch(box, u);
  CXString text;
  text.Append("\n\n!Begin opening head");
  text.Append("\nGUID=\"").Append(guid.c_str()).Append("\"");
  text.Append("\nDEPTH=").AppendDouble(params.depth);
  text.Append("\nMUL A, B, ZZYZX");
  text.Append("\nXFORM\t").AppendDouble(d.x).Append(", ").AppendDouble(u.x).Append(", ").AppendDouble(n.x);
  text.Append(", ").AppendDouble(o.x * s.x).Append(", ");
  text.Append("\n\t\t").AppendDouble(d.y).Append(", ").AppendDouble(u.y).Append(", ").AppendDouble(n.y);
  text.Append(", ").AppendDouble(o.y * s.y).Append(", ");
  text.Append("\n\t\t").AppendDouble(d.z).Append(", ").AppendDouble(u.z).Append(", ").AppendDouble(n.z);
  text.Append(", ").AppendDouble(o.z * s.z);
  text.Append("\nCUTPOLY ").AppendInt(static_cast<int32_t>(outline.size()));
  for (const P3Vector& p : outline) text.Append(",\n  ").AppendDouble(p.x * sx).Append(", ").AppendDouble(p.y * sy);
  text.Append("\nDEL 2");
  text.Append("\n!End opening head\n");
  shapes::AppendScriptText(script3D, text.GetText());
  shapes::AppendScriptText(cutEnds, "\nCUTEND");
  return true;
}

bool CXOpening::ParseOpeningHead(const char* script, int32_t* position, const PartParameters& parameters,
                                 const std::vector<P3Vector>& wallPoints, int32_t ownId,
                                 const LocalTran& partTransform) {
  if (!script || !position) return false;
  int32_t pos = FindWithoutCase(script, *position, "!Begin opening head");
  if (pos < 0) return false;
  double a = 1.0, b = 1.0, zzyzx = 1.0;
  bool gotA = false, gotB = false, gotZ = false;
  for (const PartParameter& p : parameters) {
    if (gotA && gotB && gotZ) break;
    if (p.type != shapes::kParamLength) continue;
    const double v = std::strtod(p.value.c_str(), nullptr);
    if (!gotA && p.name == "A") a = v, gotA = true;
    else if (!gotB && p.name == "B") b = v, gotB = true;
    else if (!gotZ && p.name == "ZZYZX") zzyzx = v, gotZ = true;
  }
  CXString id;
  double depthText = 0;
  if (!Word(script, &pos, "GUID") || !ScriptExpectChar(script, &pos, '=') || !ScriptReadString(script, &pos, &id))
    return false;
  guid = id.GetText();
  if (!Word(script, &pos, "DEPTH") || !ScriptExpectChar(script, &pos, '=') || !ScriptReadReal(script, &pos, &depthText))
    return false;
  if (!Word(script, &pos, "MUL") || !Word(script, &pos, "A") || !Comma(script, &pos) || !Word(script, &pos, "B") ||
      !Comma(script, &pos) || !Word(script, &pos, "ZZYZX"))
    return false;
  double m[12];
  if (!Word(script, &pos, "XFORM") || !Numbers(script, &pos, m, 12, false)) return false;
  int32_t count = 0;
  if (!Word(script, &pos, "CUTPOLY") || !ScriptReadInt(script, &pos, &count) || count < 0) return false;
  const P3Vector box(a, b, zzyzx);
  const double kx = Stretch(box, P3Vector::Normalized(P3Vector(m[0], m[4], m[8])));
  const double ky = Stretch(box, P3Vector::Normalized(P3Vector(m[1], m[5], m[9])));
  std::vector<P3Vector> points;
  for (int32_t k = 0; k < count; ++k) {
    double xy[2];
    if (!Numbers(script, &pos, xy, 2, true)) return false;
    points.emplace_back(xy[0] * kx, xy[1] * ky, 0);
  }
  int32_t del = 0;
  if (!Word(script, &pos, "DEL") || !ScriptReadInt(script, &pos, &del) || del != 2) return false;
  *position = pos;
  P3Vector origin(m[3] * a, m[7] * b, m[11] * zzyzx);
  const P3Vector x = P3Vector::Normalized(P3Vector(m[0], m[4], m[8]));
  const P3Vector y = P3Vector::Normalized(P3Vector(m[1], m[5], m[9]));
  const P3Vector w = P3Vector::Cross(y, x);
  double lo = 0, hi = 0;
  for (const P3Vector& p : wallPoints) {
    const double along = P3Vector::Dot(w, P3Vector::Subtract(p, origin));
    lo = std::min(lo, along);
    hi = std::max(hi, along);
  }
  origin = P3Vector::Add(origin, P3Vector::Scale(lo, w));
  params.depth = hi - lo;
  params.location = origin;
  placement.SetAxes(origin, y, x);
  cutOutline = CurveEvaluator(kCurveArea, lengthFactor);
  cutOutline.subdivisions = 10;
  for (const P3Vector& p : points) cutOutline.points.emplace_back(-p.x, p.y, 0);
  cutOutline.transform.SetIdentity();
  // The opening's size is its outline's, which the door or window filling
  // it is written with.
  if (!points.empty()) {
    double x0 = points.front().x, x1 = x0, y0 = points.front().y, y1 = y0;
    for (const P3Vector& p : points) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    params.width = x1 - x0;
    params.height = y1 - y0;
  }
  isValid = 1;
  const int32_t fillingId = FillingObjectOf(parameters, guid, ownId);
  if (fillingId > 0) (void)ReadFillingObject(ElemType_Object, fillingId, partTransform);
  return true;
}

}  // namespace convert
