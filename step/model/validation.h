#pragma once
// Validation of instances against the schema: the block validators of the
// entity types, composed per simple instance along the supertype chain
// (ValidateTable) and for complex instances by entity index (ValidateComplex).
// Validation only reports; it changes no value.

#include <cstdint>
#include <vector>

#include "step/engine/engine.h"
#include "step/model/block_fields.h"
#include "step/model/schema_dictionary.h"

namespace ifc {

// The position of the check that runs, which its messages name. One record
// for the library: validation is not reentrant.
extern IfcAttributeContext ValidationContext;

// The bound of a check without a bound of its own, and the element record of
// aggregates of references and select values, which turns on the type check
// of each element. Nothing reads its counts.
extern const IfcAggrBounds DefaultBoundRecord;

// Answers true when the check reported no error; warnings leave it true.
using IfcValidate = bool (*)(IfcInstance& instance);

// By entity index: entry E runs the block validators of E's supertype chain,
// root first, without stopping at a failure; entry 623 answers true.
extern const IfcValidate ValidateTable[kEntityCount];
// The block validator of each entity type that has one; null elsewhere.
extern const IfcValidate BlockValidators[kEntityCount];

// An instance whose layout has no single leaf: an empty one is reported
// (20055); otherwise every block validator of an entity type it holds runs,
// in entity-index order.
bool ValidateComplex(IfcInstance& instance);

// The parts of a block validator. The explicit attributes of the entity's
// block, from its field table.
bool CheckBlockFields(IfcInstance& instance, int32_t entityIndex);
// The same checks on the entity's block at a known address, for an instance
// of the layout whose body is resident and needs no touch (one just read):
// the block access of every check is one addition.
bool CheckBlockFieldsAt(IfcInstance& instance, const IfcLayout& layout, int32_t entityIndex,
                        const unsigned char* block);
// The cardinalities of the entity's checked inverses, counted in one pass
// over the back-references of referrers neither deleted nor internal; the
// failures are warnings.
void CheckBlockInverses(IfcInstance& instance, int32_t entityIndex);
// The checked inverses of several blocks, in the order their blocks report
// them, with a bit set for each of their keys: CheckBlockInverses of each
// block in turn, with the back-references walked once for all of them.
struct IfcInverseKeys {
  std::vector<int32_t> keys;
  uint64_t bits[2] = {0, 0};

  void Add(int32_t entityIndex);
};
void CheckInverses(IfcInstance& instance, const IfcInverseKeys& inverses);
// Fields and inverses: the whole validator of an entity that redeclares
// nothing as derived.
bool CheckBlock(IfcInstance& instance, int32_t entityIndex);

// The checks of a value that a subtype derives for a redeclared attribute,
// under the redeclared attribute's number and the redeclaring entity's name.
// A value derived for an attribute that is OPTIONAL where it is declared may
// be missing (a sub-context of a context without TrueNorth is valid); a
// present one is checked all the same.
bool CheckDerivedReference(IfcInstance& instance, int32_t attributeNumber,
                           const char* redeclaringEntity, const IfcInstance* value,
                           int32_t entityIndex, bool optional);
bool CheckDerivedSelect(IfcInstance& instance, int32_t attributeNumber,
                        const char* redeclaringEntity, const IfcSelectBox* value,
                        const IfcSelectType& type, bool optional);
bool CheckDerivedPresence(IfcInstance& instance, int32_t attributeNumber,
                          const char* redeclaringEntity, bool present, bool optional);

// The reports of validation that name the instance: a missing value (20046),
// an empty complex instance (20055) and the inverse cardinalities (10032 to
// 10035) of an inverse key.
void ReportMissingValue(const IfcInstance& instance, int32_t attributeNumber,
                        const char* redeclaringEntity);
void ReportEmpty(const IfcInstance& instance);
void ReportInverseNotOne(const IfcInstance& instance, int32_t key, uint32_t count);
void ReportInverseMissing(const IfcInstance& instance, int32_t key);
void ReportInverseTooFew(const IfcInstance& instance, int32_t key, uint32_t count);
void ReportInverseTooMany(const IfcInstance& instance, int32_t key, uint32_t count);

}  // namespace ifc
