// p21tool's `materials`: what a file says of its elements' materials, read
// straight from the records as the check reads them. It lists every
// IfcMaterial by name, every IfcMaterialLayerSet with its layers, and for
// every element that a material relation not marked deleted relates, the
// material the relation gives it; lengths in metres, by the file's length
// unit.
#pragma once

#include <string>
#include <vector>

namespace p21tool {

// The lines of the listing, each group sorted:
//   material 'NAME'
//   layer set 'NAME': 'MATERIAL' THICKNESS, ...
//   ENTITY GLOBALID material 'NAME'
//   ENTITY GLOBALID usage 'SET NAME' AXISn SENSE OFFSET
//   ENTITY GLOBALID list 'NAME', ...
//   ENTITY GLOBALID ENTITY-OF-THE-RELATING-MATERIAL
// and last "materials M, layer sets S, relations R" (the relations not
// marked deleted). False with the reason when the file cannot be read.
bool MaterialLines(const std::string& path, std::vector<std::string>& lines, std::string& why);

// The command as the tool runs it: the lines on stdout; 0, or 2 when the
// file could not be read.
int RunMaterials(const std::string& path);

}  // namespace p21tool
