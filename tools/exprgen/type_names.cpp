/*
 * Turns a resolved schema type into the C++ type name that generated code uses for it. FieldType
 * and ElementClass call each other, so nested aggregates are spelled from the outside in until a
 * type without an element is reached. GetterType differs from FieldType just for entity
 * references.
 */
#include "type_names.h"

namespace exprgen {

std::string FieldType(const SchemaModel& model, const ResolvedType& type) {
  switch (type.kind) {
    case ValueKind::Integer: return "IfcInt";
    case ValueKind::Real: return "IfcReal";
    case ValueKind::Number: return "IfcNumber";
    case ValueKind::Boolean: return "IfcBool";
    case ValueKind::Logical: return "IfcLogic";
    case ValueKind::String: return "IfcString";
    case ValueKind::Binary: return "IfcBinary";
    case ValueKind::Enumeration:
      return model.enumerations[static_cast<std::size_t>(type.enumeration)].name;
    case ValueKind::Entity: return "IfcInstance*";
    case ValueKind::Select:
      return model.selects[static_cast<std::size_t>(type.select)].name;
    case ValueKind::Aggregate: {
      // These two aggregates have a class of their own, so they must be caught before the template
      // spelling below.
      if (type.aggregateType == "IfcCompoundPlaneAngleMeasure" ||
          type.aggregateType == "IfcComplexNumber") {
        return type.aggregateType;
      }
      const char* kind = type.aggregate == AggregateKind::Set   ? "IfcSet"
                         : type.aggregate == AggregateKind::Bag ? "IfcBag"
                         : type.aggregate == AggregateKind::Array ? "IfcXArray"
                                                                  : "IfcList";
      // A set of references to an entity with identifier IfcFace gives "IfcSet<IfcFace_Hnd>". The
      // element must be set here, as it is dereferenced unchecked.
      return std::string(kind) + "<" + ElementClass(model, *type.element) + ">";
    }
  }
  return "?";
}

std::string ElementClass(const SchemaModel& model, const ResolvedType& type) {
  if (type.kind == ValueKind::Entity) return model.Entity(type.entity).identifier + "_Hnd";
  if (type.kind == ValueKind::Select) return model.selects[static_cast<std::size_t>(type.select)].name;
  const DefinedTypeInfo* defined = model.DefinedType(type.definedType);
  // A defined type without a value class falls back to the spelling of its underlying kind.
  if (defined != nullptr && defined->valueClass) return defined->name;
  return FieldType(model, type);
}

std::string GetterType(const SchemaModel& model, const ResolvedType& type) {
  if (type.kind == ValueKind::Entity) return model.Entity(type.entity).identifier + "_Hnd";
  return FieldType(model, type);
}

}  // namespace exprgen
