// Whether a combination of entity types may form one instance under the
// inheritance rules of the schema, with every violation reported, and the
// layouts of simple and user-defined instances built by the layout rule.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "step/engine/engine.h"

namespace ifc {

struct IfcEntityDescriptor;

// One violation found by a check, without the instance it was found for.
struct IfcCheckMessage {
  IfcMsg code;
  std::string text;
};

// Checks the layout against the entity list (every supertype ahead of its
// subtypes; the schema's is SchemaEntityList) and sets its leaf: -2 when the
// check fails, the one most-derived entity when it passes and the leaf was
// undecided. Each violation is reported as "Reading instance #n: " + text.
[[nodiscard]] bool CheckLayout(IfcLayout& layout, std::span<IfcEntityDescriptor* const> list,
                               uint32_t instanceNumber);
// The same check, keeping the violations instead of reporting them.
[[nodiscard]] bool CheckLayoutQuietly(IfcLayout& layout, std::span<IfcEntityDescriptor* const> list,
                                      std::vector<IfcCheckMessage>& messages);
// Reports kept violations for the instance being read.
void ReportCheckMessages(const std::vector<IfcCheckMessage>& messages, uint32_t instanceNumber);

// The registered layout of the simple instances of an entity type, built by
// the layout rule (supertypes first) and checked on first use. A type whose
// layout is refused gets null, and every later call reports the refusal's
// messages again for its instance without checking a second time.
const IfcLayout* SimpleLayout(int32_t entityIndex, uint32_t instanceNumber);

// The registered layout of a complex combination equal to the candidate:
// found in the registry, or checked and registered (and stored as the entity
// layout of its leaf); null for a refused combination, whose messages are
// reported again, without a second check, for every later record of it.
const IfcLayout* ComplexLayout(const IfcLayout& candidate, uint32_t instanceNumber);

// The layout of user-defined instances: the user-defined block alone.
const IfcLayout* UserDefinedLayout();

// Forgets every remembered refusal (at unload, with the layout registry).
void ForgetRefusedLayouts();

}  // namespace ifc
