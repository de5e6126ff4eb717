// The selected elements: the listing of their GlobalIds to the report, the
// container that mirrors the host selection, and its data blocks.
#include "exchange/session/tests/exchange_fixture.h"

namespace exchange::test {
namespace {

// Starts each test from a project with two stories, numbered 0 and 1, so that Add can place an
// element on either. Elements are known by type and one index, as in the selection lists the tests
// pass to the host.
class SelectedElementsTest : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    h.project().addStory(0, 0.0, "Ground").addStory(1, 3.0, "First");
  }
  // A new element of the type on the story; its index.
  int32_t Add(int32_t type, int16_t story = 0) {
    // The story is set in the element's raw bytes before the project receives them, so the element
    // is stored on that story from the start.
    planora::ElementBytes e = planora::DefaultElement(type);
    planora::PutField<int16_t>(e.data(), PlElem_Story, story);
    h.project().addElement(e);
    return h.project().last();
  }
  int32_t UniqueId(int32_t type, int32_t index) { return h.project().element(type, index).UniqueId(); }
  // The add-on's user data on the element, as an import leaves it.
  void Link(int32_t type, int32_t index, const char* globalId, int32_t number) {
    ElemRecArray records = ElemRec_NewArray(1);
    // Type and index name the element to load, so both are set before ElemRec_Load, and the user
    // data is written to the loaded record afterwards.
    ElemRec_SetType(records, 0, type);
    ElemRec_SetIndex(records, 0, index);
    ASSERT_TRUE(ElemRec_Load(records, 0));
    (void)ElemRec_UpdateUserData(records, 0, globalId, number);
    ElemRec_FreeArray(&records);
  }
  std::vector<std::string> SelLines() {
    std::vector<std::string> out;
    // Searching backwards from position 0 can match only at the very start of the line, so other
    // report output does not disturb the comparisons.
    for (const std::string& l : Lines())
      if (l.rfind("Sel: ", 0) == 0) out.push_back(l);
    return out;
  }
};

TEST_F(SelectedElementsTest, TheListingHasALinePerSelectedElementOfAKind) {
  const int32_t wall = Add(1);
  const int32_t linked = Add(1, 1);
  const int32_t slab = Add(8, 1);
  const int32_t line = Add(11);
  Link(1, linked, "0123456789012345678901", 57);
  // The selection order is also the expected order of the listing: wall, linked wall, slab, with
  // the type 11 line between them leaving no gap.
  h.project().select({{1, wall}, {11, line}, {1, linked}, {8, slab}}, true);
  ASSERT_TRUE(ReportSelectedGuids());
  const auto id = [&](int32_t type, int32_t index) {
    char text[64];
    // A width of 6 pads on the left, so index 1 is printed as five spaces and a 1.
    std::snprintf(text, sizeof text, " { PL_ID: %6d }{ PL_UID: %6d } ", index, UniqueId(type, index));
    return std::string(text);
  };
  // An element without user data ends in 71 plus signs, where a linked one shows its number and
  // GlobalId.
  const std::string plus(71, '+');
  EXPECT_EQ(SelLines(), (std::vector<std::string>{
                            "Sel: Wall  " + id(1, wall) + " " + plus,
                            "Sel: Wall  " + id(1, linked) +
                                " { InstNum:     57 }{ ifcGloballyUniqueId: { 0123456789012345678901 }} ##",
                            "Sel: Slab  " + id(8, slab) + " " + plus,
                        }))
      << "the 2D line has no kind name and no line";
}

TEST_F(SelectedElementsTest, NumbersWiderThanSixColumnsWidenTheirField) {
  const int32_t wall = Add(1);
  // The number has eight digits. A field width is a minimum, so all eight must appear and none may
  // be cut, whereas 57 in the test above is padded to six columns.
  Link(1, wall, "3Fz$0123456789abcdefXY", 12345678);
  h.project().select({{1, wall}});
  ASSERT_TRUE(ReportSelectedGuids());
  ASSERT_EQ(SelLines().size(), 1u);
  EXPECT_NE(SelLines()[0].find("{ InstNum: 12345678 }{ ifcGloballyUniqueId: { 3Fz$0123456789abcdefXY }} ##"),
            std::string::npos)
      << SelLines()[0];
}

