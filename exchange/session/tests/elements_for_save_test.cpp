// Which host elements a save writes under each "Save element:" filter: what
// the filter needs is taken when the save starts.
#include <cstring>

#include "exchange/session/tests/exchange_fixture.h"

namespace exchange::test {
namespace {

// Holds one record array with a single entry that each Entry call overwrites, so a returned entry
// has to be used before the next call. The array is made after the base class has installed the
// host table and freed before that table is reset.
class ElementsForSaveTest : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    h.ferrio().SetDataFolder(dir);
    records = ElemRec_NewArray(1);
  }
  void TearDown() override {
    ElemRec_FreeArray(&records);
    ExchangeTest::TearDown();
  }
  // Entry 0 as an element of that type, unique id, layer and story.
  ElemRecArray Entry(int32_t type, int32_t uid, int16_t layer, int16_t story) {
    ElemRec_Clear(records, 0);
    ElemRec_SetType(records, 0, type);
    ElemRec_SetUniqueId(records, 0, uid);
    ElemRec_SetLayer(records, 0, layer);
    // The story is copied as two bytes to its offset in the raw element.
    std::memcpy(ElemRec_Element(records, 0) + PlElem_Story, &story, 2);
    return records;
  }
  ElemRecArray records = 0;
};

TEST_F(ElementsForSaveTest, TheFiltersOnATableOfElements) {
  int16_t shown = 0, hidden = 0;
  ASSERT_TRUE(CreateLayer("Shown", &shown));
  ASSERT_TRUE(CreateLayer("Hidden", &hidden));
  ASSERT_TRUE(SetLayerFlags(hidden, true, false));
  h.project().addStory(1, 3.0, "First");
  ASSERT_EQ(SetCurrentStory(1, true), PlErr_None);
  struct Element {
    int16_t layer, story;
  };
  // Layers 0 and 99 are fixed numbers, not results of CreateLayer.
  const Element elements[] = {{shown, 1}, {shown, 0}, {hidden, 1}, {0, 1}, {99, 1}};
  struct Case {
    int32_t filter;
    bool expected[5];
  };
  // Filter 2 refuses the hidden layer and the numbers 0 and 99. Filter 3 refuses just element 1,
  // which is on story 0 while story 1 is current. Filter 4 combines both, so element 0 alone
  // passes.
  const Case cases[] = {
      {0, {true, true, true, true, true}},    {1, {true, true, true, true, true}},
      {2, {true, true, false, false, false}}, {3, {true, false, true, true, true}},
      {4, {true, false, false, false, false}}, {7, {true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    GetOptions()->image.saveFilter = c.filter;
    const CXElementsForSave save;
    // The story changes after the save object is built. If Accepts asked for the current story
    // itself, filter 3 would take element 1 and refuse element 0.
    ASSERT_EQ(SetCurrentStory(0, true), PlErr_None) << "what counts is the story current at the start";
    for (size_t e = 0; e < 5; ++e)
      EXPECT_EQ(save.Accepts(Entry(ElemType_Wall, 10, elements[e].layer, elements[e].story), 0), c.expected[e])
          << "filter " << c.filter << ", element " << e;
    // Story 1 has to be current again before the next case builds its save object.
    ASSERT_EQ(SetCurrentStory(1, true), PlErr_None);
  }
}

TEST_F(ElementsForSaveTest, WithoutACurrentStoryTheStoryFilterIsOff) {
  h.emptySlot(PlSlot_Environment);
  hostapi::InstallHostTable(&h.host().Table());
  GetOptions()->image.saveFilter = 3;
  const CXElementsForSave save;
  EXPECT_FALSE(save.CurrentStoryOnly());
  // Story 5 passes although filter 3 is set.
  EXPECT_TRUE(save.Accepts(Entry(ElemType_Wall, 1, 1, 5), 0));
}

TEST_F(ElementsForSaveTest, SelectedElementsMatchByTypeAndUniqueId) {
  GetOptions()->image.saveFilter = 5;
  {
    const CXElementsForSave none;
    EXPECT_TRUE(none.SelectionMode());
    EXPECT_FALSE(none.Accepts(Entry(ElemType_Wall, 1, 1, 0), 0)) << "nothing selected, nothing written";
  }
  h.project().addElement(planora::DefaultElement(ElemType_Wall));
  const int32_t wall = h.project().last();
  h.project().select({{ElemType_Wall, wall}});
  const int32_t uid = h.project().element(ElemType_Wall, wall).UniqueId();
  // Built after the selection is made, because the selection is taken at the start; the earlier
  // object saw none.
  const CXElementsForSave save;
  EXPECT_TRUE(save.Accepts(Entry(ElemType_Wall, uid, 1, 0), 0));
  EXPECT_FALSE(save.Accepts(Entry(ElemType_Slab, uid, 1, 0), 0)) << "the same id, another type";
  EXPECT_FALSE(save.Accepts(Entry(ElemType_Wall, uid + 1, 1, 0), 0));
}

}  // namespace
}  // namespace exchange::test
