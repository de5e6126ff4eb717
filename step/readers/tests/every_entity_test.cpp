// Every entry of the reader table at work: the file of one record of every
// entity type that can be instantiated reads without an error, validates,
// and what it writes reads back and writes again to the same bytes; every
// abstract keyword is refused.
#include <map>

#include "step/readers/tests/reader_test_support.h"
#include "tools/p21gen/every_entity.h"

namespace ifc::test {
namespace {

struct Pass {
  bool read = false;
  int32_t errors = 0;
  std::vector<int32_t> leaves;
  std::string written;
};

Pass ReadAndWrite(const std::string& text, bool pretty) {
  CapturedLog log;
  MemoryFile file;
  Pass p;
  p.read = file.ReadText(text);
  p.errors = log.Log().Errors();
  for (IfcInstance* i : InstancesInOrder(file)) p.leaves.push_back(i->Layout()->leaf);
  EXPECT_TRUE(file.Write(kLevel21, pretty));
  p.written = file.output;
  return p;
}

class EveryEntity : public testing::TestWithParam<bool> {};

TEST_P(EveryEntity, ReadsValidatesAndWritesBackToTheSameBytes) {
  const p21gen::EveryEntityFile every = p21gen::EveryEntity();
  ASSERT_EQ(every.records, 528);
  const Pass first = ReadAndWrite(every.text, GetParam());
  EXPECT_TRUE(first.read);
  EXPECT_EQ(first.errors, 0);
  std::vector<int32_t> expected;
  for (int32_t e = 0; e < kUserDefinedEntity; ++e) {
    if (!EntityDescriptors[e].abstractSubtypes) expected.push_back(e);
  }
  EXPECT_EQ(first.leaves, expected) << "one instance of every entity type, in record order";
  const Pass second = ReadAndWrite(first.written, GetParam());
  EXPECT_TRUE(second.read);
  EXPECT_EQ(second.errors, 0);
  EXPECT_EQ(second.leaves, expected);
  EXPECT_EQ(second.written, first.written);
}

INSTANTIATE_TEST_SUITE_P(Readers, EveryEntity, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& c) { return c.param ? "Pretty" : "Plain"; });

// What a field's value holds on the heap, asked of the value itself.
size_t ValueHeapBytes(const void* block, const IfcBlockField& f) {
  const char* at = static_cast<const char*>(block) + f.offset;
  switch (f.kind) {
    case kFieldString:
    case kFieldBinary: return reinterpret_cast<const IfcSharedText*>(at)->MemorySize();
    case kFieldAggregate: return reinterpret_cast<const IfcAnyAggr*>(at)->MemorySize();
    case kFieldSelect: return SelectMemorySize(*reinterpret_cast<IfcSelectBox* const*>(at), f.select());
    default: return 0;
  }
}

// A block's heap bytes, which a paging file keeps as the body's memory size,
// are the sum of what its values hold, for every block of every entity: a
// field left out, a list whose elements own bytes counted as a bare block,
// or a field read at the wrong place shows as a difference.
TEST(EveryEntity, EachBlocksHeapBytesAreWhatItsValuesHold) {
  CapturedLog log;
  MemoryFile file;
  ASSERT_TRUE(file.ReadText(p21gen::EveryEntity().text));
  // Bytes met in lists, by their elements' kind, and in the other kinds.
  std::map<IfcFieldKind, size_t> inLists, inFields;
  for (IfcInstance* i : InstancesInOrder(file)) {
    const IfcLayout& layout = *i->Layout();
    for (int32_t e = 0; e < kUserDefinedEntity; ++e) {
      if (!layout.HasEntity(e)) continue;
      const void* block = BlockAddress(*i, e);
      const IfcBlockChecks& checks = BlockChecks[e];
      size_t expected = 0;
      for (int32_t k = 0; k < checks.fieldCount; ++k) {
        const IfcBlockField& f = checks.fields[k];
        const size_t bytes = ValueHeapBytes(block, f);
        expected += bytes;
        (f.kind == kFieldAggregate ? inLists[f.element] : inFields[f.kind]) += bytes;
      }
      EXPECT_EQ(BlockHeapBytes(e, block), expected) << "#" << i->number << " " << EntityDescriptors[e].name;
    }
  }
  // Every element kind the schema's lists have, and the other kinds that
  // hold bytes (the schema has no BINARY attribute and no list of lists).
  for (const IfcFieldKind kind : {kFieldReal, kFieldInteger, kFieldReference, kFieldString, kFieldSelect}) {
    EXPECT_GT(inLists[kind], 0u) << "no list of element kind " << int{kind} << " holds bytes";
  }
  for (const IfcFieldKind kind : {kFieldString, kFieldSelect}) {
    EXPECT_GT(inFields[kind], 0u) << "no field of kind " << int{kind} << " holds bytes";
  }
}

// Checks that every body of a paging file keeps in its head the layout's
// data size and the heap bytes of every block; answers how many bodies
// hold heap bytes.
int32_t ExpectMemorySizesOfEveryBlock(const MemoryFile& file, const std::string& label) {
  int32_t withHeap = 0;
  for (IfcInstance* i : InstancesInOrder(file)) {
    EXPECT_TRUE(i->HasBodyHead()) << label << " #" << i->number;
    if (!i->HasBodyHead()) continue;
    const IfcLayout& layout = *i->Layout();
    size_t heap = 0;
    for (int32_t e = 0; e < kUserDefinedEntity; ++e) {
      if (layout.HasEntity(e)) heap += BlockHeapBytes(e, BlockAddress(*i, e));
    }
    if (heap != 0) ++withHeap;
    EXPECT_EQ(i->Head()->memorySize, static_cast<uint64_t>(layout.dataSize) + heap) << label << " #" << i->number;
  }
  return withHeap;
}

// A paging file keeps each body's memory size in its head: the layout's
// data size and the heap bytes of every block the record read, for records
// of every entity type. A block whose heap bytes are left out of the sum, or
// counted twice, shows as a difference.
TEST(EveryEntity, APagingFilesBodiesKeepTheirDataSizeAndEveryBlocksHeapBytes) {
  CapturedLog log;
  MemoryFile file(nullptr, uint64_t{1} << 30, uint64_t{1} << 31);
  ASSERT_TRUE(file.ReadText(p21gen::EveryEntity().text));
  EXPECT_GT(ExpectMemorySizesOfEveryBlock(file, "every entity"), 100);
}

// The heap bytes of a record are counted by the fields its reading reads:
// records whose texts, lists and selects are unset, of the wrong kind,
// derived, shared with an equal one or missing at the end keep the same
// memory size as records read whole.
TEST(EveryEntity, APagingFilesBodiesKeepTheirHeapBytesWhateverTheirFieldsHold) {
  struct Case {
    const char* name;
    const char* data;
  };
  const Case cases[] = {
      {"UnsetTexts", "#1=IFCREPRESENTATIONCONTEXT($,$);"},
      {"TextOfAWrongKind", "#1=IFCREPRESENTATIONCONTEXT(3,'Model');"},
      {"MissingText", "#1=IFCREPRESENTATIONCONTEXT('Body');"},
      {"MissingList", "#1=IFCPOLYLOOP();"},
      {"ListOfAWrongKind", "#1=IFCPOLYLOOP('x');"},
      {"EqualListsShared", "#1=IFCCARTESIANPOINT((0.,1.,2.));\n#2=IFCCARTESIANPOINT((0.,1.,2.));"},
      {"TextsAndLists", "#1=IFCREPRESENTATION(#2,'Body','Brep',(#3,#4));\n#2=IFCREPRESENTATIONCONTEXT('Body','Model');\n"
                        "#3=IFCCARTESIANPOINT((0.,0.));\n#4=IFCCARTESIANPOINT((1.,0.));"},
      {"DerivedBesideTexts",
       "#1=IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Body','Model',*,*,*,*,#2,$,.MODEL_VIEW.,$);\n"
       "#2=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-5,#3,$);\n"
       "#3=IFCAXIS2PLACEMENT3D(#4,$,$);\n#4=IFCCARTESIANPOINT((0.,0.,0.));"},
      {"Selects", "#1=IFCPROPERTYSINGLEVALUE('Width',$,IFCLENGTHMEASURE(0.2),$);\n"
                  "#2=IFCPROPERTYSINGLEVALUE('Label',$,IFCLABEL('wall'),$);\n"
                  "#3=IFCPROPERTYSINGLEVALUE('Wrong',$,'x',$);"},
  };
  for (const Case& c : cases) {
    CapturedLog log;
    MemoryFile file(nullptr, uint64_t{1} << 30, uint64_t{1} << 31);
    (void)file.ReadText(FileOf(c.data));
    EXPECT_GT(file.Count(), 0) << c.name;
    (void)ExpectMemorySizesOfEveryBlock(file, c.name);
  }
}

TEST(EveryEntity, AbstractKeywordsAreAllRefused) {
  std::string data;
  int32_t abstract = 0;
  for (int32_t e = 0; e < kUserDefinedEntity; ++e) {
    if (!EntityDescriptors[e].abstractSubtypes) continue;
    data += "#" + std::to_string(++abstract) + "=" + EntityDescriptors[e].name + "();\n";
  }
  Read r(data);
  EXPECT_EQ(abstract, 95);
  EXPECT_EQ(r.Codes(), std::vector<int32_t>(95, 20019));
  EXPECT_EQ(r.file.Count(), 0);
}

}  // namespace
}  // namespace ifc::test
