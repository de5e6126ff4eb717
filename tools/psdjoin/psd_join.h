// Joins the property-set definition files of a folder (one PropertySetDef
// document per file) into one text under a PropertySetDefs root: the files
// in byte order of their names, each without its XML declaration and
// stylesheet lines, the rest of its bytes as they are.
#pragma once

#include <string>

namespace psdjoin {

// False with a reason when the folder cannot be listed, holds no ".xml"
// file or a file cannot be read.
bool JoinDefinitions(const std::string& folder, std::string& joined, int& files, std::string& error);

}  // namespace psdjoin