TEST_F(SelectedElementsTest, TheContainerMirrorsTheSelection) {
  const int32_t a = Add(1), b = Add(2), c = Add(8, 1);
  (void)Add(11);
  CXDataContainer* container = GetDataContainer();
  h.project().select({{1, a}, {2, b}, {8, c}, {11, 1}}, true);
  container->RefreshSelection();
  ASSERT_EQ(container->Selection().size(), 3u) << "kinds outside the table are passed over";
  // Position 2 is the third element selected, so the selection order is kept. Below, type 0 counts
  // all types together.
  EXPECT_EQ(container->Selection()[2].uniqueId, UniqueId(8, c));
  EXPECT_EQ(container->CountSelected(0), 3);
  EXPECT_EQ(container->CountSelected(2), 1);
  EXPECT_EQ(container->CountSelected(3), 0);
  container->ClearSelection();
  EXPECT_EQ(container->CountSelected(0), 0);
  EXPECT_NE(GetDataContainer(), nullptr);
  EXPECT_EQ(ExistingDataContainer()->CountSelected(0), 0) << "a new container each time";
  FreeDataContainer();
  // ExistingDataContainer does not create a container, so after the release it answers null.
  EXPECT_EQ(ExistingDataContainer(), nullptr);
}

TEST_F(SelectedElementsTest, BlocksGoToTheSelectedElementsOfAType) {
  const int32_t a = Add(1), b = Add(1), slab = Add(8);
  CXDataContainer* container = GetDataContainer();
  // The positions used below follow this order: wall a is 0, the slab is 1 and wall b is 2.
  h.project().select({{1, a}, {8, slab}, {1, b}});
  container->RefreshSelection();
  CDataStream out, block;
  (void)block.WriteInt(42);
  EXPECT_TRUE(container->WriteToSelected(1, 0, block));
  EXPECT_FALSE(container->WriteToSelected(3, 0, block)) << "no beam is selected";
  // Wall b is the second match and stands behind the slab, so finding the block there shows that
  // the write does not stop at the first wall.
  ASSERT_TRUE(ReadElementBlock(1, b, out));
  int32_t value = 0;
  out.ReadInt(value);
  EXPECT_EQ(value, 42);
  EXPECT_FALSE(ReadElementBlock(8, slab, out));
  // A write by position needs both a position inside the selection and an element of the given
  // type there: position 1 fails for type 1 and succeeds for type 8, and position 3 lies past the
  // end.
  EXPECT_FALSE(container->WriteToSelectedAt(1, 0, 1, block)) << "position 1 is the slab";
  EXPECT_FALSE(container->WriteToSelectedAt(1, 0, 3, block));
  EXPECT_TRUE(container->WriteToSelectedAt(8, 0, 1, block));
  EXPECT_TRUE(container->ReadFromSelectedAt(8, 0, 1, &out));
  // A null stream is accepted; the answer then only tells that the block can be read.
  EXPECT_TRUE(container->ReadFromSelected(1, 0, nullptr));

  CDataStream longer;
  (void)longer.WriteInt(1);
  (void)longer.WriteInt(2);
  // The current stream is kept by type and index, so the same block counts as different for wall
  // b, for which none was set.
  container->SetCurrentStream(1, a, block);
  EXPECT_FALSE(container->DiffersFromCurrent(1, a, block));
  EXPECT_TRUE(container->DiffersFromCurrent(1, a, longer));
  EXPECT_TRUE(container->DiffersFromCurrent(1, b, block));
  EXPECT_FALSE(container->SetRecord(1, 7, block));
  EXPECT_FALSE(container->SetRecord(1, 7, longer)) << "the same key keeps one record";
  // Record 7 now holds the longer stream of two integers, which gives the 8 bytes expected below.
  // Key 8 was never set, so writing it fails.
  EXPECT_TRUE(container->WriteRecordToElement(1, 7, a));
  ASSERT_TRUE(ReadElementBlock(1, a, out));
  EXPECT_EQ(out.Length(), 8) << "the second stream";
  EXPECT_FALSE(container->WriteRecordToElement(1, 8, a));
  FreeDataContainer();
}

}  // namespace
}  // namespace exchange::test
