// The host function table layer and the host service operations, against a
// table of recording slots: empty slots, required arguments, the token rule,
// the records the wrappers build or clear, and the answers they pass on.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "addon/hostapi/hostapi.h"
#include "platform/harness/harness.h"

namespace {

constexpr PlToken kToken = 0x7E00ABCD;

// What the slots below saw and what they answer. One global instance is needed because table slots
// are plain functions with no room for state; SetUp resets it before each test.
struct Recorder {
  std::vector<std::string> calls;
  PlErr answer = 0;
  PlToken token = 0;
  std::vector<uint8_t> record;    // bytes of the record passed, when one is
  std::vector<uint8_t> seenBytes; // first bytes of an output record as the host saw it
  uint32_t code = 0;
  // Starts non-null, so a null here proves that the host was given none.
  void* extra = reinterpret_cast<void*>(1);
} g;

// Copies the bytes at the moment of the call, before the wrapper can change or free them.
void Seen(const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  g.seenBytes.assign(b, b + n);
}

// Every recording slot logs its own number, keeps what the tests look at and returns the prepared
// answer.
PlErr RegisterFileType(const PlFileTypeRecord* r) {
  g.calls.push_back("11");
  g.record.assign(reinterpret_cast<const uint8_t*>(r), reinterpret_cast<const uint8_t*>(r) + 48);
  return g.answer;
}
PlErr RegisterMenu(const PlMenuRecord* r) {
  g.calls.push_back("10");
  g.record.assign(reinterpret_cast<const uint8_t*>(r), reinterpret_cast<const uint8_t*>(r) + 32);
  return g.answer;
}
PlErr Environment(PlToken t, uint32_t code, void* record, void* extra) {
  g.calls.push_back("71");
  g.token = t;
  g.code = code;
  g.extra = extra;
  if (code == PlFourCC("APPL") && record) {
    const PlProductRecord p{0, 4, 2};
    std::memcpy(record, &p, sizeof p);
  }
  return g.answer;
}
PlErr ProcessWindow(PlToken t, uint32_t code, void*, void* extra) {
  g.calls.push_back("72");
  g.token = t;
  g.code = code;
  g.extra = extra;
  return g.answer;
}
PlErr Automate(PlToken t, uint32_t code, void*, void*) {
  g.calls.push_back("74");
  g.token = t;
  g.code = code;
  return g.answer;
}
PlErr ElemGetRelations(PlToken t, int32_t, int32_t, int32_t, void* rel) {
  g.calls.push_back("146");
  g.token = t;
  Seen(rel, 116);
  return g.answer;
}
PlErr ElemGetMemo(PlToken, int32_t, int32_t, void* memo) {
  g.calls.push_back("144");
  Seen(memo, 128);
  return g.answer;
}
PlErr ChangeDefaults(PlToken, void*, void*, const void*) {
  g.calls.push_back("151");
  return g.answer;
}
PlErr LibPartGetSection(PlToken, int32_t, void*, PlHandle* data) {
  g.calls.push_back("114");
  g.seenBytes.assign(reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + 4);
  return g.answer;
}
// The mask goes to record and the element to seenBytes, so a test can compare which bytes are
// marked with the values sent.
PlErr ElemChange(PlToken, void* element, const void* mask, int32_t, int32_t, uint8_t) {
  g.calls.push_back("152");
  g.record.assign(static_cast<const uint8_t*>(mask), static_cast<const uint8_t*>(mask) + 600);
  Seen(element, 600);
  return g.answer;
}
// The count is logged with the slot number. Entries are reached through their handle, which the
// wrapper frees after the call, so they are copied now.
PlErr ElemEdit(PlToken, PlHandle entries, int32_t count, void* edit) {
  g.calls.push_back("156 " + std::to_string(count));
  g.record.assign(static_cast<uint8_t*>(edit), static_cast<uint8_t*>(edit) + 160);
  Seen(hostapi::HandleAddress(entries), 16);
  return g.answer;
}
// Answers the size with or without a buffer, so a caller can ask for 12 first and then pass room
// for it.
PlErr GetSizedData(PlToken, int32_t* word, int32_t* size, void* buffer) {
  g.calls.push_back(buffer ? "52 buffer" : "52");
  *word = 1;
  *size = 12;
  if (buffer) std::memcpy(buffer, "identitydata", 12);
  return g.answer;
}
PlErr Model3DGet(PlToken, void* component) {
  g.calls.push_back("211");
  auto* b = static_cast<uint8_t*>(component);
  const int32_t word = 77;
  std::memcpy(b + 80, &word, 4);
  return g.answer;
}

class HostFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g = Recorder{};
    PlHostTable t{};
    PlSlotSet<11>(t, RegisterFileType);
    PlSlotSet<10>(t, RegisterMenu);
    PlSlotSet<71>(t, Environment);
    PlSlotSet<72>(t, ProcessWindow);
    PlSlotSet<74>(t, Automate);
    PlSlotSet<146>(t, ElemGetRelations);
    PlSlotSet<144>(t, ElemGetMemo);
    PlSlotSet<151>(t, ChangeDefaults);
    PlSlotSet<114>(t, LibPartGetSection);
    PlSlotSet<152>(t, ElemChange);
    PlSlotSet<156>(t, ElemEdit);
    PlSlotSet<211>(t, Model3DGet);
    PlSlotSet<52>(t, GetSizedData);
    hostapi::InstallHostTable(&t);
    hostapi::SetAddOnToken(kToken);
  }
  void TearDown() override { hostapi::ResetHostTable(); }
  planora::Harness h;
};

