/*
 * Fills a face-list model from an IFC representation or a host element, then derives placements,
 * outlines and contours from it. Both readers leave their outcome in loaded; the host reader also
 * sets transform, which NewLocalPlacement turns into IFC, so the read has to come first. Messages
 * from the geometry functions are gathered in strings and passed on to the report or the debug
 * channel.
 */
#include "shapes/brep.h"

#include <new>
#include <string>

#include "addon/hostapi/hostapi.h"
#include "shapes/host_model_reader.h"
#include "shapes/ifc_brep_reader.h"

namespace shapes {

using namespace ifc;

// Without the self test, mappable.reset() would destroy the record about to be copied. The copy is
// a separate object, since each body owns its record.
CXBrep& CXBrep::Assign(const CXBrep& other) {
  if (this == &other) return *this;
  handle = other.handle;
  AssignModel(other);
  mappable.reset();
  if (other.mappable) {
    mappable.reset(new (std::nothrow) CXMappableObj());
    if (mappable) mappable->Assign(*other.mappable);
  }
  return *this;
}

bool CXBrep::ReadRepresentation() {
  points.clear();
  faces.clear();
  faceStarts.clear();
  shellEnds.clear();
  loaded = false;
  loaded = ReadFacetedBrep(handle, *this, GeomLengthFactor);
  return loaded;
}

bool CXBrep::ReadPlacedItem(ElemRecArray records, int32_t entry, const RotationMatrix& matrix, bool compare) {
  P3Vector location, axis, ref;
  matrix.GetPlacement(location, axis, ref);
  const LocalPlace frame(location, axis, ref);
  transform = LocalTran(&frame);
  // Nothing of the read may reach the host's callback: a failure of memory
  // while the lists grow ends it as a failed read.
  if (!records) {
    loaded = false;
    return false;
  }
  try {
    const int32_t type = ElemRec_GetType(records, entry);
    if (!ReadHostModel(*this, records, entry, matrix, compare)) {
      loaded = false;
      return false;
    }
    if (type == ElemType_Window || type == ElemType_Door || type == ElemType_Object || type == ElemType_Lamp) {
      if (!mappable) mappable.reset(new (std::nothrow) CXMappableObj());
      if (mappable) mappable->LoadFromLibPart(records, entry);
    }
  } catch (...) {
    loaded = false;
    return false;
  }
  return loaded;
}

bool CXBrep::CollectContourPolygons(std::vector<P3Vector>& outPoints, std::vector<int32_t>& outFaces,
                                    std::vector<int32_t>& outFaceStarts, int32_t shell) const {
  std::string report;
  // The leading :: picks the free function; the bare name would find this member.
  const bool found = ::CollectContourPolygons(*this, outPoints, outFaces, outFaceStarts, shell, &report);
  if (!report.empty()) ReportStream().Put(report.c_str());
  return found;
}

namespace {

// The element wrapper with its one-entry record in reach, which the read of
// the model takes.
class WrappedElement : public CXAPIElement {
 public:
  using CXAPIElement::CXAPIElement;
  ElemRecArray Record() const { return record_; }
};

constexpr int16_t kCannotHideOpenings = 76;
constexpr int16_t kCannotRestoreHiding = 77;

// Puts the index in place of the first %u of the text; a text without %u goes out as it stands.
void ReportWithIndex(int16_t item, int32_t index) {
  IFCXString line;
  line.PutError(item);
  std::string text = line.GetText();
  const size_t at = text.find("%u");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(uint32_t(index)));
  ReportStream().Put(text.c_str());
}

}  // namespace

bool CXBrep::ReadPlacedItemWithoutOpenings(ElemRecArray records, int32_t entry, const RotationMatrix& matrix,
                                           bool compare) {
  if (!records) return false;
  WrappedElement element(ElemRec_GetType(records, entry), ElemRec_GetIndex(records, entry));
  if (!element.Load() || !element.LoadMemo()) return false;
  bool hidden = true;
  // A missing parameter, or one that is not a boolean, counts as set.
  if (element.GetBoolParam("ifc2x_hideop", -1, -1, &hidden) != 0) hidden = true;
  bool switched = false;
  if (!hidden) {
    element.SetParamByIndex(-1, "ifc2x_hideop", -1, -1, "1.0");
    switched = element.Store();
    if (!switched) ReportWithIndex(kCannotHideOpenings, ElemRec_GetIndex(element.Record(), 0));
  }
  // A failed store does not stop the read. The entry is 0 because the wrapper's record holds this
  // element alone.
  const bool read = ReadPlacedItem(element.Record(), 0, matrix, compare);
  if (!hidden) {
    element.SetParamByIndex(-1, "ifc2x_hideop", -1, -1, "0.0");
    // A failure here is reported only if the first store succeeded; otherwise the stored parameter
    // was not switched and needs no restoring.
    if (!element.Store() && switched) ReportWithIndex(kCannotRestoreHiding, ElemRec_GetIndex(element.Record(), 0));
  }
  // Storing may give the element a new index.
  ElemRec_SetIndex(records, entry, ElemRec_GetIndex(element.Record(), 0));
  return read;
}

IfcLocalPlacement_Hnd CXBrep::NewLocalPlacement(exchange::ExportContext& context,
                                                const IfcObjectPlacement_Hnd& parent) const {
  // Only the location is a length and takes the factor: with 1000, a translation of (1, 2, 0)
  // gives the point (1000, 2000, 0). The axes stay unscaled.
  const P3Vector location = P3Vector::Scale(GeomLengthFactor, transform.Translation);
  const P3Vector axis = transform.TransformDirection(GlobalZAxis);
  const P3Vector ref = transform.TransformDirection(GlobalXAxis);
  const IfcDirection_Hnd refHandle = context.NewDirection(ref);
  const IfcDirection_Hnd axisHandle = context.NewDirection(axis);
  const IfcAxis2Placement3D_Hnd placement =
      context.NewAxis2Placement3DFromHandles(context.NewCartesianPoint(location), axisHandle, refHandle);
  // A parent that is not a live instance becomes a null handle, which makes the placement
  // absolute.
  const IfcObjectPlacement_Hnd relTo = IsLiveInstance(parent.instance) ? parent : IfcObjectPlacement_Hnd();
  return CreateIfcLocalPlacement(context.Factory(), relTo, IfcAxis2Placement(placement));
}

bool CXBrep::GetSlabOutline(std::vector<P3Vector>& outlinePoints, std::vector<int32_t>& contourEnds,
                            std::vector<double>& values, LocalPlace* placement, double* thickness) const {
  std::string trace;
  const bool answer = BrepSlabOutline(*this, outlinePoints, contourEnds, values, placement, thickness, &trace);
  // debugWrite may be null; the trace is then dropped and the answer stays the same.
  if (!trace.empty() && hostapi::Kv().debugWrite) hostapi::Kv().debugWrite(trace.c_str());
  return answer;
}

}  // namespace shapes
