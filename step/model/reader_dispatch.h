#pragma once
// The reader dispatch table, which sends a simple DATA record to the reader
// of its entity type, and the keyword lookup that finds that entity type.

#include <array>
#include <cstdint>
#include <string_view>

#include "step/model/schema_dictionary.h"

namespace ifc {

class IfcFile;
struct IfcInstance;
class StepParam;

// Builds instance #number of one entity type from a record's parameters and
// answers it, or null when it built none.
using IfcReadInstance = IfcInstance* (*)(IfcFile& file, uint32_t number, const StepParam* parameters);

// Reads nothing, consumes no parameter and answers null: the entry of the
// user-defined entity, and of every entity type whose reader is not there.
IfcInstance* ReadInstanceUserDefined(IfcFile& file, uint32_t number, const StepParam* parameters);

// By entity index. Until the entity readers store theirs at load
// (InitReadInstanceTable), every entry is ReadInstanceUserDefined, so that a
// record without a reader is dropped without a word.
extern std::array<IfcReadInstance, kEntityCount> ReadInstanceTable;

// The descriptor of the entity type a DATA record's keyword names, byte for
// byte and case-sensitively: the keyword's bucket in EntityAltNameTable, then
// in EntityNameTable, comparing hashes before texts. A keyword that names no
// entity type is reported (20016, with the record's number) and gives null;
// the user-defined entity is never found.
const IfcEntityDescriptor* EntityByName(std::string_view keyword, uint32_t instanceNumber);
// The same lookup without the report: null for a keyword that names no
// entity type.
const IfcEntityDescriptor* FindEntityByName(std::string_view keyword);

}  // namespace ifc