struct EmptyCase {
  int slot;
  std::function<int64_t()> call;
  int64_t expected;
};

// Calls wrappers with no table installed. Slots 50 and 60 answer PlErr_None, so a caller does not
// notice that they are missing, and 142 and 291 to 293 answer 0; the others here give
// PlErr_EmptySlot.
TEST(HostFunctionsEmpty, EveryWrapperRefusesAnEmptySlot) {
  planora::Harness h;
  hostapi::ResetHostTable();
  uint8_t rec[1024] = {};
  PlHandle out = 0;
  int32_t n = 0;
  const EmptyCase cases[] = {
      {0, [] { return HostApi_RegisterCommand(PlFourCC("IFCI"), 1); }, PlErr_EmptySlot},
      {10, [] { return HostApi_RegisterMenu(32501, 32501, 5, 0); }, PlErr_EmptySlot},
      {11, [] { return HostApi_RegisterFileType(1, 0, 0, nullptr, 0, 0, 0, 0); }, PlErr_EmptySlot},
      {17, [] { return HostApi_RegistrationService(0); }, PlErr_EmptySlot},
      {19, [] { return HostApi_RegisterCode(PlFourCC("@2X2")); }, PlErr_EmptySlot},
      {30, [] { return HostApi_InstallCommandHandler(1, 1, nullptr); }, PlErr_EmptySlot},
      {32, [] { return HostApi_InstallFileTypeHandler(1, nullptr); }, PlErr_EmptySlot},
      {50, [] { return HostApi_SetCallbackMode(true); }, PlErr_None},
      {52, [&] { return HostApi_GetSizedData(&n, &n, nullptr); }, PlErr_EmptySlot},
      {55, [] { return HostApi_BeginUndoable("x"); }, PlErr_EmptySlot},
      {60, [] { return HostApi_WriteReport("line\n", 0); }, PlErr_None},
      {71, [&] { return HostApi_Environment(PlFourCC("APPL"), rec, nullptr); }, PlErr_EmptySlot},
      {92, [&] { return HostApi_AttributeGetDef(1, 1, rec); }, PlErr_EmptySlot},
      {113, [&] { return HostApi_LibPartGetParams(1, nullptr, nullptr, &n, &out); }, PlErr_EmptySlot},
      {141, [&] { return HostApi_ElemGetDefaults(rec, rec); }, PlErr_EmptySlot},
      {142, [] { return int64_t(HostApi_ElemFilter(1, 1, 0)); }, 0},
      {151, [&] { return HostApi_ElemChangeDefaults(rec, nullptr, nullptr); }, PlErr_EmptySlot},
      {153, [&] { return HostApi_ElemChangeList(0, 0, rec, nullptr, nullptr); }, PlErr_EmptySlot},
      {190, [&] { return HostApi_GetSelection(rec, &out, 0); }, PlErr_EmptySlot},
      {250, [] { return HostApi_CatchProjectEvents(0x50074, nullptr); }, PlErr_EmptySlot},
      {271, [] { return HostApi_CallAddOnCommand(nullptr, 0, 1, nullptr, 0, 0); }, PlErr_EmptySlot},
      {282, [&] { return HostApi_ModuleDataGetInfo(rec); }, PlErr_EmptySlot},
      {291, [] { return int64_t(HostApi_GetElemTypeRegistry()); }, 0},
      {292, [] { return int64_t(HostApi_GetToolDefaults(3)); }, 0},
      {293, [] { return int64_t(HostApi_GetElemDatabase(0, 0)); }, 0},
      {294, [] { return HostApi_NotifyElemChange(1, 1); }, PlErr_EmptySlot},
  };
  for (const EmptyCase& c : cases) EXPECT_EQ(c.call(), c.expected) << "slot " << c.slot;
  EXPECT_EQ(rec[0], 0) << "no record is cleared or built for an empty slot";
}

