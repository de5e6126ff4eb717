// Every entry of the reader table at work: the file of one record of every
// entity type that can be instantiated reads without an error, validates,
// and what it writes reads back and writes again to the same bytes; every
// abstract keyword is refused.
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
