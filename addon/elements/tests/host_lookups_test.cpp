// Host attributes, stories and library parts by index and name, the story
// cache, the host stories made for IFC storeys, and attribute creation.
#include <cstring>
#include <string>
#include <vector>

#include "addon/elements/tests/element_fixture.h"

namespace {

using LookupTest = ElementTest;

// A failed lookup by index still fills the buffer: a text naming the kind and the index asked for,
// or "IFC Extra" for a layer. A failed lookup by name gives index 0, so 0 can't stand for a real
// attribute.
TEST_F(LookupTest, AttributesByIndexAndNameWithFallbackTexts) {
  char name[32];
  EXPECT_TRUE(GetPenName(2, name));
  EXPECT_STREQ(name, "Red");
  EXPECT_FALSE(GetFillName(7, name));
  EXPECT_STREQ(name, "Missing Fill (7)");
  EXPECT_FALSE(GetLineTypeName(-2, name));
  EXPECT_STREQ(name, "Missing Line (-2)");
  EXPECT_FALSE(GetLayerName(name, 9));
  EXPECT_STREQ(name, "IFC Extra");
  EXPECT_EQ(FindPenIndex("Blue"), 4);
  EXPECT_EQ(FindMaterialIndex("Generic"), 1);
  EXPECT_EQ(FindFillIndex("Nothing"), 0);
  // The attribute is stored under 31 characters and looked up with 40, so a match needs the search
  // text cut to the same 31. The new entry gets index 2, which also makes the layer count 2 below,
  // and flags must change from 5 to 0 to show it was written.
  const std::string longName(40, 'q');
  h.project().addAttribute(2, longName.substr(0, 31));
  int16_t flags = 5;
  EXPECT_EQ(FindAttributeIndex(2, longName.c_str(), &flags), 2) << "looked up by the first 31";
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(GetLayerCount(), 2);
  GetMaterialName(1, name);
  EXPECT_STREQ(name, "Generic");
}

// Composites and fills share one signed number here: composite n is -n and fill n is n. The sign
// alone tells callers which attribute list the index belongs to.
TEST_F(LookupTest, WallMaterialsAreCompositesFirstThenFills) {
  const int16_t fills[2] = {1, 1};
  const double thick[2] = {0.1, 0.2};
  ASSERT_TRUE(CreateComposite("Brick", 2, fills, thick, 3));
  // A fill with the composite's name makes the name ambiguous, so the -1 below proves that
  // composites are searched before fills.
  h.project().addAttribute(4, "Brick");
  EXPECT_EQ(FindWallMaterialIndex("Brick", nullptr), -1) << "the composite, negative";
  EXPECT_EQ(FindWallMaterialIndex("Solid Fill", nullptr), 1);
  char name[32];
  GetWallMaterialName(-1, name);
  EXPECT_STREQ(name, "Brick");
  GetWallMaterialName(0, name);
  EXPECT_STREQ(name, "") << "0 asks for composite 0";
  // The buffer is input as well as output: a filled one would be a name to look for, while the
  // empty one leaves the choice to index 1.
  char compositeName[32] = "";
  int16_t skins = 0;
  double total = 0;
  ASSERT_TRUE(GetCompositeInfo(1, compositeName, &skins, &total));
  EXPECT_STREQ(compositeName, "Brick") << "by index, the empty buffer named";
  EXPECT_EQ(skins, 2);
  // 0.1 + 0.2 isn't exactly 0.3 in binary, so the sum needs the tolerant comparison; the single
  // thickness further down can be compared exactly.
  EXPECT_DOUBLE_EQ(total, 0.3);
  int16_t fill = 0;
  char fillName[32];
  double thickness = 0;
  // With index 0 the name picks the composite. Skins count from 0, so skin 1 is the second one,
  // 0.2 thick, and skin 2 is already out of range for two skins.
  ASSERT_TRUE(GetCompositeSkin(0, "Brick", 1, &fill, fillName, &thickness));
  EXPECT_EQ(fill, 1);
  EXPECT_STREQ(fillName, "Solid Fill");
  EXPECT_EQ(thickness, 0.2);
  EXPECT_FALSE(GetCompositeSkin(1, nullptr, 2, &fill, fillName, &thickness));
  // Only the stored skin data is changed, not the composite's record. Skin 1 could be read a
  // moment ago, so the refusal must come from a check against the stored data.
  model().attributes.Find(5, 1)->skins.resize(24);
  EXPECT_FALSE(GetCompositeSkin(1, nullptr, 1, &fill, fillName, &thickness))
      << "a skin the definition does not hold";
  // CreateComposite refuses a name that a fill already has, and an empty one. The "Brick" pair
  // above was possible only because the fill was added later and directly to the project.
  EXPECT_FALSE(CreateComposite("Solid Fill", 2, fills, thick, 0)) << "a fill has that name";
  EXPECT_FALSE(CreateComposite("", 1, fills, thick, 0));
}

TEST_F(LookupTest, LayerFlagsAndCreation) {
  int16_t layer = 0;
  ASSERT_TRUE(CreateLayer(std::string(40, 'L').c_str(), &layer));
  // The 40 characters given are cut to 31 on creation, the same limit the lookups by name use.
  EXPECT_EQ(model().attributes.Find(2, layer)->Name(), std::string(31, 'L'));
  // The count of logged host calls shows what SetLayerFlags sends. A new layer is neither hidden
  // nor locked, so asking for false and false costs one call and no second one to change it.
  const size_t calls = h.calls().Entries().size();
  EXPECT_TRUE(SetLayerFlags(layer, false, false));
  EXPECT_EQ(h.calls().Entries().size(), calls + 1) << "the flags match: no change asked";
  ASSERT_TRUE(SetLayerFlags(layer, true, true));
  bool hidden = false, locked = false;
  ASSERT_TRUE(GetLayerFlags(layer, &hidden, &locked));
  EXPECT_TRUE(hidden && locked);
  EXPECT_FALSE(IsLayerVisible(layer));
  int16_t found = 0;
  // Finding the layer also clears its hidden flag, which was set just above; the visibility check
  // after it depends on that side effect.
  ASSERT_TRUE(FindLayerAndShow(std::string(31, 'L').c_str(), &found));
  EXPECT_EQ(found, layer);
  EXPECT_TRUE(IsLayerVisible(layer));
  EXPECT_FALSE(GetLayerFlags(0, nullptr, nullptr));
  // A failed search overwrites the earlier result with 0, so a caller can't go on with the index
  // of the layer found before.
  EXPECT_FALSE(FindLayerAndShow("none", &found));
  EXPECT_EQ(found, 0);
  // With creation refused by the host model, CreateLayer must report failure and reset the index
  // it was handed, which still held the first layer.
  model().attributes.SetRefuseCreation(true);
  EXPECT_FALSE(CreateLayer("Refused", &layer));
  EXPECT_EQ(layer, 0);
  model().attributes.SetRefuseCreation(false);
  EXPECT_EQ(FindOrCreateFill("Solid Fill"), 1) << "an existing fill";
  // Only the layer made at the start is counted: the refused layer and the fill that already
  // existed add nothing.
  EXPECT_EQ(model().attributes.Creations(), 1);
  const int16_t fill = FindOrCreateFill("Hatch");
  EXPECT_EQ(fill, 2);
  // The new fill is checked in its raw record by byte offset, so a change to the values
  // FindOrCreateFill puts there shows up here.
  const RecordView made(model().attributes.Find(4, fill)->record);
  EXPECT_EQ(made.i16(6), 15);
  EXPECT_EQ(made.bytes(56, 8), (std::vector<uint8_t>{0x86, 0x80, 0xBC, 0xA0, 0xB6, 0x28, 0x28, 0x08}));
}

TEST_F(LookupTest, StoriesFromTheListAndTheCache) {
  // With the fixture's own story 0 this makes three stories. The list runs by story number, so
  // position 0 is story -1 and position 2 is story 1, whatever the order of adding.
  h.project().addStory(1, 3.0, "First").addStory(-1, -2.5, "Basement");
  PlHandle list = 0;
  EXPECT_EQ(GetStoryCount(&list), 3);
  EXPECT_EQ(HandleListEntryId(&list, 0), -1);
  EXPECT_EQ(StoryEntryLevel(&list, 2), 3.0);
  // "Basement" has 8 characters and needs 9 bytes with its terminator. A buffer of 9 returns 8; a
  // buffer of 8 returns -8 and an empty text instead of a cut name.
  char name[9];
  EXPECT_EQ(HandleListEntryName(&list, 0, name, 9), 8);
  EXPECT_STREQ(name, "Basement") << "exactly size - 1 characters";
  EXPECT_EQ(HandleListEntryName(&list, 0, name, 8), -8);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(StoryEntryUniqueId(&list, 5), 0) << "beyond the list";
  HandleDispose(&list);
  // A disposed list is answered like a position beyond the end: 0 and no failure code.
  EXPECT_EQ(StoryEntryUniqueId(&list, 0), 0);
  EXPECT_EQ(GetStoryLevel(-1), -2.5);
  // An unknown story also gives 0.0, which can't be told from a story that lies at level zero.
  EXPECT_EQ(GetStoryLevel(7), 0.0);
  // The unique id is not the story number. GetStoryOfLevel takes the id, despite its name, and
  // gives back the number, here 1.
  const int16_t uid = GetStoryUniqueId(1);
  int16_t story = 0;
  ASSERT_TRUE(GetStoryOfLevel(uid, &story));
  EXPECT_EQ(story, 1);
  EXPECT_TRUE(RenameStory("Level 1", uid));
  // False here means that nothing was changed, not that the story is missing; the name set by the
  // first call stays.
  EXPECT_FALSE(RenameStory("Level 1", uid)) << "the same name";
  EXPECT_EQ(model().stories.Find(1)->name, "Level 1");
  double level = 0;
  // No story counts as current until SetCurrentStory has succeeded once; from then on its number
  // and level are remembered for GetCurrentStory.
  EXPECT_FALSE(GetCurrentStory(&story, &level));
  ASSERT_EQ(SetCurrentStory(1, true), PlErr_None);
  GetCurrentStory(&story, &level);
  EXPECT_EQ(story, 1);
  EXPECT_EQ(level, 3.0);
  EXPECT_NE(SetCurrentStory(4, true), PlErr_None);
}

// Within a scope the lookups share one reading of the story list; a story
// command the add-on sends is seen by the next lookup, and after the scope
// so is a change the host made meanwhile.
TEST_F(LookupTest, LookupsWithinAScopeShareOneReadingOfTheStoryList) {
  h.project().addStory(1, 3.0, "First").addStory(2, 6.0, "Second");
  // Counts the logged requests for the story list. Clearing the log restarts the count, which is
  // why each measured group of lookups begins with Clear.
  const auto readings = [&] {
    size_t n = 0;
    for (const planora::CallEntry& e : h.calls().Entries()) n += e.name == "Environment" && e.arguments == "'GSTO'";
    return n;
  };
  // Taken before the scope opens, so this reading is not counted; the id is compared again after
  // the list has been read anew.
  const int16_t second = GetStoryUniqueId(2);
  {
    const StoryListScope scope;
    h.calls().Clear();
    const int16_t first = GetStoryUniqueId(1);
    EXPECT_EQ(GetStoryLevel(2), 6.0);
    int16_t story = -1;
    EXPECT_TRUE(GetStoryOfLevel(first, &story));
    EXPECT_EQ(story, 1);
    // The sum plus 100 is meant as an id that no story has. The failed search must be answered
    // from the shared reading too, without asking the host again.
    EXPECT_FALSE(GetStoryOfLevel(int16_t(first + second + 100), &story));
    EXPECT_EQ(readings(), 1u) << "one reading for four lookups";

    // The levels are raised directly in the host's model, past the add-on, so nothing tells the
    // add-on that its reading is out of date: the host has 7.0 and the lookup still says 6.0.
    std::vector<planora::Story> stories = model().stories.All();
    for (planora::Story& s : stories) s.level += 1.0;
    ASSERT_TRUE(model().stories.Replace(stories, model().stories.Current()));
    EXPECT_EQ(GetStoryLevel(2), 6.0) << "the host's own change is not looked for within the scope";
    // This sends a story command, which makes the add-on drop its reading although the scope is
    // still open. The log is cleared after it so that only the lookups are counted.
    ASSERT_EQ(SetCurrentStory(1, false), PlErr_None);
    h.calls().Clear();
    EXPECT_EQ(GetStoryLevel(2), 7.0) << "read again after a story command";
    EXPECT_EQ(GetStoryUniqueId(2), second);
    EXPECT_EQ(readings(), 1u);
  }
  // Raises story 2 from 7.0 to 8.0 after the scope has ended. Both lookups see the new level at
  // once, at the price of one reading each.
  std::vector<planora::Story> stories = model().stories.All();
  for (planora::Story& s : stories) s.level += 1.0;
  ASSERT_TRUE(model().stories.Replace(stories, model().stories.Current()));
  h.calls().Clear();
  EXPECT_EQ(GetStoryLevel(2), 8.0);
  EXPECT_EQ(GetStoryLevel(2), 8.0);
  EXPECT_EQ(readings(), 2u) << "without a scope every lookup reads the list";
}

// Makes storeys through the element record in the way an import does, one after the other. Storey
// clears and refills record 0 and creates the story from it, while the remembered current story
// carries over between calls and decides whether the next storey counts as the first. NameOf needs
// a story that exists, since it uses the result of Find unchecked.
class StoreyTest : public ElementTest {
 protected:
  PlErr Storey(double level, const char* name) {
    ElemRec_Clear(records, 0);
    ElemRec_InitStorey(records, 0, level, name, 0);
    return ElemRec_CreateStory(records, 0, nullptr);
  }
  int16_t Chosen() {
    // Stays 0 when no story is current, so a result of 0 proves little unless the call before it
    // succeeded.
    int16_t s = 0;
    GetCurrentStory(&s, nullptr);
    return s;
  }
  std::string NameOf(int16_t story) { return model().stories.Find(story)->name; }
};

TEST_F(StoreyTest, FirstStoreyAtTheReferenceLevelRenamesItAndLaterOnesAreAdded) {
  // 0.000005 is close enough to the reference story's level 0 to count as equal, so story 0 is
  // renamed and no second story is made.
  ASSERT_EQ(Storey(0.000005, "Ground"), PlErr_None);
  EXPECT_EQ(Chosen(), 0);
  EXPECT_EQ(NameOf(0), "Ground");
  // The 32-bit field at byte 12 of the element record holds the unique id of the chosen story. An
  // id keeps its link when stories are renumbered, as happens further down.
  EXPECT_EQ(RecordView(host()).i32(12), model().stories.Find(0)->uid);
  ASSERT_EQ(Storey(3.0, "First"), PlErr_None);
  EXPECT_EQ(Chosen(), 1) << "above the highest story below it";
  EXPECT_EQ(NameOf(1), "First");
  EXPECT_EQ(model().stories.Find(1)->level, 3.0);
  EXPECT_EQ(RecordView(host()).i32(12), model().stories.Find(1)->uid);
  ASSERT_EQ(Storey(3.0, "First again"), PlErr_None);
  EXPECT_EQ(model().stories.All().size(), 2u) << "a story at that level is reused";
  EXPECT_EQ(NameOf(1), "First again");
  // 1.5 lies between story 0 at 0.0 and story 1 at 3.0, so the new story takes number 1. The old
  // one becomes story 2 and rises by 1.5, from 3.0 to 4.5.
  ASSERT_EQ(Storey(1.5, "Mezzanine"), PlErr_None);
  EXPECT_EQ(Chosen(), 1);
  EXPECT_EQ(NameOf(1), "Mezzanine");
  EXPECT_EQ(NameOf(2), "First again") << "renumbered above";
  EXPECT_EQ(model().stories.Find(2)->level, 4.5) << "and raised by the new story's height";
  ASSERT_EQ(Storey(-3.0, "Basement"), PlErr_None);
  EXPECT_EQ(Chosen(), -1) << "below the lowest: inserted under it";
  EXPECT_EQ(model().stories.Find(-1)->level, -3.0);
}

TEST_F(StoreyTest, FirstStoreysAboveAndBelowTheReference) {
  ASSERT_EQ(Storey(4.0, "Upper"), PlErr_None);
  EXPECT_EQ(Chosen(), 1);
  EXPECT_EQ(model().stories.Find(1)->level, 4.0) << "2.7 above, then moved to the level";
  EXPECT_EQ(RecordView(host()).i32(12), model().stories.Find(1)->uid)
      << "linked to the story made for it";
  // Forgetting the current story makes the next storey the first again, so it is placed relative
  // to the reference story and not by the rules for later ones.
  ClearCurrentStoryCache();
  ASSERT_EQ(Storey(-2.0, "Lower"), PlErr_None);
  EXPECT_EQ(Chosen(), 0) << "inserted below, then everything renumbered";
  EXPECT_EQ(model().stories.Find(0)->level, -2.0);
  EXPECT_EQ(NameOf(0), "Lower");
  // The reference story has moved up from number 0 to 1 but keeps its level 0.0, since the new
  // lowest story took its number.
  EXPECT_EQ(model().stories.Find(1)->level, 0.0);
}

TEST_F(StoreyTest, TheReferenceStoryIsFoundByNumberWithBasements) {
  // Stories -2 to 1: the first story number is -2, which is no position in
  // the list. The reference is story 0 by its number.
  h.project().addStory(-1, -3.0, "B1").addStory(-2, -6.0, "B2").addStory(1, 3.0, "1");
  ASSERT_EQ(Storey(0.0, "Ground floor"), PlErr_None);
  EXPECT_EQ(Chosen(), 0);
  EXPECT_EQ(NameOf(0), "Ground floor");
  EXPECT_EQ(NameOf(-2), "B2");
  EXPECT_EQ(model().stories.All().size(), 4u);
  ClearCurrentStoryCache();
  // Replaces the whole story list with stories 2 and 3, so no story 0 is left to serve as
  // reference. The storey at 6.0 meets the level of story 2, the lowest, and renames it.
  planora::Stories only;
  only.Replace({{2, 5, 6.0, 3.0, "Two"}, {3, 6, 9.0, 3.0, "Three"}}, 2);
  model().stories = only;
  ASSERT_EQ(Storey(6.0, "Second"), PlErr_None) << "without story 0: the lowest story";
  EXPECT_EQ(NameOf(2), "Second");
}

// Slot 71 as the host has it, except that one story command is refused.
PlSlotSig<71>::type g_environment = nullptr;
// Compared with the first field of a 'CSTO' record, which holds the command; -1 lets the commands
// of these tests through.
int32_t g_refusedCommand = -1;
// Refuses the chosen story command and passes other requests to g_environment, which must
// therefore be set before this function goes into the slot.
PlErr RefusingEnvironment(PlToken t, uint32_t code, void* record, void* extra) {
  if (code == PlFourCC("CSTO") && record && RecordView(record).i32(0) == g_refusedCommand)
    return PlErr_BadParameter;
  return g_environment(t, code, record, extra);
}

TEST_F(StoreyTest, RefusedCommandsAndTheFlagRule) {
  PlHostTable table = h.host().Table();
  // The host's own entry has to be saved before the slot is overwritten; read afterwards, it would
  // be RefusingEnvironment, which would then call itself.
  g_environment = PlSlotAs<71>(table);
  PlSlotSet<71>(table, RefusingEnvironment);
  hostapi::InstallHostTable(&table);

  g_refusedCommand = 0;
  EXPECT_EQ(Storey(3.0, "Above"), -1) << "command 0 refused";
  EXPECT_TRUE(GetCurrentStory(nullptr, nullptr)) << "yet the flag is set";
  g_refusedCommand = -1;
  ASSERT_EQ(Storey(6.0, "Next"), PlErr_None) << "placed by the later-storey rules";
  // Number 2 shows that a story 1 was already there: the refused storey had left its new story in
  // the list.
  EXPECT_EQ(Chosen(), 2);

  ClearCurrentStoryCache();
  g_refusedCommand = 3;
  EXPECT_EQ(Storey(-3.0, "Below"), -1) << "command 3 refused";
  EXPECT_FALSE(GetCurrentStory(nullptr, nullptr)) << "the next storey is the first again";
  g_refusedCommand = -1;

  // An empty slot 71 means that no story list can be read. Creating a storey then returns the
  // error code, while the name and level lookups give a substitute text and 0.0.
  PlSlotSet<71>(table, nullptr);
  hostapi::InstallHostTable(&table);
  EXPECT_EQ(Storey(0.0, "x"), PlErr_EmptySlot) << "no story list: the host's code";
  ElemRec_Clear(records, 0);
  ElemRec_SetType(records, 0, ElemType_Wall);
  char name[48];
  // The text has 23 characters, so the 24 returned counts the terminator as well.
  EXPECT_EQ(ElemRec_StoreyName(records, 0, name, sizeof name), 24);
  EXPECT_STREQ(name, "Internal Error (Story)!");
  EXPECT_EQ(ElemRec_StoreyLevel(records, 0), 0.0);
}

TEST_F(StoreyTest, LevelsPassThroughTheImportsLevelList) {
  // Stands in for the import's level list with a shift that is easy to see: 2.5 goes in and 3.0
  // must come out, both in the story made and in the level remembered as current.
  struct Raise : StoreyLevelContext {
    double Snap(double level) override { return level + 0.5; }
  } raise;
  ElemRec_InitStorey(records, 0, 2.5, "Raised", 0);
  ASSERT_EQ(ElemRec_CreateStory(records, 0, &raise), PlErr_None);
  EXPECT_EQ(model().stories.Find(1)->level, 3.0);
  double level = 0;
  GetCurrentStory(nullptr, &level);
  EXPECT_EQ(level, 3.0);
}

TEST_F(LookupTest, LibraryPartsCountInfoAndDefaults) {
  // The part has a number, a text and an array parameter, one for each way a default value is
  // turned into text.
  planora::LibPart part = planora::MakeLibPart(4, "Lamp base");
  part.a = 0.3;
  planora::AddParam(part.params, planora::MakeParam("Glow", 2, 0.5));
  planora::AddParam(part.params, planora::MakeParam("Tag", 12, 0, "warm"));
  planora::AddParam(part.params, planora::MakeArrayParam("Arr", 2, 1, 1), std::vector<uint8_t>(8, 0));
  h.project().addLibPart(part);
  EXPECT_EQ(GetLibPartCount(), 1);
  int32_t type = 0;
  CXString file;
  ASSERT_TRUE(GetLibPartInfo(1, &type, &file));
  EXPECT_EQ(type, 4);
  EXPECT_STREQ(file.GetText(), "Lamp base");
  double a = 0, b = 0;
  ASSERT_TRUE(GetLibPartDefaultSize(1, &a, &b));
  EXPECT_EQ(a, 0.3);
  // Parts count from 1, so index 0 fails, and the size is then set to 1.0 instead of keeping the
  // 0.3 read before.
  EXPECT_FALSE(GetLibPartDefaultSize(0, &a, &b));
  EXPECT_EQ(a, 1.0);
  CXPagedArray<CXString> names, values;
  CXPagedArray<int> types;
  ASSERT_TRUE(GetLibPartDefaults(1, &a, &b, &names, &types, &values));
  // The three lists run in parallel, so the array parameter keeps its place with an empty value
  // instead of being left out, which would shift later entries.
  EXPECT_EQ(names.Count(), 3);
  EXPECT_STREQ(values.Get(0)->GetText(), "0.500000000000000");
  EXPECT_STREQ(values.Get(1)->GetText(), "warm");
  EXPECT_STREQ(values.Get(2)->GetText(), "") << "arrays give an empty text";
  ElemRec_SetType(records, 0, ElemType_Object);
  // Choosing the part also loads its default parameters into the record; the parameter handle
  // checked below is the sign of that.
  ASSERT_TRUE(ElemRec_SetLibPart(records, 0, 1));
  EXPECT_EQ(ElemRec_LibPartIndex(records, 0), 1);
  EXPECT_NE(*ElemRec_ParamHolder(records, 0), 0u) << "defaults loaded";
  EXPECT_TRUE(ElemRec_SetLibIndex(records, 0, 1));
  EXPECT_EQ(ElemRec_GetLibIndex(records, 0), 1);
  char text[] = "mixed Case 1";
  UpperCaseAscii(text);
  EXPECT_STREQ(text, "MIXED CASE 1");
  // A wrong value is set first, so that the check proves InitAngleUnitFactor writes the factor:
  // 180 / pi degrees to the radian. The call also puts the process-wide variable back to its load
  // value.
  AngleUnitFactor = 1.0;
  InitAngleUnitFactor();
  EXPECT_EQ(AngleUnitFactor, 57.29577951308232);
}

} // namespace