// A missing extension is refused before the host is called; otherwise the eight arguments are
// packed into a 48-byte record.
TEST_F(HostFunctionsTest, FileTypeRecordIsBuiltAndTheExtensionRequired) {
  EXPECT_EQ(HostApi_RegisterFileType(1, PlFourCC("TEXT"), 0x3F213F21, nullptr, 32500, 32500, 1, 8),
            PlErr_MissingArgument);
  EXPECT_TRUE(g.calls.empty());
  ASSERT_EQ(HostApi_RegisterFileType(1, PlFourCC("TEXT"), 0x3F213F21, "ifcxmlxx", 32500, 32500, 1, 8),
            PlErr_None);
  ASSERT_EQ(g.record.size(), 48u);
  // Seven characters and the terminator fill the field at offset 12, so the eighth, an x, is
  // dropped.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&g.record[12])), "ifcxmlx")
      << "the extension is cut to its 8-byte field";
  // The last argument lands at offset 28, and the tail from 30 on must be zero.
  EXPECT_EQ(g.record[28], 8);
  for (size_t i = 30; i < 48; ++i) EXPECT_EQ(g.record[i], 0) << i;
  g.answer = 77;
  EXPECT_EQ(HostApi_RegisterMenu(1, 2, 3, 4), 77) << "the host's answer passes unchanged";
}

// Buffers are filled with 0xEE before the calls, so cleared bytes and untouched ones can be told
// apart.
TEST_F(HostFunctionsTest, TokenGoesFirstAndRecordsAreClearedAsTheSlotsSay) {
  uint8_t rel[116];
  std::memset(rel, 0xEE, sizeof rel);
  HostApi_ElemGetRelations(1, 1, 0, rel);
  EXPECT_EQ(g.token, kToken);
  EXPECT_EQ(g.seenBytes, std::vector<uint8_t>(116, 0)) << "116 bytes cleared for walls";
  std::memset(rel, 0xEE, sizeof rel);
  HostApi_ElemGetRelations(17, 1, 0, rel);
  // For type 17, byte 103 is the last one cleared and 104 the first left alone.
  EXPECT_EQ(g.seenBytes[103], 0);
  EXPECT_EQ(g.seenBytes[104], 0xEE) << "104 bytes for zones";
  std::memset(rel, 0xEE, sizeof rel);
  HostApi_ElemGetRelations(5, 1, 0, rel);
  EXPECT_EQ(g.seenBytes[0], 0xEE) << "type 5 is not cleared";
  uint8_t memo[128];
  std::memset(memo, 0xEE, sizeof memo);
  HostApi_ElemGetMemo(1, 1, memo);
  EXPECT_EQ(g.seenBytes, std::vector<uint8_t>(128, 0));
  PlHandle data = 0x12345678;
  HostApi_LibPartGetSection(1, memo, &data);
  EXPECT_EQ(g.seenBytes, std::vector<uint8_t>(4, 0)) << "the handle output is none first";
  uint8_t element[600] = {};
  EXPECT_EQ(HostApi_ElemChangeDefaults(element, nullptr, nullptr), PlErr_MissingArgument);
  // The last slot reached is still 114 from the section call; 151 would show that the defaults
  // were sent.
  EXPECT_EQ(g.calls.back(), "114") << "a missing mask never reaches the host";
}

