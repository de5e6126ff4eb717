/*
 * Picks the host elements that make up the site and writes their shapes into one common body and
 * one common footprint representation. The site option gives a list of type and index pairs, and
 * the geometry of these is then built and written one after another. The same two handles are
 * passed along, so the first shape written creates a representation and later ones extend it.
 * Elements written completely are noted in context.siteElements.
 */
#include "exchange/site_elements.h"

#include <cstring>

#include "addon/elements/elements.h"
#include "exchange/site_geometry.h"

namespace exchange {

using namespace ifc;

namespace {

constexpr int32_t kMesh = 10, kObject = 6;

// The prefix is compared with case and the full name without: "IFC2XSI_a" and "ifc_site" match,
// "ifc2xsi_a" and "IFC_SITE_2" do not.
bool IsSitePart(const char* name) {
  if (!name) return false;
  CXString text(name);
  return std::strncmp(name, "IFC2XSI", 7) == 0 || text.EqualsTextNoCase("IFC_SITE");
}

void CollectMeshes(CXSiteElems& elements) {
  int32_t count = 0;
  if (!ElemGetCount(kMesh, &count)) return;
  // Host element indices start at 1, so the count itself is the last valid index.
  for (int32_t i = 1; i <= count; ++i) {
    if (ElemRec_PassesFilter(kMesh, i, 0)) elements.Add(kMesh, i);
  }
}

void CollectSiteObjects(CXSiteElems& elements) {
  int32_t count = 0;
  if (!ElemGetCount(kObject, &count)) return;
  for (int32_t i = 1; i <= count; ++i) {
    if (!ElemRec_PassesFilter(kObject, i, 0)) continue;
    CXAPIElement object(kObject, i);
    CXString name;
    // The checks depend on each other from left to right: the name is asked for only once the
    // element is loaded, and used only when the call gave one.
    if (object.Load() && object.GetLibPartFileName(name) && IsSitePart(name.GetText())) elements.Add(kObject, i);
  }
}

}  // namespace

bool CollectSiteElements(CXSiteElems& elements, int32_t siteOption) {
  elements.Clear();
  // Option 4 passes both tests, which puts the meshes before the objects. Options 0 and 1 pass
  // neither and leave the list empty.
  if (siteOption == 2 || siteOption == 4) CollectMeshes(elements);
  if (siteOption == 3 || siteOption == 4) CollectSiteObjects(elements);
  return elements.Count() > 0;
}

int32_t SiteRepresentationType(int32_t option) {
  return option == 2 ? kRepSurfaceModel : option == 3 ? kRepBrep : kRepGeometricSet;
}

namespace {

// The element's shape written into the body and footprint representations;
// false when its geometry was not built.
enum class SiteShape { NotBuilt, Failed, Written };

SiteShape ExportSiteElement(ExportContext& context, const CXElem& element, int32_t representationType,
                            IfcShapeRepresentation_Hnd& body, IfcShapeRepresentation_Hnd& footprint) {
  CXAPIElement host(element.elemType, element.elemIndex);
  if (!host.Load()) return SiteShape::NotBuilt;
  const ElemRecArray records = host.Record();
  if (element.elemType == kMesh) ElemRec_PrepareMesh(records, 0);
  else ElemRec_PrepareObject(records, 0);
  RotationMatrix transform;
  transform.SetIdentity();
  // Moves the model down by its story's level: for a story at 3.0 the z offset is -3.0.
  transform.m[2][3] = -GetStoryLevel(ElemRec_GetStory(records, 0));
  CXSiteGeom geometry;
  if (!geometry.Build(records, 0, transform, true)) return SiteShape::NotBuilt;
  bool written = false;
  if (representationType == kRepSurfaceModel) written = geometry.ExportSurfaceModel(context, body);
  else if (representationType == kRepBrep) written = shapes::ExportBodyRepresentation(geometry, context, body, false, "Body");
  else written = geometry.ExportGeometricSet(context, body);
  // The footprint is tried only after the body succeeded, and the element is listed for the
  // storeys to skip only when both were written.
  written = written && geometry.ExportFootPrint(context, &footprint);
  if (!written) return SiteShape::Failed;
  context.siteElements.Add(element.elemType, element.elemIndex);
  return SiteShape::Written;
}

}  // namespace

bool ExportSiteElements(ExportContext& context, int32_t representationType,
                        IfcList<IfcRepresentation_Hnd>* representations) {
  // Emptied before the early returns, so that a run without site elements leaves none of an
  // earlier run's entries for the storeys to skip.
  context.siteElements.Clear();
  if (!representations) return false;
  CXSiteElems collected;
  if (!CollectSiteElements(collected, GetSiteOption())) return false;
  IfcShapeRepresentation_Hnd body, footprint;
  bool built = false, allWritten = true;
  for (int32_t i = 0; i < collected.Count(); ++i) {
    const CXElem* element = collected.At(i);
    if (!element || element->elemType < 1 || element->elemIndex == 0) break;
    const SiteShape shape = ExportSiteElement(context, *element, representationType, body, footprint);
    // An element without geometry does not spoil the result, while a failed one does, though the
    // loop goes on. One not built and two written give true; none built gives false.
    if (shape == SiteShape::NotBuilt) continue;
    built = true;
    allWritten = allWritten && shape == SiteShape::Written;
  }
  // The handles are live only if some element created them. They are added even when the result is
  // false, so shapes already written stay in the list.
  if (IsLiveInstance(body.instance)) representations->Add(body.instance);
  if (IsLiveInstance(footprint.instance)) representations->Add(footprint.instance);
  return built && allWritten;
}

}  // namespace exchange
