/*
 * Maps the values of a record to schema fields by position and answers whether one entity type
 * descends from another. ExplicitAttributes builds the table of an entity type on the first
 * request, letting Collect walk its supertypes, and keeps it for later calls. AttributePosition
 * searches that table by name, while IsKindOf walks the supertype lists directly.
 */
#include "tools/p21tool/explicit_attributes.h"

#include <array>
#include <memory>

namespace p21tool {

namespace {

bool ValidIndex(int32_t entityIndex) { return entityIndex >= 0 && entityIndex < ifc::kUserDefinedEntity; }

// The fields of the entity's own block and of every supertype's, each at
// the position its attribute number gives.
void Collect(int32_t entityIndex, std::vector<const ifc::IfcBlockField*>& out) {
  const ifc::IfcEntityDescriptor& descriptor = ifc::EntityDescriptors[entityIndex];
  if (descriptor.supertypes)
    for (ifc::IfcEntityDescriptor* const* s = descriptor.supertypes; *s; ++s) Collect((*s)->index, out);
  const ifc::IfcBlockChecks& checks = ifc::BlockChecks[entityIndex];
  for (int32_t i = 0; i < checks.fieldCount; ++i) {
    const ifc::IfcBlockField& field = checks.fields[i];
    // A number below 1 gives no position; less one, it would wrap to a huge index.
    if (field.number < 1) continue;
    const size_t at = static_cast<size_t>(field.number - 1);
    // Gaps between numbers stay null: number 3 put into an empty table makes three slots and fills
    // index 2.
    if (out.size() <= at) out.resize(at + 1, nullptr);
    out[at] = &field;
  }
}

}  // namespace

const std::vector<const ifc::IfcBlockField*>& ExplicitAttributes(int32_t entityIndex) {
  static const std::vector<const ifc::IfcBlockField*> kNone;
  static std::array<std::unique_ptr<std::vector<const ifc::IfcBlockField*>>, ifc::kEntityCount> built;
  if (!ValidIndex(entityIndex)) return kNone;
  std::unique_ptr<std::vector<const ifc::IfcBlockField*>>& slot = built[static_cast<size_t>(entityIndex)];
  // An entity type without fields keeps an empty table, so its walk is not repeated.
  if (!slot) {
    slot = std::make_unique<std::vector<const ifc::IfcBlockField*>>();
    Collect(entityIndex, *slot);
  }
  return *slot;
}

int32_t AttributePosition(int32_t entityIndex, std::string_view name) {
  const std::vector<const ifc::IfcBlockField*>& fields = ExplicitAttributes(entityIndex);
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i] && fields[i]->name == name) return static_cast<int32_t>(i);
  return -1;
}

bool IsKindOf(int32_t entityIndex, int32_t ancestor) {
  // Tested first, so an invalid index is not even a kind of itself.
  if (!ValidIndex(entityIndex)) return false;
  if (entityIndex == ancestor) return true;
  const ifc::IfcEntityDescriptor& descriptor = ifc::EntityDescriptors[entityIndex];
  if (descriptor.supertypes)
    for (ifc::IfcEntityDescriptor* const* s = descriptor.supertypes; *s; ++s)
      if (IsKindOf((*s)->index, ancestor)) return true;
  return false;
}

}  // namespace p21tool
