#include "exchange/site_elements.h"

#include <cstring>

#include "addon/elements/elements.h"

namespace exchange {
namespace {

constexpr int32_t kMesh = 10, kObject = 6;

bool IsSitePart(const char* name) {
  if (!name) return false;
  CXString text(name);
  return std::strncmp(name, "IFC2XSI", 7) == 0 || text.EqualsTextNoCase("IFC_SITE");
}

void CollectMeshes(CXSiteElems& elements) {
  int32_t count = 0;
  if (!ElemGetCount(kMesh, &count)) return;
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
    if (object.Load() && object.GetLibPartFileName(name) && IsSitePart(name.GetText())) elements.Add(kObject, i);
  }
}

}  // namespace

bool CollectSiteElements(CXSiteElems& elements, int32_t siteOption) {
  elements.Clear();
  if (siteOption == 2 || siteOption == 4) CollectMeshes(elements);
  if (siteOption == 3 || siteOption == 4) CollectSiteObjects(elements);
  return elements.Count() > 0;
}

int32_t SiteRepresentationType(int32_t option) {
  return option == 2 ? kRepSurfaceModel : option == 3 ? kRepBrep : kRepGeometricSet;
}

bool ExportSiteElements(ExportContext& context, int32_t, ifc::IfcList<ifc::IfcRepresentation_Hnd>* representations) {
  context.siteElements.Clear();
  if (!representations) return false;
  CXSiteElems collected;
  if (!CollectSiteElements(collected, GetSiteOption())) return false;
  // The geometry of meshes and site objects comes with the boundary
  // representations of the geometry readers; until then the elements stay
  // with the storeys and the site has no shape.
  context.notBuilt.Count(ExportStep::SiteGeometry, collected.Count());
  return false;
}

}  // namespace exchange