// The table samples routes to three slots, 71, 72 and 74; a code must make exactly one call, with
// its own selector.
TEST_F(HostFunctionsTest, EnvironmentQueriesByCode) {
  struct Route {
    int32_t code;
    const char* slot;
    uint32_t selector;
  };
  const Route routes[] = {{1, "71", PlFourCC("GSTO")}, {3, "74", PlFourCC("ZOOM")},
                          {4, "72", PlFourCC("IPWD")}, {8, "72", PlFourCC("CANC")},
                          {11, "74", PlFourCC("RBLD")}, {19, "71", PlFourCC("PROJ")},
                          {23, "71", PlFourCC("APPL")}};
  int32_t extra = 0;
  for (const Route& r : routes) {
    g.calls.clear();
    uint8_t rec[136] = {};
    hostapi::EnvQuery(r.code, rec, &extra);
    ASSERT_EQ(g.calls, std::vector<std::string>{r.slot}) << r.code;
    EXPECT_EQ(g.code, r.selector) << r.code;
  }
  // A real pointer is passed here, so the null the host saw came from the wrapper.
  hostapi::EnvQuery(21, nullptr, &extra);
  EXPECT_EQ(g.extra, nullptr) << "'GPLA' forces extra to none";
  g.calls.clear();
  // Codes 0 and 24 reach no slot and still count as success.
  EXPECT_EQ(hostapi::EnvQuery(0, nullptr, nullptr), PlErr_None);
  EXPECT_EQ(hostapi::EnvQuery(24, nullptr, nullptr), PlErr_None);
  EXPECT_TRUE(g.calls.empty());
}

TEST_F(HostFunctionsTest, ProductAndProcessWindowAnswers) {
  double version = 0;
  int16_t release = 0;
  EXPECT_TRUE(hostapi::GetHostVersion(&version, &release));
  EXPECT_EQ(version, 8.0);
  EXPECT_EQ(release, 2);
  EXPECT_TRUE(hostapi::IsFullApplication());
  for (PlErr answer : {PlErr(PlErr_None), PlErr(PlErr_EmptySlot), int32_t(0x81060004u)}) {
    g.answer = answer;
    EXPECT_FALSE(hostapi::ProcessWindowCancelled()) << answer;
  }
  g.answer = PlErr_Cancelled;
  EXPECT_TRUE(hostapi::ProcessWindowCancelled());
}

// One accepted host code becomes PlErr_None with the data kept, while the code next to it passes
// through and the body is reset.
TEST_F(HostFunctionsTest, BodyQueryCountsThreeHostAnswersAsSuccess) {
  hostapi::BodyInfo body{};
  g.answer = int32_t(0x8106012Fu);
  EXPECT_EQ(hostapi::Model3DGetBody(1, &body), PlErr_None);
  EXPECT_EQ(body.words[0], 77);
  g.answer = int32_t(0x8106012Eu);
  EXPECT_EQ(hostapi::Model3DGetBody(1, &body), int32_t(0x8106012Eu));
  // The slot wrote 77 again, so 0 shows a reset. Elements 0, 5 and 10 are the diagonal of a matrix
  // in rows of four, here the identity.
  EXPECT_EQ(body.words[0], 0);
  EXPECT_EQ(body.matrix[0], 1.0);
  EXPECT_EQ(body.matrix[5], 1.0);
  EXPECT_EQ(body.matrix[10], 1.0);
  EXPECT_EQ(body.matrix[1], 0.0);
}

