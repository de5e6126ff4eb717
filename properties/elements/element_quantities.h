// The quantities of an exported element: its volume and horizontal area in
// one element quantity, and the share of the volume of each layer of a
// composite in one element quantity per layer, each related to the element.
#pragma once

#include <cstdint>
#include <vector>

#include "addon/elements/elements.h"
#include "exchange/session/session.h"
#include "step/typed/typed.h"

namespace properties {

// The quantities of one element quantity, in the order they were made.
using QuantityList = std::vector<ifc::IfcPhysicalQuantity_Hnd>;

// Description "QTO_CLASSIFICATION" is what the callers pass; Unit is unset.
ifc::IfcQuantityArea_Hnd CreateQuantityArea(exchange::ExportContext& context, const char* name,
                                            const char* description, double value);
ifc::IfcQuantityVolume_Hnd CreateQuantityVolume(exchange::ExportContext& context, const char* name,
                                                const char* description, double value);
// An IfcElementQuantity of the list (Name unset when none is given) related
// to the element; nothing for an empty list.
void CreateElementQuantity(exchange::ExportContext& context, const ifc::IfcObject_Hnd& element,
                           const QuantityList& quantities, const char* name);
// With the quantities option on, the body of entry i read with the identity
// placement gives "volume" (and a layer's share of it per composite layer)
// and "horizontal area". False when the option is off or the body cannot be
// read or has no faces.
bool ExportElementQuantities(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                             const ifc::IfcObject_Hnd& element);

}  // namespace properties
