// The swap forms of blocks and records: which saver serves which block,
// the bytes of the forms, the blocks a record holds and their order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "step/swap/tests/swap_test_support.h"

namespace ifc::test {
namespace {

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char text[4];
  for (char c : bytes) {
    std::snprintf(text, sizeof text, "%02X ", static_cast<unsigned>(static_cast<unsigned char>(c)));
    out += text;
  }
  return out;
}

// What a field is in the swap file: its width class and, for a select, the
// storage of each tag.
std::string FormOf(const IfcBlockField& f) {
  switch (f.kind) {
    case kFieldInteger:
    case kFieldBoolean:
    case kFieldLogical:
    case kFieldEnumeration: return "word";
    case kFieldReal: return "real";
    case kFieldNumber: return "number";
    case kFieldString:
    case kFieldBinary: return "text";
    case kFieldReference: return "reference";
    // A list of plain elements is put by the saver itself.
    case kFieldAggregate: return HoldsPlainElements(f.element) ? "plain aggregate" : "aggregate";
    case kFieldSelect: break;
  }
  const IfcSelectType& type = f.select();
  std::string form = type.allowsEntities ? "select e" : "select -";
  for (int32_t m = 0; m < type.memberCount; ++m) {
    switch (type.members[m].storage) {
      case IfcSelectStorage::Integer:
      case IfcSelectStorage::Boolean:
      case IfcSelectStorage::Logical:
      case IfcSelectStorage::Enumeration: form += ",w"; break;
      case IfcSelectStorage::Real: form += ",d"; break;
      case IfcSelectStorage::Number: form += ",n"; break;
      case IfcSelectStorage::Text: form += ",s"; break;
      case IfcSelectStorage::ComplexNumber: form += ",ad"; break;
      case IfcSelectStorage::CompoundPlaneAngle: form += ",aw"; break;
    }
  }
  return form;
}

// A saver walks the field table of the entity it is named after over every
// block it serves: each of those blocks must hold the same forms at the same
// offsets, or it would be saved from the wrong bytes.
TEST(BlockForms, EveryBlockHasItsFieldsWhereItsSharedSaverLooks) {
  std::map<IfcBlockSaver, int32_t> owner;
  std::set<IfcBlockLoader> loaders;
  for (int32_t e = 0; e < kUserDefinedEntity; ++e) {
    const IfcBlockChecks& mine = BlockChecks[e];
    ASSERT_EQ(BlockSavers[e] != nullptr, mine.fieldCount > 0) << EntityDescriptors[e].name;
    ASSERT_EQ(BlockLoaders[e] != nullptr, mine.fieldCount > 0) << EntityDescriptors[e].name;
    if (!BlockSavers[e]) continue;
    const auto [it, first] = owner.emplace(BlockSavers[e], e);
    if (first) {
      EXPECT_TRUE(loaders.insert(BlockLoaders[e]).second) << "each form has its own loader";
      continue;
    }
    EXPECT_EQ(BlockLoaders[e], BlockLoaders[it->second]) << "saver and loader pair up";
    const IfcBlockChecks& theirs = BlockChecks[it->second];
    ASSERT_EQ(mine.fieldCount, theirs.fieldCount) << EntityDescriptors[e].name;
    for (int32_t i = 0; i < mine.fieldCount; ++i) {
      EXPECT_EQ(mine.fields[i].offset, theirs.fields[i].offset) << EntityDescriptors[e].name << " " << i;
      EXPECT_EQ(FormOf(mine.fields[i]), FormOf(theirs.fields[i])) << EntityDescriptors[e].name << " " << i;
    }
  }
  // References are pointers here, so a reference and an enumeration no
  // longer share a form as they do where both are 4-byte words; and a list
  // of reals, integers or references shares none with other lists.
  EXPECT_EQ(owner.size(), 173u);
}

// The bytes a plain field travels as (words, reals and references), or 0
// for a field that writes a form of its own.
size_t PlainWidth(IfcFieldKind kind) {
  switch (kind) {
    case kFieldInteger:
    case kFieldBoolean:
    case kFieldLogical:
    case kFieldEnumeration: return 4;
    case kFieldReal: return 8;
    case kFieldReference: return sizeof(IfcInstance*);
    default: return 0;
  }
}

// Gives the list count elements, read back from their swap forms: bytes of
// their own for reals, integers and references, short texts for strings.
// Lists of other kinds stay unset.
void FillList(IfcAnyAggr& list, IfcFieldKind element, uint32_t count, unsigned char& next) {
  const bool plain = HoldsPlainElements(element);
  if (!plain && element != kFieldString) return;
  std::string form;
  auto putWord = [&form](uint32_t v) { form.append(reinterpret_cast<const char*>(&v), sizeof v); };
  putWord(count);
  for (uint32_t k = 0; k < count; ++k) {
    if (plain) {
      for (size_t b = 0; b < list.ElementBytes(); ++b) form.push_back(static_cast<char>(next++));
    } else {
      const std::string text = "member " + std::to_string(k);
      putWord(static_cast<uint32_t>(text.size()));
      form += text;
    }
  }
  IfcSwapStream in(form.data(), form.size());
  ASSERT_TRUE(list.SwapIn(in));
  ASSERT_TRUE(in.AtEnd());
}

// The form of a block is the forms of its fields in order: a plain field's
// bytes in the block, and the value's own form for the others. Every plain
// field gets bytes of its own and the room between two of them other bytes,
// so that a saver that puts neighbours in one piece across a gap, takes a
// width wrongly or leaves a field out gives other bytes. Lists hold no, one
// or two elements of their own, so that a list put in another form than the
// list's own (its count, or its elements' bytes or texts) differs too.
TEST(BlockForms, EveryBlockIsItsFieldsFormsInOrder) {
  for (int32_t e = 0; e < kUserDefinedEntity; ++e) {
    if (!BlockSavers[e]) continue;
    const IfcBlockChecks& checks = BlockChecks[e];
    alignas(16) unsigned char storage[4096];
    std::memset(storage, 0, sizeof storage);
    if (BlockConstructors[e]) BlockConstructors[e](storage);
    unsigned char constructed[sizeof storage];
    std::memcpy(constructed, storage, sizeof storage);
    unsigned char next = 1;
    for (int32_t i = 0; i < checks.fieldCount; ++i) {
      const IfcBlockField& f = checks.fields[i];
      const size_t width = PlainWidth(f.kind);
      if (width == 0) {
        if (f.kind == kFieldString || f.kind == kFieldBinary) {
          reinterpret_cast<IfcSharedText*>(storage + f.offset)->Assign("text " + std::to_string(i));
        }
        if (f.kind == kFieldAggregate) {
          auto& list = *reinterpret_cast<IfcAnyAggr*>(storage + f.offset);
          FillList(list, f.element, static_cast<uint32_t>((e + i) % 3), next);
        }
        continue;
      }
      for (size_t b = 0; b < width; ++b) storage[f.offset + b] = next++;
      if (i + 1 < checks.fieldCount && PlainWidth(checks.fields[i + 1].kind) != 0) {
        for (size_t b = f.offset + width; b < checks.fields[i + 1].offset; ++b) storage[b] = 0xEE;
      }
    }
    std::string expected;
    IfcSwapStream each(expected);
    for (int32_t i = 0; i < checks.fieldCount; ++i) {
      const IfcBlockField& f = checks.fields[i];
      const unsigned char* field = storage + f.offset;
      if (const size_t width = PlainWidth(f.kind)) {
        expected.append(reinterpret_cast<const char*>(field), width);
        continue;
      }
      switch (f.kind) {
        case kFieldNumber: ASSERT_TRUE(reinterpret_cast<const IfcNumber*>(field)->SwapOut(each)); break;
        case kFieldString:
        case kFieldBinary: ASSERT_TRUE(reinterpret_cast<const IfcSharedText*>(field)->SwapOut(each)); break;
        case kFieldSelect:
          ASSERT_TRUE(SwapOutSelect(*reinterpret_cast<IfcSelectBox* const*>(field), each, f.select()));
          break;
        default: ASSERT_TRUE(reinterpret_cast<const IfcAnyAggr*>(field)->SwapOut(each)); break;
      }
    }
    std::string saved;
    IfcSwapStream sink(saved);
    ASSERT_TRUE(BlockSavers[e](storage, sink)) << EntityDescriptors[e].name;
    EXPECT_EQ(Hex(saved), Hex(expected)) << EntityDescriptors[e].name;
    // The swap file's records go into a buffer, where each step makes the
    // room for what it puts: the same bytes behind what the buffer held,
    // from a buffer that starts with no room to spare.
    IfcSwapBuffer buffer;
    IfcSwapStream toBuffer(buffer);
    const char lead[3] = {'a', 'b', 'c'};
    buffer.Append(lead, sizeof lead);
    ASSERT_TRUE(BlockSavers[e](storage, toBuffer)) << EntityDescriptors[e].name;
    EXPECT_EQ(Hex(std::string(buffer.Data(), buffer.Size())), Hex(std::string(lead, sizeof lead) + expected))
        << EntityDescriptors[e].name;
    // The plain fields and the room between them as they were made, before
    // the block is destroyed.
    for (int32_t i = 0; i < checks.fieldCount; ++i) {
      const IfcBlockField& f = checks.fields[i];
      const size_t width = PlainWidth(f.kind);
      if (width == 0) continue;
      const size_t end = i + 1 < checks.fieldCount && PlainWidth(checks.fields[i + 1].kind) != 0
                             ? std::max<size_t>(f.offset + width, checks.fields[i + 1].offset)
                             : f.offset + width;
      std::memcpy(storage + f.offset, constructed + f.offset, end - f.offset);
    }
    if (BlockDestructors[e]) BlockDestructors[e](storage);
  }
}

// The block of IfcAppliedValue with Name "Cost", AppliedValue an
// IfcMonetaryMeasure of 12.5 and everything else unset; the null reference
// takes the 8 bytes of a pointer.
TEST(BlockForms, AnAppliedValueBlockHasTheseBytesAndReadsBackWhole) {
  alignas(8) unsigned char storage[sizeof(IfcAppliedValueBlock)];
  BlockConstructors[kIfcAppliedValue](storage);
  auto* block = reinterpret_cast<IfcAppliedValueBlock*>(storage);
  block->Name.Assign("Cost");
  IfcSelectBox* box = NewSelectBox(IfcAppliedValueSelect::Type(), 2);
  box->value.real = 12.5;
  ASSERT_TRUE(block->AppliedValue.Adopt(box));
  std::string bytes;
  IfcSwapStream sink(bytes);
  ASSERT_TRUE(BlockSavers[kIfcAppliedValue](storage, sink));
  EXPECT_EQ(Hex(bytes), Hex(Bytes({0x04, 0, 0, 0, 'C', 'o', 's', 't',             // Name
                                   0xFF, 0xFF, 0xFF, 0xFF,                        // Description
                                   0x02, 0, 0, 0, 0, 0, 0, 0x29, 0x40,            // AppliedValue
                                   0, 0, 0, 0, 0, 0, 0, 0,                        // UnitBasis
                                   0xFF,                                          // ApplicableDate
                                   0xFF})));                                      // FixedUntilDate

  alignas(8) unsigned char again[sizeof(IfcAppliedValueBlock)];
  BlockConstructors[kIfcAppliedValue](again);
  IfcSwapStream source(bytes.data(), bytes.size());
  ASSERT_TRUE(BlockLoaders[kIfcAppliedValue](again, source));
  EXPECT_TRUE(source.AtEnd());
  const auto* back = reinterpret_cast<IfcAppliedValueBlock*>(again);
  EXPECT_EQ(back->Name.View(), "Cost");
  EXPECT_FALSE(back->Description.IsSet());
  ASSERT_TRUE(back->AppliedValue.IsSet());
  EXPECT_EQ(back->AppliedValue.Box()->tag, 2);
  EXPECT_EQ(back->AppliedValue.Box()->value.real, 12.5);
  EXPECT_EQ(back->UnitBasis, nullptr);
  EXPECT_FALSE(back->ApplicableDate.IsSet());
  BlockDestructors[kIfcAppliedValue](storage);
  BlockDestructors[kIfcAppliedValue](again);
}

struct ValueForm {
  const char* value;  // the NominalValue of an IfcPropertySingleValue
  std::string bytes;  // its swap form
};

class IfcValueForms : public ::testing::TestWithParam<ValueForm> {};

TEST_P(IfcValueForms, AreTheTagAndThePayloadOfTheMember) {
  CapturedLog log;
  MemoryFile file;
  (void)file.ReadText(FileOf(std::string("#1=IFCPROPERTYSINGLEVALUE('N',$,") + GetParam().value + ",$);"));
  IfcInstance* property = file.MostRecent();
  ASSERT_NE(property, nullptr);
  const std::string record = SwapRecordOf(*property);
  // The memory size, Name 'N', Description unset, then the value, then Unit unset.
  const size_t at = sizeof(uint64_t) + 5 + 4;
  ASSERT_GE(record.size(), at + 1);
  EXPECT_EQ(Hex(record.substr(at, record.size() - at - 1)), Hex(GetParam().bytes));
  EXPECT_EQ(static_cast<unsigned char>(record.back()), 0xFF);
}

INSTANTIATE_TEST_SUITE_P(
    Members, IfcValueForms,
    ::testing::Values(
        ValueForm{"$", Bytes({0xFF})},
        ValueForm{"IFCLABEL('ab')", Bytes({28, 2, 0, 0, 0, 'a', 'b'})},
        ValueForm{"IFCLABEL('')", Bytes({28, 0, 0, 0, 0})},
        ValueForm{"IFCBOOLEAN(.T.)", Bytes({25, 2, 0, 0, 0})},
        ValueForm{"IFCLOGICAL(.U.)", Bytes({29, 1, 0, 0, 0})},
        ValueForm{"IFCCOUNTMEASURE(3)", Bytes({16, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0})},
        ValueForm{"IFCCOUNTMEASURE(3.5)", Bytes({16, 0, 0, 0, 0, 0, 0, 0x0C, 0x40, 0, 0, 0, 0})},
        ValueForm{"IFCCOMPLEXNUMBER((1.5,-2.))",
                  Bytes({22, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xC0})},
        ValueForm{"IFCCOMPOUNDPLANEANGLEMEASURE((10,20,30))",
                  Bytes({47, 3, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0})}));

struct RecordBlocks {
  const char* entity;
  std::vector<int32_t> blocks;  // in the order the record holds them
};

class SimpleRecords : public ::testing::TestWithParam<RecordBlocks> {};

// The record of a simple instance is its memory size and then, root first,
// the blocks of its chain that have attributes.
TEST_P(SimpleRecords, HoldTheChainsBlocksWithAttributesRootFirst) {
  CapturedLog log;
  MemoryFile file;
  const IfcEntityDescriptor* d = EntityByName(GetParam().entity, 2);
  ASSERT_NE(d, nullptr);
  (void)file.ReadText(FileOf("#1=IFCCARTESIANPOINT((0.,0.,0.));\n" + RecordText(2, d->index, Filling::kValues, 3)));
  IfcInstance* instance = file.MostRecent();
  ASSERT_NE(instance, nullptr);
  ASSERT_EQ(instance->Layout()->leaf, d->index);
  const uint64_t size = MemorySizeOf(*instance);
  std::string expected(reinterpret_cast<const char*>(&size), sizeof size);
  IfcSwapStream sink(expected);
  for (int32_t e : GetParam().blocks) ASSERT_TRUE(SaveBlockFields(BlockAddress(*instance, e), e, sink));
  EXPECT_EQ(Hex(SwapRecordOf(*instance)), Hex(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Entities, SimpleRecords,
    ::testing::Values(
        RecordBlocks{"IFCBEAM", {kIfcRoot, kIfcObject, kIfcProduct, kIfcElement}},
        RecordBlocks{"IFCWALL", {kIfcRoot, kIfcObject, kIfcProduct, kIfcElement}},
        RecordBlocks{"IFCSITE", {kIfcRoot, kIfcObject, kIfcProduct, kIfcSpatialStructureElement, kIfcSite}},
        RecordBlocks{"IFCRELPROJECTSELEMENT", {kIfcRoot, kIfcRelProjectsElement}},
        RecordBlocks{"IFC2DCOMPOSITECURVE", {kIfcCompositeCurve}},
        RecordBlocks{"IFCAIRTERMINALBOXTYPE",
                     {kIfcRoot, kIfcTypeObject, kIfcTypeProduct, kIfcElementType, kIfcAirTerminalBoxType}},
        RecordBlocks{"IFCCHAMFEREDGEFEATURE",
                     {kIfcRoot, kIfcObject, kIfcProduct, kIfcElement, kIfcEdgeFeature, kIfcChamferEdgeFeature}},
        RecordBlocks{"IFCQUANTITYCOUNT", {kIfcPhysicalQuantity, kIfcQuantityCount}},
        RecordBlocks{"IFCZSHAPEPROFILEDEF", {kIfcProfileDef, kIfcParameterizedProfileDef, kIfcZShapeProfileDef}},
        RecordBlocks{"IFCVERTEX", {}}));

// The entity types without an attribute anywhere in their chain write and
// read nothing behind the memory size.
TEST(SimpleRecords, OnlyTheFourteenEntityTypesWithoutAttributesShareTheEmptyForm) {
  std::set<std::string> empty;
  for (int32_t e = 0; e < kUserDefinedEntity; ++e) {
    const bool none = SwapOutTable[static_cast<size_t>(e)] == NoOpOneArg;
    EXPECT_EQ(SwapInTable[static_cast<size_t>(e)] == NoOpOneArg, none) << EntityDescriptors[e].name;
    if (none) empty.insert(EntityDescriptors[e].name);
    bool attributes = false;
    for (int32_t c : ChainOf(e)) attributes = attributes || BlockChecks[c].fieldCount > 0;
    EXPECT_EQ(none, !attributes) << EntityDescriptors[e].name;
  }
  EXPECT_EQ(empty, (std::set<std::string>{"IFCBOUNDEDCURVE", "IFCBOUNDEDSURFACE", "IFCCOLOURSPECIFICATION",
                                          "IFCCONNECTIONGEOMETRY", "IFCCURVE", "IFCGEOMETRICREPRESENTATIONITEM",
                                          "IFCLOOP", "IFCOBJECTPLACEMENT", "IFCPOINT", "IFCREPRESENTATIONITEM",
                                          "IFCSOLIDMODEL", "IFCSURFACE", "IFCTOPOLOGICALREPRESENTATIONITEM",
                                          "IFCVERTEX"}));
}

// Layouts of several leaves, which this schema refuses but the forms
// serve: blocks in ascending entity index whatever their order in the
// data block, the blocks without attributes taking no bytes.
class ComplexRecords : public ::testing::Test {
 protected:
  struct Body {
    IfcLayout* layout = nullptr;
    IfcInstance* instance = nullptr;
  };

  Body Make(std::initializer_list<int32_t> entities) {
    Body b;
    b.layout = NewLayout();
    for (int32_t e : entities) b.layout->AddBlock(e, EntityDescriptors[e].blockSize);
    b.layout->leaf = -2;
    b.instance = file_.NewRecord();
    b.instance->Init(b.layout, 7, nullptr, 0);
    ConstructAllBlocks(*b.instance);
    bodies_.push_back(b);
    return b;
  }

  void TearDown() override {
    for (Body& b : bodies_) {
      ReleaseAllBlocks(*b.instance);
      b.instance->FreeBody();
      FreeLayout(b.layout);
    }
  }

  static void Fill(IfcInstance& instance, IfcInstance* referenced) {
    GetIfcRootBlock(instance)->GlobalId.Assign("0123456789012345678901");
    GetIfcRootBlock(instance)->Name.Assign("root");
    GetIfcOwnerHistoryBlock(instance)->CreationDate = 12345;
    GetIfcParameterizedProfileDefBlock(instance)->Position = referenced;
  }

  MemoryFile file_;
  std::vector<Body> bodies_;
};

TEST_F(ComplexRecords, HoldTheBlocksInAscendingEntityIndexWhateverTheirPlaceInMemory) {
  const Body a = Make({kIfcRoot, kIfcOwnerHistory, kIfcRepresentationItem, kIfcParameterizedProfileDef});
  const Body b = Make({kIfcParameterizedProfileDef, kIfcRepresentationItem, kIfcOwnerHistory, kIfcRoot});
  ASSERT_NE(a.layout->offsets[kIfcRoot], b.layout->offsets[kIfcRoot]);
  Fill(*a.instance, a.instance);
  Fill(*b.instance, a.instance);
  std::string fromA, fromB, expected;
  IfcSwapStream sinkA(fromA), sinkB(fromB), sinkExpected(expected);
  ASSERT_TRUE(SwapOutComplex(*a.instance, sinkA));
  ASSERT_TRUE(SwapOutComplex(*b.instance, sinkB));
  for (int32_t e : {kIfcOwnerHistory, kIfcParameterizedProfileDef, kIfcRoot}) {
    ASSERT_TRUE(SaveBlockFields(BlockAddress(*a.instance, e), e, sinkExpected));
  }
  EXPECT_EQ(Hex(fromA), Hex(expected));
  EXPECT_EQ(Hex(fromB), Hex(expected));

  const Body c = Make({kIfcParameterizedProfileDef, kIfcRoot, kIfcOwnerHistory, kIfcRepresentationItem});
  IfcSwapStream source(fromA.data(), fromA.size());
  ASSERT_TRUE(SwapInComplex(*c.instance, source));
  EXPECT_TRUE(source.AtEnd());
  EXPECT_EQ(GetIfcRootBlock(*c.instance)->Name.View(), "root");
  EXPECT_EQ(GetIfcOwnerHistoryBlock(*c.instance)->CreationDate.Value(), 12345);
  EXPECT_EQ(GetIfcParameterizedProfileDefBlock(*c.instance)->Position, a.instance);
}

TEST_F(ComplexRecords, ALayoutWithoutBlocksHasNoBytesBehindTheMemorySize) {
  const Body empty = Make({});
  std::string bytes;
  IfcSwapStream sink(bytes);
  ASSERT_TRUE(SwapOutComplex(*empty.instance, sink));
  EXPECT_TRUE(bytes.empty());
  IfcSwapStream source(bytes.data(), bytes.size());
  EXPECT_TRUE(SwapInComplex(*empty.instance, source));
}

// Values that several instances shared come back as one private copy each.
TEST(SwappedBodies, SharedTextsComeBackAsPrivateCopies) {
  CapturedLog log;
  MemoryFile file;
  (void)file.ReadText(FileOf("#1=IFCORGANIZATION($,'Shared',$,$,$);\n#2=IFCORGANIZATION($,'Other',$,$,$);"));
  std::vector<IfcInstance*> both = InstancesInOrder(file);
  ASSERT_EQ(both.size(), 2u);
  GetIfcOrganizationBlock(*both[1])->Name = GetIfcOrganizationBlock(*both[0])->Name;
  ASSERT_EQ(GetIfcOrganizationBlock(*both[0])->Name.ShareCount(), 1);
  std::vector<std::string> records;
  for (IfcInstance* i : both) records.push_back(SwapRecordOf(*i));
  for (size_t k = 0; k < both.size(); ++k) {
    both[k]->DropData();
    IfcSwapStream source(records[k].data(), records[k].size());
    ASSERT_TRUE(both[k]->SwapIn(source));
  }
  const IfcString& first = GetIfcOrganizationBlock(*both[0])->Name;
  const IfcString& second = GetIfcOrganizationBlock(*both[1])->Name;
  EXPECT_EQ(first.View(), "Shared");
  EXPECT_EQ(second.View(), "Shared");
  EXPECT_NE(first.Buffer(), second.Buffer());
  EXPECT_EQ(first.ShareCount(), 0);
  EXPECT_EQ(second.ShareCount(), 0);
}

// A body read back holds its lists in blocks with exactly the room the read
// gave them, so that it takes what it took before it went out, and its
// values and memory size are those it had.
TEST(SwappedBodies, ListsComeBackWithTheRoomOfTheRead) {
  CapturedLog log;
  MemoryFile file;
  const std::string data =
      "#1=IFCCARTESIANPOINT((1.,2.,3.));\n#2=IFCPOLYLOOP((#1,#1,#1,#1,#1));\n#3=IFCFACEOUTERBOUND(#2,.T.);\n"
      "#4=IFCFACE((#3));\n#5=IFCCOMPOSITECURVE((),.F.);\n"
      "#6=IFCPOSTALADDRESS($,$,$,$,('a','bb','ccc'),$,$,$,$,$);";
  (void)file.ReadText(FileOf(data));
  ASSERT_EQ(file.Count(), 6);
  for (IfcInstance* i : InstancesInOrder(file)) {
    const uint64_t size = MemorySizeOf(*i);
    const std::string record = SwapRecordOf(*i);
    i->DropData();
    IfcSwapStream source(record.data(), record.size());
    ASSERT_TRUE(i->SwapIn(source)) << i->number;
    EXPECT_EQ(MemorySizeOf(*i), size) << i->number;
    const IfcLayout& layout = *i->Layout();
    for (int32_t e = 0; e < kEntityCount; ++e) {
      if (layout.offsets[e] == -1) continue;
      const IfcBlockChecks& checks = BlockChecks[e];
      for (int32_t f = 0; f < checks.fieldCount; ++f) {
        if (checks.fields[f].kind != kFieldAggregate) continue;
        const auto& list = *reinterpret_cast<const IfcAnyAggr*>(static_cast<const char*>(BlockAddress(*i, e)) +
                                                                checks.fields[f].offset);
        ASSERT_TRUE(list.IsSet()) << i->number;
        EXPECT_EQ(list.Head()->Room(), list.Count()) << i->number << " " << checks.fields[f].name;
      }
    }
  }
  ASSERT_TRUE(file.Write());
  EXPECT_EQ(file.Data(), data + "\n");
}

}  // namespace
}  // namespace ifc::test