// Builds a 600-byte element of type 1 with index 4: type at offset 0, index at 8, and begin x,
// begin y, end x and end y from 208 on, 8 bytes each.
void Wall(uint8_t (&w)[600], double bx, double by, double ex, double ey) {
  std::memset(w, 0, sizeof w);
  const int32_t type = 1, index = 4;
  std::memcpy(w, &type, 4);
  std::memcpy(w + 8, &index, 4);
  const double v[4] = {bx, by, ex, ey};
  std::memcpy(w + 208, v, sizeof v);
}

// A coordinate is sent only when it differs from the wall's by more than the tolerance, and its
// mask bytes are set to 255.
TEST_F(HostFunctionsTest, WallGeometryChangesOnlyWhatMovedBeyondTheTolerance) {
  uint8_t w[600];
  Wall(w, 0, 0, 5, 0);
  EXPECT_TRUE(hostapi::ElemChangeWallGeometry(w, 1e-13, 0, 5, 0, 0));
  EXPECT_TRUE(g.calls.empty()) << "within 1e-12 nothing is sent";
  // Only end x moves, from 5 to 6. It lies at 208 + 2 * 8 = 224, so mask bytes 224 to 231 are set
  // and nothing else.
  EXPECT_TRUE(hostapi::ElemChangeWallGeometry(w, 0, 0, 6, 0, 0));
  ASSERT_EQ(g.calls, std::vector<std::string>{"152"});
  for (size_t i = 0; i < 600; ++i)
    EXPECT_EQ(g.record[i], i >= 224 && i < 232 ? 255 : 0) << "mask byte " << i;
  double end;
  std::memcpy(&end, &g.seenBytes[224], 8);
  EXPECT_EQ(end, 6.0);
  g.answer = PlErr_NotFound;
  EXPECT_FALSE(hostapi::ElemChangeWallGeometry(w, 0, 0, 7, 0, 0))
      << "a change the host refused is not reported as done";
  w[0] = 3;
  EXPECT_FALSE(hostapi::ElemChangeWallGeometry(w, 0, 0, 7, 0, 0)) << "walls only";
}

// Begin or end moves, whichever differs from the wall. The edit record carries the old point at
// offset 24 and the new one at 48, and the single entry says which end is meant.
TEST_F(HostFunctionsTest, StretchMovesTheEndThatChangedThroughTheEditRecord) {
  uint8_t w[600];
  Wall(w, 1, 2, 5, 2);
  EXPECT_TRUE(hostapi::ElemStretchWall(w, 1, 2, 8, 3));
  ASSERT_EQ(g.calls, std::vector<std::string>{"156 1"});
  // The code is stored low byte first, so its letters appear backwards: E, R, T, S.
  EXPECT_EQ(g.record[0], 'E') << "'STRE' as a 32-bit value";
  EXPECT_EQ(g.record[3], 'S');
  EXPECT_EQ(g.record[4], 1);
  EXPECT_EQ(g.record[5], 0);
  EXPECT_EQ(g.record[6], 0x30) << "the other bytes are 0x30";
  double ref[2], target[2];
  std::memcpy(ref, &g.record[24], 16);
  std::memcpy(target, &g.record[48], 16);
  EXPECT_EQ(ref[0], 5.0) << "the begin stays, so the end moves";
  EXPECT_EQ(target[0], 8.0);
  EXPECT_EQ(target[1], 3.0);
  EXPECT_EQ(g.seenBytes[0], 1) << "entry kind 1";
  EXPECT_EQ(g.seenBytes[4], 4) << "the wall's index";
  EXPECT_EQ(g.seenBytes[8], 2) << "selector 2: the end";
  EXPECT_EQ(h.memory().LiveBlocks(), 0u) << "the entry handle is freed";
  // Now the end stays at (5, 2) and the begin goes from (1, 2) to (0, 0), which gives selector 1.
  g.answer = PlErr_NotFound;
  EXPECT_FALSE(hostapi::ElemStretchWall(w, 0, 0, 5, 2)) << "a refused stretch is not success";
  EXPECT_EQ(g.seenBytes[8], 1) << "selector 1: the begin";
}

