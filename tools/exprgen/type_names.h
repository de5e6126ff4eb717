#pragma once
// The C++ spelling of attribute values: the class a block field holds, the
// element class of an aggregate, and what accessors take and answer.

#include <string>

#include "schema_model.h"

namespace exprgen {

// The type of the block field ("IfcInstance*" for a reference).
std::string FieldType(const SchemaModel& model, const ResolvedType& type);
// The element class T of an aggregate IfcSet<T>, IfcList<T>, ...
std::string ElementClass(const SchemaModel& model, const ResolvedType& type);
// What an accessor answers and takes: the handle of the declared entity for
// a reference, the field's class otherwise.
std::string GetterType(const SchemaModel& model, const ResolvedType& type);

}  // namespace exprgen
