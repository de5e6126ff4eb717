#pragma once
// The schema dictionary: one descriptor per entity type, indexed by entity
// index, the schema list with every supertype ahead of its subtypes, and the
// two name tables that turn a DATA-record keyword into a descriptor. All of it
// is constant data made by the schema generator; only `group` changes at run
// time, while a layout check runs.

#include <cstdint>

namespace ifc {

// Entity indices: the ascending byte order of the upper-case entity names,
// then the user-defined entity.
enum EntityIndex : int32_t {
#define PL_ENTITY(index, identifier) k##identifier = index,
#include "step/model/generated/entity_index.inc"
#undef PL_ENTITY
  kUserDefinedEntity,
  kEntityCount,
};

// Room for the longest entity name and its terminator.
inline constexpr int32_t kEntityNameCapacity = 48;
// Own block size of the user-defined entity: a record pointer and a form word.
inline constexpr int32_t kUserDefinedBlockSize = 16;

struct IfcSupertypeAndOr;

struct IfcEntityDescriptor {
  int32_t blockSize;  // the size of the entity's attribute block; 0 without attributes
  int32_t index;
  int32_t group;      // scratch of the layout check; 0 outside one
  const char* name;   // upper case
  const char* altName;
  // Null-ended lists, or null.
  IfcEntityDescriptor* const* supertypes;
  IfcEntityDescriptor* const* oneofSubtypes;
  IfcEntityDescriptor* const* andorSubtypes;
  const IfcSupertypeAndOr* supertypeExpr;
  IfcEntityDescriptor* const* abstractSubtypes;
};

struct IfcSupertypeFactor;
struct IfcSupertypeAnd {
  const IfcSupertypeFactor* first;
  const IfcSupertypeFactor* second;
};
struct IfcSupertypeAndOr {
  const IfcSupertypeAnd* first;
  const IfcSupertypeAnd* second;
};
// Exactly one of the three is used, tested in this order.
struct IfcSupertypeFactor {
  const IfcEntityDescriptor* entity;
  const IfcSupertypeAndOr* const* oneof;
  const IfcSupertypeAndOr* nested;
};

extern const char EntityNameTexts[kEntityCount][kEntityNameCapacity];
extern IfcEntityDescriptor EntityDescriptors[kEntityCount];
extern IfcEntityDescriptor* const SchemaEntityList[kEntityCount];

inline constexpr int32_t kNameBucketCount = 256;

struct IfcEntityNameRecord {
  const IfcEntityNameRecord* next;
  IfcEntityDescriptor* descriptor;
  const char* name;
  uint32_t hash;  // KeywordHash of name
};

// Records grouped by bucket (hash & 0xFF) in ascending order and, within a
// bucket, by entity index; each chain runs from the bucket's highest entity
// index down to its lowest.
struct IfcEntityNameTable {
  IfcEntityNameRecord records[kUserDefinedEntity];
  const IfcEntityNameRecord* buckets[kNameBucketCount];
};

extern const IfcEntityNameTable EntityNameTable;
extern const IfcEntityNameTable EntityAltNameTable;

}  // namespace ifc