// Indexes run from 0 to 2 for three entries; outside that the answer is null, and a negative count
// makes no list.
TEST_F(HostFunctionsTest, EntryListsAreBounded) {
  uint8_t block[64] = {};
  ASSERT_TRUE(hostapi::NewEntryList32(block, 3));
  EXPECT_NE(hostapi::EntryList32Item(block, 2), nullptr);
  EXPECT_EQ(hostapi::EntryList32Item(block, 3), nullptr);
  EXPECT_EQ(hostapi::EntryList32Item(block, -1), nullptr);
  EXPECT_FALSE(hostapi::NewEntryList8(block, -1));
  PlHandle list;
  // The list's handle lies at offset 32 of the block, and the test has to free it itself.
  std::memcpy(&list, block + 32, 4);
  hostapi::HostMemDispose(list);
}

// Builds a memo with three handles, at words 0, 4 and 17, where the parameter list in word 4 owns
// a fourth. Disposal must follow that inner handle before it frees the list.
TEST_F(HostFunctionsTest, DisposersFreeEveryHandleOfTheRecord) {
  uint8_t memo[128] = {};
  const auto put = [&](int word, PlHandle v) { std::memcpy(memo + 4 * word, &v, 4); };
  put(0, hostapi::HandleNew(8));
  put(17, hostapi::HandleNew(8));
  PlHandle params = hostapi::HandleNew(2 * kParamEntrySize);
  auto* p = static_cast<uint8_t*>(hostapi::HandleAddress(params));
  // Kind 2 at offset 6 marks an entry as an array, with its own handle at offset 312. It is set in
  // the second entry, so the walk must go past the first.
  const int16_t arrayKind = 2;
  std::memcpy(p + kParamEntrySize + 6, &arrayKind, 2);
  const PlHandle owned = hostapi::HandleNew(16);
  std::memcpy(p + kParamEntrySize + 312, &owned, 4);
  put(4, params);
  EXPECT_EQ(h.memory().LiveBlocks(), 4u);
  HostApi_DisposeElemMemo(memo);
  EXPECT_EQ(h.memory().LiveBlocks(), 0u);
  EXPECT_EQ(std::vector<uint8_t>(memo, memo + 128), std::vector<uint8_t>(128, 0));
  EXPECT_TRUE(h.faults().Empty());
}

// The data is fetched in two calls: one without a buffer for the size, then one into a handle of
// that size.
TEST_F(HostFunctionsTest, IdentityDataBlockIsFetchedIntoANewHandle) {
  EXPECT_TRUE(hostapi::QuerySizedData(nullptr));
  EXPECT_EQ(g.calls, std::vector<std::string>{"52"});
  PlHandle block = 0;
  ASSERT_TRUE(hostapi::QuerySizedData(&block));
  EXPECT_EQ(g.calls.back(), "52 buffer");
  ASSERT_EQ(hostapi::HandleSize(block), 12);
  EXPECT_EQ(std::memcmp(hostapi::HandleAddress(block), "identitydata", 12), 0);
  hostapi::HostMemDispose(block);
  // Makes the allocation of the handle fail; block must then read 0 and not the old, freed handle.
  h.memory().FailAllocation(1);
  EXPECT_FALSE(hostapi::QuerySizedData(&block)) << "no handle, no data";
  EXPECT_EQ(block, 0u);
}

} // namespace
