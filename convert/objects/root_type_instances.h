// The typed instances a save makes from an object's root-type parameters:
// the "Ifc2xRootType" parameter names the entity, the root-type table's
// attributes of that entity name the parameters its Name, Description,
// ObjectType, Tag and enumerated attribute are read from.
#pragma once

#include <cstdint>

#include "addon/elements/elements.h"
#include "convert/root_conversion.h"
#include "exchange/session/session.h"
#include "step/typed/typed.h"

namespace convert {

// The table of one save, made and parsed on first use.
RootConversionHolder& ExportRootConversion(exchange::ExportContext& context);
// That table, made now when it is not yet; null when it cannot be made.
RootConversionEntry* ExportRootConversionTable(exchange::ExportContext& context);

// A new instance of entry i's root type, without placement and shape, in
// out; false when the part has no root-type parameter, the table has no
// attributes for it or no entity is made for it.
bool CreateRootTypeInstance(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                            ifc::IfcHandle* out);
// The same over a given table.
bool CreateRootTypeInstance(RootConversionEntry& table, exchange::ExportContext& context, ElemRecArray records,
                            int32_t i, ifc::IfcHandle* out);

// Name, Description, ObjectType and Tag of an existing building element
// from the attribute parameters of entry i's root type; an empty parameter
// leaves the instance's value. False when the part has no root type, the
// table has no attributes for it, or the instance is no live building
// element.
bool UpdateRootTypeAttributes(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                              const ifc::IfcHandle& instance);
// The same over a given table.
bool UpdateRootTypeAttributes(const RootConversionEntry& table, ElemRecArray records, int32_t i,
                              const ifc::IfcHandle& instance);
// A railing's PredefinedType, a stair's or ramp's ShapeType from the
// parameter of entry i's root type when it names an item of the
// enumeration; any other value leaves the instance's. False when nothing
// was set.
bool UpdateRootTypeEnumeration(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                               const ifc::IfcHandle& instance);

}  // namespace convert
