/*
 * Turns an extrusion into a 3D script, a 2D script and a parameter list, and makes a library part
 * of them. WriteExtrudedLibraryPartScripts calls the other writers in a fixed order: local
 * systems, cuts, profile, then the CUTENDs that close the cuts. They share one growing script and
 * one parameter list; much of the script refers to parameters by name, so a name must be the same
 * in both. Transformations written by one step hold for the next ones until a DEL removes them.
 */
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "shapes/extruded_parts.h"

namespace shapes {
namespace {

// A script number: "%*.*f" with width 1 and 15 decimals.
std::string Number(double v) {
  char text[400];
  std::snprintf(text, sizeof text, "%*.*f", kScriptNumberWidth, kScriptNumberDecimals, v);
  return text;
}

// A parameter value: "%f".
std::string Value(double v) {
  char text[400];
  std::snprintf(text, sizeof text, "%f", v);
  return text;
}

void Add(ScriptText* script, const std::string& text) { AppendScriptText(*script, text.c_str()); }

void Parameter(CXParamList* parameters, const char* name, const char* description, int32_t type, double v) {
  parameters->emplace_back(name, description, Value(v).c_str(), type, false, false);
}

// For unit vectors the length is the sine of their angle, so opposite directions count as parallel
// too.
bool Parallel(const P3Vector& a, const P3Vector& b) {
  return P3Vector::Length(P3Vector::Cross(a, b)) <= CoarseTolerance;
}

// The curve in the extrusion's local system.
CurveEvaluator Local(const CurveEvaluator& curve, const LocalTran& composed) {
  CurveEvaluator copy(curve);
  (void)PointList::InverseTransform(copy, composed);
  return copy;
}

// The entries of a status list as script text; statuses other than 4000
// shifted by `shift`.
std::string Entries(const std::vector<P3Vector>& list, int32_t shift) {
  std::string text;
  for (const P3Vector& e : list) {
    const auto status = static_cast<int32_t>(e.z);
    if (status == 4000) {
      // x is written as 0 and the shift is left out. With shift 15 a status of 0 becomes 15, while
      // 4000 stays 4000.
      text += ",\n0, " + Number(e.y) + ", 4000";
    } else {
      text += ",\n" + Number(e.x) + ", " + Number(e.y) + ", " + std::to_string(static_cast<int32_t>(e.z + shift));
    }
  }
  return text;
}

// Chooses how the openings are written: as holes of the profile when all run along the sweep, else
// every one as a cut polygon, the parallel ones included. The sweep is taken out of the
// extrusion's system because the opening directions are kept outside it.
bool OpeningsParallel(const CXExtruded& e) {
  const P3Vector sweep = e.ComposedTransform().TransformDirection(e.extrusionDirection);
  for (int32_t i = 0; i < e.openings.Count(); ++i) {
    if (!Parallel(e.openingDirections.Get(i), sweep)) return false;
  }
  return true;
}

// Four corners at the start of the sweep and the same four at its end. The I-shape uses them as
// well, since its outline spans the same w by d rectangle.
const char* const kRectangleHotspots =
    "\nHOTSPOT -w/2, -d/2, 0\nHOTSPOT  w/2, -d/2, 0\nHOTSPOT  w/2,  d/2, 0\nHOTSPOT -w/2,  d/2, 0"
    "\nHOTSPOT -w/2 + exx, -d/2 + exy, exz\nHOTSPOT  w/2 + exx, -d/2 + exy, exz"
    "\nHOTSPOT  w/2 + exx,  d/2 + exy, exz\nHOTSPOT -w/2 + exx,  d/2 + exy, exz";

}  // namespace

// Finds the angles, in radians, for which ROTZ, ROTY and ROTX in that order turn the global axes
// onto the system: rz and ry place the x axis, rx then turns about it until z meets zs. For x =
// (0, 1, 0) and zs = (0, 0, 1), rz is a quarter turn and the others are 0.
void SystemRotations(const P3Vector& x, const P3Vector& zs, double* rz, double* ry, double* rx) {
  // For a vertical x axis rz has no definite value; it is set to 0 and rx takes the whole turn
  // about the vertical. x = (0, 0, -1) and zs = (1, 0, 0) give ry a quarter turn and rx 0.
  if (std::fabs(x.x) > CoarseTolerance || std::fabs(x.y) > CoarseTolerance) {
    *ry = Atan2Guarded(-x.z, std::hypot(x.x, x.y));
    // The y axis after rz and ry alone. It is horizontal, and zs measured against it and against x
    // cross b gives the sine and cosine of rx.
    const P3Vector b = P3Vector::Normalized(P3Vector::Cross(GlobalZAxis, x));
    *rx = Atan2Guarded(-P3Vector::Dot(zs, b), P3Vector::Dot(P3Vector::Cross(x, b), zs));
    *rz = Atan2Guarded(x.y, x.x);
  } else if (x.z > 0) {
    *ry = -kHalfPi;
    *rx = Atan2Guarded(-zs.y, -zs.x);
    *rz = 0;
  } else {
    *ry = kHalfPi;
    *rx = -Atan2Guarded(zs.y, zs.x);
    *rz = 0;
  }
}

// Writes only the tilt of the placement: rz is computed but goes neither into the script nor into
// the parameters.
bool WriteObjectLocalSystemScript(const CXExtruded& e, ScriptText* script, CXParamList* parameters) {
  if (!script || !parameters) return false;
  double rz = 0, ry = 0, rx = 0;
  SystemRotations(e.placement.TransformDirection(GlobalXAxis), e.placement.TransformDirection(GlobalZAxis), &rz,
                  &ry, &rx);
  Add(script, "\n\n");
  Add(script, "!OBJECT LOCAL SYSTEM");
  Add(script, "\nROTY ry");
  Add(script, "\nROTX rx");
  Parameter(parameters, "rx", "Rot X", kParamAngle, rx);
  Parameter(parameters, "ry", "Rot Y", kParamAngle, ry);
  return true;
}

bool WriteExtrusionLocalSystemScript(const CXExtruded& e, ScriptText* script, CXParamList* parameters) {
  if (!script || !parameters) return false;
  const P3Vector zs = e.positionAxis;
  // The reference direction made perpendicular to the axis: axis (0, 0, 1) and reference (1, 0, 1)
  // give first (0, 1, 0), then (1, 0, 0).
  const P3Vector x =
      P3Vector::Cross(P3Vector::Normalized(P3Vector::Cross(e.positionAxis, e.positionRefDirection)), e.positionAxis);
  double rz = 0, ry = 0, rx = 0;
  SystemRotations(x, zs, &rz, &ry, &rx);
  for (const char* text : {"\n\n", "!EXTRUSION LOCAL SYSTEM", "\nADD ", "expx", ", ", "expy", ", ", "expz", "\nROTZ ",
                           "exrz", "\nROTY ", "exry", "\nROTX ", "exrx"})
    Add(script, text);
  Parameter(parameters, "expx", "Extrusion pos. X", kParamLength, e.positionOrigin.x);
  Parameter(parameters, "expy", "Extrusion pos. Y", kParamLength, e.positionOrigin.y);
  Parameter(parameters, "expz", "Extrusion pos. Z", kParamLength, e.positionOrigin.z);
  Parameter(parameters, "exrz", "Extrusion rot. Z", kParamAngle, rz);
  Parameter(parameters, "exry", "Extrusion rot. Y", kParamAngle, ry);
  Parameter(parameters, "exrx", "Extrusion rot. X", kParamAngle, rx);
  return true;
}

// The planes must stand before the shape, as a CUTPLANE acts on what follows it up to its CUTEND.
// Only the normal and offset of a cut are written.
bool WriteCutPlanesScript(const CXExtruded& e, ScriptText* script) {
  if (!script) return false;
  if (!e.cuts.HasEntries()) return true;
  CXCutParams local;
  (void)local.Allocate(e.cuts.count);
  for (int32_t k = 0; k < e.cuts.count; ++k) {
    if (k >= e.cuts.used) return false;
    (void)local.Append(e.cuts.items[size_t(k)]);
  }
  local.InverseTransform(e.ComposedTransform());
  Add(script, "\n\n");
  Add(script, "!CUTPLANES");
  for (const CutParams& cut : local.items) {
    const P3Vector n = cut.normal;
    // A point of the plane, for a unit normal. Together with the two turns that bring z onto the
    // normal it fixes the plane: normal (1, 0, 0) and offset 2 give ADD 2, 0, 0, then ROTZ 0 and
    // ROTY 90.
    const P3Vector p = P3Vector::Scale(cut.offset, n);
    const double az =
        std::fabs(n.x) > CoarseTolerance || std::fabs(n.y) > CoarseTolerance ? Atan2Guarded(n.y, n.x) : 0;
    const double ay = Atan2Guarded(std::hypot(n.x, n.y), n.z);
    // Literal angles are written in degrees, unlike the angle parameters, which keep radians. DEL
    // 3 takes back the ADD and both rotations, so the next plane starts from the extrusion's
    // system again.
    Add(script, "\nADD " + Number(p.x) + ", " + Number(p.y) + ", " + Number(p.z) + "\nROTZ " +
                    Number(az * kDegreesPerRadian) + "\nROTY " + Number(ay * kDegreesPerRadian) +
                    "\nCUTPLANE\nDEL 3");
  }
  return true;
}

bool WriteExtrusionVectorParameters(const CXExtruded& e, CXParamList* parameters) {
  if (!parameters) return false;
  // Only depth sets the length: direction (0, 0, 2) and depth 3 give exz = 3.
  const P3Vector v = P3Vector::Scale(e.depth, P3Vector::Normalized(e.extrusionDirection));
  Parameter(parameters, "exx", "Extrusion X", kParamLength, v.x);
  Parameter(parameters, "exy", "Extrusion Y", kParamLength, v.y);
  Parameter(parameters, "exz", "Extrusion Z", kParamLength, v.z);
  return true;
}

bool WriteCutPolygonsScript(const CXExtruded& e, ScriptText* script) {
  if (!script) return false;
  if (e.openings.Empty()) return true;
  LocalTran composed = e.ComposedTransform();
  Add(script, "\n\n!CUTPOLYGONS");
  for (int32_t i = 0; i < e.openings.Count(); ++i) {
    std::vector<P3Vector> list;
    (void)Local(e.openings.Get(i), composed).ToScriptPolygon(&list);
    P3Vector d = e.extrusionDirection;
    if (i < e.openingDirections.Count()) (void)composed.InverseTransformDirection(e.openingDirections.Get(i), &d);
    Add(script, "\nCUTPOLYA " + std::to_string(list.size()) + ", 1, 0" + Entries(list, 15) + ",\n" + Number(d.x) +
                    ", " + Number(d.y) + ", " + Number(d.z));
  }
  return true;
}

// Moves the origin to the centre of a recognised profile so that its script can be symmetrical
// about 0. Leaves an ADD and a ROTZ in force that the caller removes with DEL 2.
bool WriteProfilePlacementScript(const CXExtruded& e, ScriptText* script, CXParamList* parameters) {
  if (!script || !parameters) return false;
  for (const char* text : {"\n\n", "!PROFILE PLACEMENT", "\nADD ", "prpx", ", ", "prpy", ", 0.0", "\nROTZ ", "prr"})
    Add(script, text);
  const LocalTran& own = e.sourceProfile.transform;
  P3Vector p = own.Translation;
  const P3Vector xt = own.TransformDirection(GlobalXAxis);
  double prr = Atan2Guarded(xt.y, xt.x);
  // The shape's centre and first edge in the profile's own frame, carried
  // into the extrusion's system.
  const CurveEvaluator inOwn = Local(e.sourceProfile, own);
  P3Vector centre, edge;
  if (!RectangleProfileFromPoints(inOwn, nullptr, nullptr, &centre, nullptr, &edge) &&
      !CircleProfileFromPoints(inOwn, nullptr, &centre, nullptr, nullptr))
    (void)IShapeProfileFromPoints(inOwn, nullptr, nullptr, nullptr, nullptr, nullptr, &centre);
  if (P3Vector::Length(centre) > CoarseTolerance) {
    // The centre is turned by the frame's angle before it is added: translation (1, 1), centre (2,
    // 0) and a quarter turn give (1, 3).
    p.x += centre.x * std::cos(prr) - centre.y * std::sin(prr);
    p.y += centre.x * std::sin(prr) + centre.y * std::cos(prr);
  }
  // Added only after the centre has been moved, which needs the frame's angle without the edge's.
  if (P3Vector::Length(edge) > CoarseTolerance) prr += Atan2Guarded(edge.y, edge.x);
  Parameter(parameters, "prpx", "Profile pos. X", kParamLength, p.x);
  Parameter(parameters, "prpy", "Profile pos. Y", kParamLength, p.y);
  Parameter(parameters, "prr", "Profile rot. Z", kParamAngle, prr);
  return true;
}

bool WriteRectangleProfileScript(const CXExtruded& e, ScriptText* script, CXParamList* parameters) {
  double w = 0, d = 0;
  if (!script || !parameters || !RectangleProfileFromPoints(e.profile, &w, &d, nullptr, nullptr, nullptr)) return false;
  (void)WriteProfilePlacementScript(e, script, parameters);
  for (const char* text :
       {"\n\n", "!PROFILE SHAPE", "\nEXTRUDE 4, ", "exx", ", ", "exy", ", ", "exz", ", ", "1+2+4+16+32", ",", "\n",
        "-w/2", ", ", "-d/2", ", 0,", "\n ", "w/2", ", ", "-d/2", ", 0,", "\n ", "w/2", ",  ", "d/2", ", 0,", "\n",
        "-w/2", ",  ", "d/2", ", 0"})
    Add(script, text);
  Add(script, kRectangleHotspots);
  Add(script, "\n\nDEL 2");
  Parameter(parameters, "w", "Width", kParamLength, w);
  Parameter(parameters, "d", "Depth", kParamLength, d);
  return true;
}

bool WriteCircleProfileScript(const CXExtruded& e, ScriptText* script, CXParamList* parameters) {
  double diameter = 0;
  if (!script || !parameters || !CircleProfileFromPoints(e.profile, &diameter, nullptr, nullptr, nullptr))
    return false;
  (void)WriteProfilePlacementScript(e, script, parameters);
  for (const char* text : {"\n\n", "!PROFILE SHAPE", "\nEXTRUDE 2, ", "exx", ", ", "exy", ", ", "exz", ", ",
                           "1+2+4+16+32", ",", "\n0, 0, 900,", "\n", "d/2", ", 360, 4000"})
    Add(script, text);
  Add(script,
      "\nHOTSPOT  d/2,  0.0, 0\nHOTSPOT  0.0,  d/2, 0\nHOTSPOT -d/2,  0.0, 0\nHOTSPOT  0.0, -d/2, 0"
      "\nHOTSPOT  d/2 + exx,  exy, exz\nHOTSPOT  exx,  d/2 + exy, exz\nHOTSPOT -d/2 + exx,  exy, exz"
      "\nHOTSPOT  exx, -d/2 + exy, exz");
  Add(script, "\n\nDEL 2");
  Parameter(parameters, "d", "Diameter", kParamLength, diameter);
  return true;
}

bool WriteIShapeProfileScript(const CXExtruded& e, ScriptText* script, CXParamList* parameters) {
  double w = 0, d = 0, web = 0, flange = 0, fillet = 0;
  if (!script || !parameters || !IShapeProfileFromPoints(e.profile, &w, &d, &web, &flange, &fillet, nullptr))
    return false;
  (void)WriteProfilePlacementScript(e, script, parameters);
  // Twelve outline points and four fillet arcs make the 16 entries. With w 200, d 300, web 10,
  // flng 20 and r 15 the script works out x1 = 100, x2 = 5, x3 = 20, y1 = 150, y2 = 130 and y3 =
  // 115, so the first arc runs from (20, -130) to (5, -115).
  for (const char* text :
       {"\n\n", "!PROFILE SHAPE", "\nx1 = w/2", "\nx2 = web/2", "\nx3 = x2 + r", "\ny1 = d/2", "\ny2 = d/2 - flng",
        "\ny3 = y2 - r", "\n\nEXTRUDE 16, exx, exy, exz, ", "1+2+4+16+32", ",", "\n-x1, -y1, 0,", "\n x1, -y1, 0,",
        "\n x1, -y2, 0,", "\n x3, -y2, 0,", "\n r,  -90, 2000,", "\n x2,  y3, 0,", "\n r,  -90, 2000,",
        "\n x1,  y2, 0,", "\n x1,  y1, 0,", "\n-x1,  y1, 0,", "\n-x1,  y2, 0,", "\n-x3,  y2, 0,",
        "\n r,  -90, 2000,", "\n-x2, -y3, 0,", "\n r,  -90, 2000,", "\n-x1, -y2, 0"})
    Add(script, text);
  Add(script, kRectangleHotspots);
  Add(script, "\n\nDEL 2");
  Parameter(parameters, "w", "Width", kParamLength, w);
  Parameter(parameters, "d", "Depth", kParamLength, d);
  Parameter(parameters, "web", "Web thickness", kParamLength, web);
  Parameter(parameters, "flng", "Flange thickness", kParamLength, flange);
  Parameter(parameters, "r", "Fillet radius", kParamLength, fillet);
  return true;
}

// The outline goes in as plain numbers of the extrusion's system, so there is no profile placement
// and no DEL 2. Only the sweep still follows parameters.
bool WriteArbitraryProfileScript(const CXExtruded& e, ScriptText* script, bool holes) {
  if (!script || e.profile.points.size() < 2) return false;
  const LocalTran composed = e.ComposedTransform();
  const CurveEvaluator local = Local(e.profile, composed);
  std::vector<P3Vector> list;
  (void)local.ToScriptPolygon(&list);
  size_t m = list.size();
  P3Vector k, ext;
  (void)local.GetExtent(&k, &ext);
  std::string entries = Entries(list, 0);
  if (holes && !e.openings.Empty()) {
    for (const CurveEvaluator& o : e.openings) {
      entries += ",\n0, 0, 700";
      std::vector<P3Vector> hole;
      (void)Local(o, composed).ToScriptPolygon(&hole);
      entries += Entries(hole, 0);
      // EXTRUDE names its number of entries first, so m must grow with the text: an outline of 5
      // and one hole of 5 make 5 + 1 + 5 + 1 = 12, with a 700 before each hole and one after the
      // last.
      m += 1 + hole.size();
    }
    entries += ",\n0, 0, 700";
    ++m;
  }
  Add(script, "\n\n!PROFILE SHAPE\nEXTRUDE " + std::to_string(m) + ", exx, exy, exz, 1+2+4+16+32" + entries);
  const double x0 = k.x, y0 = k.y, x1 = k.x + ext.x, y1 = k.y + ext.y;
  const double corners[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
  std::string hotspots;
  for (const auto& c : corners) hotspots += "\nHOTSPOT " + Number(c[0]) + ", " + Number(c[1]) + ", 0";
  for (const auto& c : corners) hotspots += "\nHOTSPOT " + Number(c[0]) + " + exx, " + Number(c[1]) + " + exy, exz";
  Add(script, hotspots);
  return true;
}

// Must match the CUTPOLYA lines one to one; with openings written as holes the caller skips it.
bool WriteOpeningCutEnds(const CXExtruded& e, ScriptText* script) {
  if (!script) return false;
  if (e.openings.Empty()) return true;
  std::string text = "\n";
  for (int32_t i = 0; i < e.openings.Count(); ++i) text += "\nCUTEND";
  Add(script, text);
  return true;
}

bool WriteCutPlaneCutEnds(const CXExtruded& e, ScriptText* script) {
  if (!script) return false;
  if (!e.cuts.HasEntries()) return true;
  std::string text = "\n";
  // One per CUTPLANE; count is right here because WriteCutPlanesScript refuses a list not filled
  // up to it.
  for (int32_t k = 0; k < e.cuts.count; ++k) text += "\nCUTEND";
  Add(script, text);
  return true;
}

int32_t ProfileKindOf(const CXExtruded& e) {
  // Openings rule out the parametric kinds, even for a plain rectangle, because their scripts
  // write no holes.
  if (!e.openings.Empty()) return kProfileArbitrary;
  if (RectangleProfileFromPoints(e.profile, nullptr, nullptr, nullptr, nullptr, nullptr)) return kProfileRectangle;
  if (CircleProfileFromPoints(e.profile, nullptr, nullptr, nullptr, nullptr)) return kProfileCircle;
  if (IShapeProfileFromPoints(e.profile, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) return kProfileIShape;
  return kProfileArbitrary;
}

std::string ExtrudedPart2DScript(const char* typeName) {
  return std::string("\n!\n! 2D SCRIPT (Generated by Planora Torvex extension)\n! DocName:") + typeName +
         "\n\n!\n\nPROJECT2 3, 270, 2\nHOTSPOT2 0, 0";
}

bool WriteExtrudedLibraryPartScripts(const CXExtruded& e, ElemRecArray records, int32_t entry, const char* typeName,
                                     const char* code, const ifc::IfcObject_Hnd* object) {
  if (!typeName || !code) return false;
  std::string descriptor = std::string(typeName) + "\nSHAPE_EXTRUDED";
  CXParamList parameters;
  CXString valueList;
  if (object) WriteIfcParameters(*object, typeName, &parameters, &valueList);
  const bool parallel = OpeningsParallel(e);
  ScriptText script3D;
  Add(&script3D, std::string("\n!\n! 3D SCRIPT (Generated by Planora Torvex extension)\n! DocName:") + typeName +
                     "\n\n!");
  // A false from any step ends the work before the library is touched, so no half-written part is
  // created.
  if (!WriteObjectLocalSystemScript(e, &script3D, &parameters) ||
      !WriteExtrusionLocalSystemScript(e, &script3D, &parameters) || !WriteCutPlanesScript(e, &script3D) ||
      !WriteExtrusionVectorParameters(e, &parameters) || (!parallel && !WriteCutPolygonsScript(e, &script3D)))
    return false;
  static const char* const kWords[] = {"", "PROFILE_RECTANGLE", "PROFILE_CIRCLE", "PROFILE_ISHAPE",
                                       "PROFILE_ARBITRARY"};
  const int32_t kind = ProfileKindOf(e);
  bool shaped = false;
  switch (kind) {
    case kProfileRectangle: shaped = WriteRectangleProfileScript(e, &script3D, &parameters); break;
    case kProfileCircle: shaped = WriteCircleProfileScript(e, &script3D, &parameters); break;
    case kProfileIShape: shaped = WriteIShapeProfileScript(e, &script3D, &parameters); break;
    default: shaped = WriteArbitraryProfileScript(e, &script3D, parallel); break;
  }
  if (!shaped) return false;
  descriptor += std::string("\n") + kWords[kind];
  if (!parallel && !WriteOpeningCutEnds(e, &script3D)) return false;
  const bool ends = WriteCutPlaneCutEnds(e, &script3D);
  // Clears the rotations and the ADD that the two local systems left in force.
  Add(&script3D, "\n\nDEL TOP");
  if (!ends) return false;
  const std::string script2D = ExtrudedPart2DScript(typeName);

  int32_t libType = 0;
  if (!LibPartTypeOfElemType(ElemRec_GetType(records, entry), &libType)) return true;
  CXString name;
  name.Append("IFC2X");
  name.Append(code);
  const std::string text3D = ScriptTextOf(script3D);
  LibNameRecord record;
  if (LibNameCollectionGetName(records, entry, libType, &name, script2D.c_str(), text3D.c_str(), typeName,
                               parameters, valueList.GetText(), &record))
    return true;
  if (Do_LibObjectFromCStr(records, entry, libType, name.GetText(), script2D.c_str(), text3D.c_str(),
                           descriptor.c_str(), 1, parameters, valueList.GetText()) != 0)
    return false;
  // Recorded only after the part has been created, when the entry can give its library index.
  LibNameCollectionRecord(record, ElemRec_GetLibIndex(records, entry));
  return true;
}

}  // namespace shapes
