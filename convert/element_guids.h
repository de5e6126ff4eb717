// The GlobalIds of the instances a save writes anew for host elements.
#pragma once

#include <cstdint>
#include <string>

#include "addon/elements/elements.h"
#include "exchange/session/session.h"

namespace convert {

// The GlobalId the element of the entry keeps from the file it came from
// when the options keep GlobalIds and no other instance of the file being
// written holds it, else a new one; what it answers is taken for the save.
std::string GetKeptElementGuid(exchange::ExportContext& context, ElemRecArray records, int32_t entry);
// The same for an element known by its type and index; one the host cannot
// load gets a new GlobalId.
std::string GetElementGuidText(exchange::ExportContext& context, int32_t type, int32_t index);
// The same for a GlobalId the caller keeps of an element (empty: none).
std::string GetKeptGuid(exchange::ExportContext& context, const std::string& kept);

}  // namespace convert
