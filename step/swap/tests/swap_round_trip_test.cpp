// Files read with the paging limits so low that nearly every body goes out
// to the swap file and comes back when it is written: the output must be
// what the same file gives with paging off.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "step/swap/tests/swap_test_support.h"
#include "tools/p21gen/p21_generator.h"

namespace ifc::test {
namespace {

// The smallest limits the instance file takes: it raises them to a lower
// limit of 100000 bytes and an upper one 200000 bytes above it.
constexpr uint64_t kLowest = 1;

struct Paged {
  std::string output;
  int64_t instances = 0;
  int64_t swappedOut = 0;
};

Paged ReadAndWrite(const std::string& text, uint64_t lower, uint64_t upper, bool giveBack = false) {
  MemoryFile file(nullptr, lower, upper);
  file.SetGiveBackAfterSwapOut(giveBack);
  Paged result;
  EXPECT_TRUE(file.ReadText(text) || file.Count() > 0);
  result.instances = file.Count();
  for (IfcInstance* i : InstancesInOrder(file)) result.swappedOut += (i->flags & kInstanceSwappedOut) ? 1 : 0;
  EXPECT_TRUE(file.Write());
  result.output = file.output;
  // A second write reads every body from its one record again.
  EXPECT_TRUE(file.Write());
  EXPECT_EQ(file.output, result.output);
  return result;
}

// Positive when more than 85 in 100 bodies were out after the read.
int64_t NearlyAll(const Paged& paged) { return paged.swappedOut * 100 - paged.instances * 85; }

void ExpectSameOutputWhenPaged(const std::string& data) {
  CapturedLog log;
  const std::string text = FileOf(data);
  const Paged resident = ReadAndWrite(text, 0, 0);
  const size_t messages = log.Lines().size();
  const Paged paged = ReadAndWrite(text, kLowest, kLowest);
  ASSERT_GT(resident.instances, 0);
  EXPECT_EQ(paged.instances, resident.instances);
  EXPECT_GT(NearlyAll(paged), 0) << paged.swappedOut << " of " << paged.instances << " bodies were out";
  EXPECT_EQ(paged.output, resident.output);
  // Paging adds no message: reading and writing report what they did before.
  EXPECT_EQ(log.Lines().size(), 2 * messages);
}

// Every entity type that has instances of its own, with every attribute of
// its chain set, unset, and empty where it can be, again and again so that
// the bodies pass the limits many times over.
TEST(PagedFile, EveryEntityTypeAndAttributeKindComesBackAsItWas) {
  std::string data = "#1=IFCCARTESIANPOINT((0.,0.,0.));\n";
  uint32_t number = 2;
  int32_t variant = 0;
  for (int copy = 0; copy < 48; ++copy) {
    const Filling filling = copy == 0 ? Filling::kUnset : copy == 1 ? Filling::kEmpty : Filling::kValues;
    for (int32_t e = 0; e < kUserDefinedEntity; ++e) {
      if (!IsAbstract(e)) data += RecordText(number++, e, filling, variant++);
    }
  }
  ExpectSameOutputWhenPaged(data);
}

// Each member of IfcValue as the nominal value of a property, among them
// IfcComplexNumber (tag 22) and IfcCompoundPlaneAngleMeasure (tag 47),
// whose values are aggregates inside the select box.
TEST(PagedFile, EveryMemberOfIfcValueComesBackAsItWas) {
  const IfcSelectType& value = IfcValue::Type();
  ASSERT_EQ(value.memberCount, 97);
  EXPECT_STREQ(value.members[21].keyword, "IFCCOMPLEXNUMBER");
  EXPECT_STREQ(value.members[46].keyword, "IFCCOMPOUNDPLANEANGLEMEASURE");
  std::string data;
  uint32_t number = 1;
  for (int copy = 0; copy < 300; ++copy) {
    for (int32_t m = 0; m < value.memberCount; ++m) {
      data += "#" + std::to_string(number++) + "=IFCPROPERTYSINGLEVALUE('P" + std::to_string(m) + "',$," +
              MemberText(value.members[m]) + ",$);\n";
    }
  }
  ExpectSameOutputWhenPaged(data);
}

// A synthetic model as files from other tools have it: shared owner
// history, placements, faces, walls, property sets, long relations and
// complex records.
TEST(PagedFile, AGeneratedModelComesBackAsItWas) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  const p21gen::GeneratedFile generated = p21gen::Generate(f, 3 << 20, 7);
  std::string text(generated.bytes, '\0');
  std::rewind(f);
  ASSERT_EQ(std::fread(text.data(), 1, text.size(), f), text.size());
  std::fclose(f);
  CapturedLog log;
  const Paged resident = ReadAndWrite(text, 0, 0);
  // Each swap-out once with the pages it leaves free kept, once with them
  // given back to the system, while the read's pools and the bodies kept
  // still live in the same slabs.
  for (const bool giveBack : {false, true}) {
    const Paged paged = ReadAndWrite(text, kLowest, kLowest, giveBack);
    EXPECT_GT(NearlyAll(paged), 0) << paged.swappedOut << " of " << paged.instances << " bodies were out";
    EXPECT_EQ(paged.output, resident.output) << "pages given back: " << giveBack;
  }
}

}  // namespace
}  // namespace ifc::test
