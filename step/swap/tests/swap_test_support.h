// Fixtures of the swap tests: Part 21 records that give every attribute of
// an entity's chain a value of its kind, the swap record of an instance as
// the instance file frames it, and the Part 21 text of an instance, which
// tells what a body holds without going through the swap forms.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "step/file/tests/file_test_support.h"
#include "step/swap/swap.h"

namespace ifc::test {

// What a generated record puts in its attributes.
enum class Filling {
  kValues,  // a value of the attribute's kind, members of selects in turn
  kUnset,   // "$" everywhere
  kEmpty,   // empty strings and empty lists, values elsewhere
};

inline std::string MemberText(const IfcSelectMember& m) {
  std::string text = std::string(m.keyword) + "(";
  switch (m.storage) {
    case IfcSelectStorage::Integer: text += "-7"; break;
    case IfcSelectStorage::Boolean: text += ".T."; break;
    case IfcSelectStorage::Logical: text += ".U."; break;
    case IfcSelectStorage::Enumeration: text += std::string(".") + m.enumNames[0] + "."; break;
    case IfcSelectStorage::Real: text += "2.5"; break;
    case IfcSelectStorage::Number: text += "3"; break;
    case IfcSelectStorage::Text: text += "'member text'"; break;
    case IfcSelectStorage::ComplexNumber: text += "(1.5,-2.)"; break;
    case IfcSelectStorage::CompoundPlaneAngle: text += "(10,20,30,400000)"; break;
  }
  return text + ")";
}

// The select's members in turn, the entity reference "#1" among them.
inline std::string SelectText(const IfcSelectType& type, int32_t variant) {
  const int32_t choices = type.memberCount + (type.allowsEntities ? 1 : 0);
  const int32_t choice = variant % choices;
  if (choice == type.memberCount) return "#1";
  return MemberText(type.members[choice]);
}

inline std::string ElementText(const IfcBlockField& f, int32_t variant) {
  switch (f.element) {
    case kFieldInteger: return "1,-2,3";
    case kFieldReal: return "1.5,2.5,-3.25";
    case kFieldNumber: return "1,2.5";
    case kFieldBoolean: return ".T.,.F.";
    case kFieldLogical: return ".U.,.T.";
    case kFieldString:
    case kFieldBinary: return "'a','',' b '";
    case kFieldEnumeration: return ".A.,.B.";
    case kFieldReference: return "#1,#1";
    case kFieldSelect: return SelectText(f.select(), variant) + "," + SelectText(f.select(), variant + 1);
    case kFieldAggregate: return "";
  }
  return "";
}

inline std::string ValueText(const IfcBlockField& f, Filling filling, int32_t variant) {
  if (filling == Filling::kUnset) return "$";
  switch (f.kind) {
    case kFieldInteger: return std::to_string(variant * 31 - 5);
    case kFieldReal: return variant % 2 ? "0.1" : "-1.E+20";
    case kFieldNumber: return variant % 2 ? "4" : "4.5";
    case kFieldBoolean: return variant % 2 ? ".T." : ".F.";
    case kFieldLogical: return variant % 3 == 0 ? ".U." : variant % 3 == 1 ? ".T." : ".F.";
    case kFieldString:
    case kFieldBinary: return filling == Filling::kEmpty ? "''" : "'text " + std::to_string(variant) + "'";
    case kFieldEnumeration: return variant % 2 ? ".A." : ".B.";
    case kFieldReference: return "#1";
    case kFieldSelect: return SelectText(f.select(), variant);
    case kFieldAggregate: return filling == Filling::kEmpty ? "()" : "(" + ElementText(f, variant) + ")";
  }
  return "$";
}

// The entity's supertype chain, root first.
inline std::vector<int32_t> ChainOf(int32_t entity) {
  std::vector<int32_t> chain;
  for (const IfcEntityDescriptor* d = &EntityDescriptors[entity]; d; d = d->supertypes ? d->supertypes[0] : nullptr) {
    chain.push_back(d->index);
  }
  std::reverse(chain.begin(), chain.end());
  return chain;
}

inline bool IsAbstract(int32_t entity) {
  const IfcEntityDescriptor& d = EntityDescriptors[entity];
  return d.abstractSubtypes != nullptr && d.abstractSubtypes[0] != nullptr;
}

// "#n=KEYWORD(...);" with every attribute of the chain, "*" where a subtype
// of the chain derives it.
inline std::string RecordText(uint32_t number, int32_t entity, Filling filling, int32_t variant) {
  const std::vector<int32_t> chain = ChainOf(entity);
  std::string text = "#" + std::to_string(number) + "=" + EntityDescriptors[entity].name + "(";
  bool first = true;
  for (int32_t e : chain) {
    const IfcBlockChecks& checks = BlockChecks[e];
    for (int32_t i = 0; i < checks.fieldCount; ++i) {
      const IfcBlockField& f = checks.fields[i];
      if (!first) text += ",";
      first = false;
      const bool derived = f.derivedIn >= 0 && std::find(chain.begin(), chain.end(), f.derivedIn) != chain.end();
      text += derived ? "*" : ValueText(f, filling, variant++);
    }
  }
  return text + ");\n";
}

// The record the instance file writes for a body: the memory size, then
// the blocks through the swap tables.
inline std::string SwapRecordOf(IfcInstance& instance) {
  std::string record;
  IfcSwapStream sink(record);
  const uint64_t size = MemorySizeOf(instance);
  EXPECT_TRUE(sink.Put(&size, sizeof size));
  const int32_t leaf = instance.Layout()->leaf;
  IfcSwapBlocks writer = leaf >= 0 ? SwapOutTable[static_cast<size_t>(leaf)] : SwapOutComplex;
  EXPECT_TRUE(writer(instance, sink));
  return record;
}

// The instance's Part 21 record.
inline std::string TextOf(IfcInstance& instance) {
  StringWriter writer;
  writer.SetImplementationLevel(kLevel21);
  EXPECT_TRUE(WriteInstance(instance, writer));
  return writer.Take();
}

}  // namespace ifc::test
