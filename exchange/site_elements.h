// The site's shape from the host elements the site option chooses: its
// meshes, the library-part objects that stand for the site, or both. Each
// element that went into the site's shape is listed in the context, so
// that the storeys do not write it a second time.
#pragma once

#include "exchange/session/session.h"

namespace exchange {

// The elements of the site option (0 none, 1 none, 2 meshes, 3 site
// objects, 4 meshes then site objects), in element-index order; true when
// there is one. Meshes and objects count when the host's filter query with
// no flags takes them; objects when their library part's file name begins
// "IFC2XSI" or is "IFC_SITE" (case ignored).
bool CollectSiteElements(CXSiteElems& elements, int32_t siteOption);
// The representation type code of the site representation option: 2
// SurfaceModel, 3 Brep, anything else GeometricSet.
int32_t SiteRepresentationType(int32_t option);
// The site's body and footprint representations appended to the list, each
// when made; true when every element whose geometry was built was written
// (false when none was). With a null list nothing is done.
bool ExportSiteElements(ExportContext& context, int32_t representationType,
                        ifc::IfcList<ifc::IfcRepresentation_Hnd>* representations);

}  // namespace exchange
