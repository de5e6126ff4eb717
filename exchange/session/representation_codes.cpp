/*
 * Turns numeric codes into texts and a representation's type text back into its code, using
 * constant tables. Both directions read the representation types from the same table, so a
 * spelling is changed in one place. Lookup by code is a linear scan with "NotDefined" as its
 * fallback; lookup by text tries the codes in a separate order. No state is kept between calls.
 */
#include "exchange/session/representation_codes.h"

#include <string_view>

namespace exchange {
namespace {

struct CodeText {
  int32_t code;
  const char* text;
};

constexpr CodeText kContextTypes[] = {
    {kContextSketch, "Sketch"},           {kContextOutline, "Outline"},
    {kContextDesign, "Design"},           {kContextDetail, "Detail"},
    {kContextUserDefined, "UserDefined"}, {kContextTypeNotDefined, "NotDefined"},
};

constexpr CodeText kContextIdentifiers[] = {
    {kContextPlan, "Plan"},           {kContextSection, "Section"},
    {kContextElevation, "Elevation"}, {kContextIsometric, "Isometric"},
    {kContextDiagrammatic, "Diagrammatic"}, {kContextIdentifierNotDefined, "NotDefined"},
};

constexpr CodeText kRepresentationTypes[] = {
    {kRepBoundingBox, "BoundingBox"},
    {kRepGeometricSet, "GeometricSet"},
    {kRepSurfaceModel, "SurfaceModel"},
    {kRepSolidModel, "SolidModel"},
    {kRepSweptSolid, "SweptSolid"},
    {kRepBrep, "Brep"},
    {kRepCSG, "CSG"},
    {kRepSectionedSpine, "SectionedSpine"},
    {kRepMappedRepresentation, "MappedRepresentation"},
    {kRepCurve2D, "Curve2D"},
    {kRepClipping, "Clipping"},
    {kRepStandard, "Standard"},
    {kRepAdvanced, "Advanced"},
    {kRepArbitrary, "Arbitrary"},
    {kRepUserDefined, "UserDefined"},
    {kRepNotDefined, "NotDefined"},
};

// The order in which an existing representation's type is looked up;
// unlike the table above it has "Curve2D" ahead of the model kinds, and
// "NotDefined" is not looked for.
constexpr int32_t kRecognitionOrder[] = {
    kRepBoundingBox, kRepGeometricSet,   kRepCurve2D,  kRepSurfaceModel,         kRepSolidModel,
    kRepSweptSolid,  kRepBrep,           kRepCSG,      kRepSectionedSpine,       kRepMappedRepresentation,
    kRepClipping,    kRepStandard,       kRepAdvanced, kRepArbitrary,            kRepUserDefined,
};

// The array size is deduced, so a new row needs no other change here. The result points at a
// string literal and stays valid. Code 9485 lies in the gap between 9483 and 9488, matches no row
// and gives "NotDefined".
template <size_t N>
const char* RawText(const CodeText (&table)[N], int32_t code) {
  for (const CodeText& row : table) {
    if (row.code == code) return row.text;
  }
  return "NotDefined";
}

}  // namespace

CXString ContextTypeText(int32_t code) { return CXString(RawText(kContextTypes, code)); }
CXString ContextIdentifierText(int32_t code) { return CXString(RawText(kContextIdentifiers, code)); }
CXString RepresentationTypeText(int32_t code) { return CXString(RawText(kRepresentationTypes, code)); }

int32_t GetRepresentationCode(const ifc::IfcRepresentation_Hnd& representation) {
  // The handle is tested before its attribute is read.
  if (!ifc::IsLiveInstance(representation.instance)) return kRepNotDefined;
  const ifc::IfcString type = representation.GetRepresentationType();
  if (!type.IsSet()) return kRepNotDefined;
  // A code listed in this order needs a row in the table as well: without one RawText would answer
  // "NotDefined" for it, and a representation with that text would get the wrong code.
  for (int32_t code : kRecognitionOrder) {
    if (type.View() == std::string_view(RawText(kRepresentationTypes, code))) return code;
  }
  return kRepNotDefined;
}

}  // namespace exchange
