#include "convert/lib_part_services.h"

namespace convert {

// The entries every generated part carries, and an empty value list: no IFC
// attribute is configured for the parameters of generated parts yet.
void WriteIfcParameters(const ifc::IfcObject_Hnd&, const char* typeName, shapes::CXParamList* parameters,
                        CXString* valueList) {
  if (parameters) {
    parameters->emplace_back("Title", "IFC 2x Parameters", "IFC 2x Parameters", shapes::kParamHeading, false, false);
    parameters->emplace_back("Ifc2xRootType", "RootType", typeName ? typeName : "", shapes::kParamText, false, false);
  }
  if (valueList) {
    valueList->Append("\n!! IFC2X Value List Begin !!\n");
    valueList->Append("\n!! IFC2X Value List End !!\n");
  }
}

}  // namespace convert
