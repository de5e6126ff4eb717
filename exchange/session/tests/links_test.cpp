// The links between host elements and instances: the first link of a key
// or a GlobalId wins, texts compare in their first 22 characters and keep
// 27, the registries grow in steps of 5000, instances without a GlobalId
// never match, the export's key-0 collection of unclaimed element
// instances, the user data of an instance, and the flat table of texts
// the links are found in.
#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "exchange/session/linked_types.h"
#include "exchange/session/tests/exchange_fixture.h"

namespace exchange::test {
namespace {

// A GlobalId of 22 characters ending in the number.
std::string Gid(int n) {
  std::string id = std::to_string(n);
  return std::string(22 - id.size(), '0') + id;
}

std::string Proxy(int number, const std::string& gid) {
  return "#" + std::to_string(number) + "=IFCBUILDINGELEMENTPROXY(" + (gid.empty() ? "$" : "'" + gid + "'") +
         ",$,$,$,$,$,$,$,$);\n";
}

class LinksTest : public ExchangeTest {
 protected:
  ifc::IfcHandle H(uint32_t number) const { return ifc::IfcHandle(Instance(number)); }
};

TEST_F(LinksTest, ARegistryAnswersItsFirstLinkOfAKeyOrAText) {
  // #1 and #2 agree in their first 22 characters; #3 has none.
  ReadData(Proxy(1, Gid(1)) + Proxy(2, Gid(1)) + Proxy(3, "") + Proxy(4, "") + Proxy(5, Gid(5)));
  LinkRegistry r;
  r.Add(7, H(1));
  r.Add(8, H(2));
  r.Add(7, H(5));
  r.Add(9, H(3));
  EXPECT_EQ(r.Count(), 4);
  EXPECT_EQ(r.Capacity(), kLinkGrowthStep);
  EXPECT_EQ(r.FindInstance(7), Instance(1)) << "the first entry of a key wins";
  EXPECT_EQ(r.FindInstance(8), Instance(2));
  EXPECT_EQ(r.FindInstance(10), nullptr);
  int32_t key = 0;
  ASSERT_TRUE(r.FindKey(H(2), &key));
  EXPECT_EQ(key, 7) << "#2's GlobalId is #1's: the first entry of that text";
  EXPECT_EQ(r.FindInstanceByGlobalId(Gid(5).c_str()), Instance(5));
  EXPECT_EQ(r.FindInstanceByGlobalId((Gid(5) + "trailing").c_str()), Instance(5)) << "22 characters compared";
  EXPECT_STREQ(r.Entry(3)->text, kEmptyGlobalIdText);
  EXPECT_EQ(r.Entry(3)->instanceNumber, 3);
  EXPECT_FALSE(r.FindKey(H(4), &key)) << "no GlobalId matches another that has none";
  EXPECT_EQ(r.FindInstanceByGlobalId(kEmptyGlobalIdText), nullptr);
  r.Clear();
  EXPECT_EQ(r.Count(), 0);
  EXPECT_EQ(r.Capacity(), 0);
  EXPECT_EQ(r.FindInstance(7), nullptr);
}

TEST_F(LinksTest, LinksByAGlobalIdTextKeepTwentySevenCharactersAndStayInStepWithTheBag) {
  ReadData(Proxy(1, Gid(1)) + Proxy(2, Gid(2)));
  const GlobalIdIndex bag(CollectInstances(*dataFile, ifc::kIfcRoot));
  LinkRegistry r;
  const std::string longText = Gid(2) + "ABCDEFGHIJ";  // 32 characters
  r.AddByGlobalId(bag, 5, 22, longText.c_str());
  r.AddByGlobalId(bag, 6, 33, Gid(9).c_str());
  r.AddByGlobalId(bag, 7, 44, "");
  ASSERT_EQ(r.Count(), 3);
  EXPECT_EQ(std::string(r.Entry(0)->text), longText.substr(0, 27));
  EXPECT_EQ(r.Member(0), Instance(2)) << "found by its first 22 characters";
  EXPECT_EQ(r.Entry(0)->instanceNumber, 22) << "the number given, not the instance's";
  EXPECT_EQ(r.Member(1), nullptr) << "a text no instance has still makes an entry, with no instance";
  EXPECT_EQ(r.Member(2), nullptr);
  int32_t key = 0;
  EXPECT_TRUE(r.FindKey(H(2), &key));
  EXPECT_EQ(key, 5);
}

TEST_F(LinksTest, RegistriesGrowInStepsOf5000AndKeepTheFirstOfEachKey) {
  ReadData(Proxy(1, Gid(1)) + Proxy(2, Gid(2)));
  LinkRegistry r;
  for (int32_t i = 0; i < kLinkGrowthStep; ++i) r.Add(i, H(1));
  EXPECT_EQ(r.Capacity(), kLinkGrowthStep);
  r.Add(kLinkGrowthStep, H(2));
  r.Add(0, H(2));
  EXPECT_EQ(r.Count(), kLinkGrowthStep + 2);
  EXPECT_EQ(r.Capacity(), 2 * kLinkGrowthStep);
  EXPECT_EQ(r.FindInstance(kLinkGrowthStep), Instance(2));
  EXPECT_EQ(r.FindInstance(0), Instance(1));
  EXPECT_EQ(r.FindInstanceByGlobalId(Gid(2).c_str()), Instance(2));
}

// A registry answers as a walk of its entries in the order they were added
// finds the first match: of a key, of a text with an instance, of the text
// of a handle's GlobalId; through growth, on random links of random texts,
// a text linked without its instance before and after with it, texts the
// bag does not hold, links without a GlobalId.
TEST_F(LinksTest, ARegistryAnswersAsAWalkOfItsEntriesInOrderFindsTheFirstMatch) {
  // Proxies #1 to #40: GlobalIds of ten texts (#k has that of k % 10), every
  // seventh none.
  std::string records;
  for (int n = 1; n <= 40; ++n) records += Proxy(n, n % 7 == 0 ? "" : Gid(n % 10));
  ReadData(records);
  const GlobalIdIndex bag(CollectInstances(*dataFile, ifc::kIfcRoot)), none;
  // Texts the bag holds, texts it does not, one past 22 characters.
  std::vector<std::string> texts;
  for (int k = 0; k < 14; ++k) texts.push_back(Gid(k));
  texts.push_back(Gid(3) + "tail");
  texts.emplace_back("");
  const auto same = [](const char* a, const std::string& b) { return std::string(a).substr(0, 22) == b.substr(0, 22); };
  std::mt19937 random(31);
  LinkRegistry r;
  for (int round = 0; round < 12; ++round) {
    const int adds = int(random() % 1800);
    for (int k = 0; k < adds; ++k) {
      const auto key = int32_t(random() % 3000) - 5;
      if (random() % 2)
        r.Add(key, H(uint32_t(1 + random() % 40)));
      else
        r.AddByGlobalId(random() % 3 ? bag : none, key, int32_t(random() % 100), texts[random() % texts.size()].c_str());
    }
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(r.Count()) + " links");
    for (int32_t key = -5; key < 2995; key += 3) {
      ifc::IfcInstance* expected = nullptr;
      for (int32_t i = 0; i < r.Count(); ++i)
        if (r.Entry(i)->key == key) {
          expected = r.Entry(i)->instance;
          break;
        }
      ASSERT_EQ(r.FindInstance(key), expected) << "key " << key;
    }
    for (const std::string& text : texts) {
      ifc::IfcInstance* expected = nullptr;
      for (int32_t i = 0; i < r.Count() && !text.empty(); ++i)
        if (r.Entry(i)->hasGlobalId && r.Entry(i)->instance && same(r.Entry(i)->text, text)) {
          expected = r.Entry(i)->instance;
          break;
        }
      ASSERT_EQ(r.FindInstanceByGlobalId(text.c_str()), expected) << "text " << text;
    }
    for (uint32_t n = 1; n <= 40; ++n) {
      const std::string gid = n % 7 == 0 ? "" : Gid(int(n % 10));
      const int32_t* expected = nullptr;
      for (int32_t i = 0; i < r.Count() && !gid.empty(); ++i)
        if (r.Entry(i)->hasGlobalId && same(r.Entry(i)->text, gid)) {
          expected = &r.Entry(i)->key;
          break;
        }
      int32_t key = INT32_MIN;
      ASSERT_EQ(r.FindKey(H(n), &key), expected != nullptr) << "#" << n;
      if (expected) {
        EXPECT_EQ(key, *expected) << "#" << n;
      }
    }
  }
}

// The flat table behind the links: through its growth every text keeps the
// value it was first given, texts that differ past the 22nd character or
// only in length stay apart, and an empty text is never taken.
TEST(GlobalIdMapTest, EveryTextKeepsItsFirstValueThroughGrowth) {
  GlobalIdMap<int32_t> map;
  const auto key = [](const std::string& text) {
    GlobalIdKey k;
    (void)GlobalIdKey::Make(text, k);
    return k;
  };
  constexpr int32_t kCount = 20000;
  for (int32_t i = 0; i < kCount; ++i) EXPECT_TRUE(map.Emplace(key(Gid(i)), i).second);
  for (int32_t i = 0; i < kCount; i += 7) {
    const auto [value, added] = map.Emplace(key(Gid(i)), -1);
    EXPECT_FALSE(added);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, i);
  }
  EXPECT_EQ(map.Size(), static_cast<size_t>(kCount));
  for (int32_t i = 0; i < kCount; ++i) {
    const int32_t* value = map.Find(key(Gid(i)));
    ASSERT_NE(value, nullptr) << Gid(i);
    EXPECT_EQ(*value, i);
  }
  EXPECT_EQ(map.Find(key(Gid(kCount))), nullptr);
  EXPECT_EQ(map.Find(key("12")), nullptr) << "a shorter text is another text";
  ASSERT_NE(map.Find(key(Gid(5) + "tail")), nullptr) << "only the first 22 characters count";
  EXPECT_EQ(map.Emplace(GlobalIdKey(), 1).first, nullptr);
  EXPECT_EQ(map.Find(GlobalIdKey()), nullptr);
  map.Clear();
  EXPECT_EQ(map.Find(key(Gid(1))), nullptr);
  EXPECT_EQ(map.Size(), 0u);
}

TEST_F(LinksTest, TheRegistriesOfAllTypes) {
  ReadData(Proxy(1, Gid(1)) + Proxy(2, Gid(2)) + "#3=IFCMATERIAL('brick');\n" + Proxy(4, ""));
  AddLink(11, 9, H(1));
  AddLink(12, 3, H(1));
  AddLink(13, kLinkRegistryCount, H(2));
  AddLink(14, -1, H(2));
  int32_t type = -1, key = -1;
  ASSERT_TRUE(FindLinkedElement(H(1), &type, &key));
  EXPECT_EQ(type, 3) << "the lowest type code";
  EXPECT_EQ(key, 12);
  EXPECT_FALSE(FindLinkedElement(H(2), &type, &key)) << "types outside 0 to 59 hold nothing";
  EXPECT_FALSE(FindLinkedElementOfType(H(1), kLinkRegistryCount, &key));
  EXPECT_EQ(FindLinkedInstanceByIndex(kLinkRegistryCount, 11), nullptr);
  EXPECT_EQ(FindLinkedInstance(9, 11), Instance(1));
  AddLink(15, 9, H(3));
  EXPECT_EQ(FindLinkedInstanceByIndex(9, 15), Instance(3));
  EXPECT_EQ(FindLinkedInstance(9, 15), nullptr) << "a material is no IfcObject";
  Instance(1)->flags |= ifc::kInstanceDeleted;
  EXPECT_EQ(FindLinkedInstanceByIndex(9, 11), Instance(1));
  EXPECT_EQ(FindLinkedInstance(9, 11), nullptr) << "deleted since it was linked";
  Instance(1)->flags &= static_cast<uint8_t>(~ifc::kInstanceDeleted);
  AddLink(16, 2, H(4));
  EXPECT_FALSE(FindLinkedElement(H(4), &type, &key)) << "an unset GlobalId never matches";
  ClearLinkRegistries();
  EXPECT_FALSE(FindLinkedElement(H(1), &type, &key));
}

TEST_F(LinksTest, AProjectTextTakesAtMostTheBufferLessOne) {
  ReadData(Proxy(1, Gid(1)) + Proxy(2, ""));
  struct Case {
    uint32_t instance;
    int32_t size;
    const char* text;
    int32_t number;
  };
  const std::string gid = Gid(1);
  const Case cases[] = {{1, 28, gid.c_str(), 1}, {1, 10, "000000000", 1}, {2, 28, kEmptyGlobalIdText, 2},
                        {2, 6, "Empty", 2},      {0, 28, kEmptyGlobalIdText, 0}};
  for (const Case& c : cases) {
    char buffer[28] = {'x'};
    int32_t number = -1;
    (void)ProjectGlobalIdText(H(c.instance), &number, buffer, c.size);
    EXPECT_STREQ(buffer, c.text) << c.instance << " " << c.size;
    EXPECT_EQ(number, c.number);
  }
}

TEST_F(LinksTest, UserDataTiesAnInstanceToTheElementItBecame) {
  ReadData(Proxy(1, Gid(1)) + Proxy(2, Gid(2)));
  UserData* first = AttachElementUserData(H(1), 6, 1);
  ASSERT_NE(first, nullptr);
  UserData* second = AttachElementUserData(H(1), 41, 7);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Instance(1)->FindUserData(0), second) << "the earlier user data of key 0 is replaced";
  EXPECT_EQ(second->type, 41);
  EXPECT_EQ(second->number, 7);
  Instance(2)->flags |= ifc::kInstanceDeleted;
  EXPECT_EQ(AttachElementUserData(H(2), 6, 2), nullptr);
  EXPECT_EQ(AttachElementUserData(ifc::IfcHandle(), 6, 0), nullptr);
  EXPECT_EQ(LinesStartingWith("Warning: Try to add UserData to an undefined IfcHandle!"), 2u);
}

TEST_F(LinksTest, AnImportedElementStoresTheGlobalIdOfItsInstance) {
  ReadData(Proxy(1, Gid(1)) + Proxy(2, Gid(2)));
  h.project().addElement(planora::DefaultElement(ElemType_Wall));
  ElemRecArray records = ElemRec_NewArray(1);
  ElemRec_SetType(records, 0, ElemType_Wall);
  ElemRec_SetIndex(records, 0, h.project().last());
  ASSERT_TRUE(ElemRec_Load(records, 0));
  LinkElementToInstance(records, 0, H(1));
  char text[23] = {};
  int32_t number = 0;
  ASSERT_TRUE(ElemRec_ReadUserData(records, 0, text, &number));
  EXPECT_EQ(text, Gid(1));
  EXPECT_EQ(number, 1);
  EXPECT_EQ(FindLinkedInstance(ElemType_Wall, ElemRec_GetUniqueId(records, 0)), Instance(1));
  // A filling the wall import made carries its number and text in the
  // conversion fields.
  ElemRec_SetConvKind(records, 0, 2);
  (void)ElemRec_SetConvText(records, 0, Gid(2).c_str());
  const GlobalIdIndex bag(CollectInstances(*dataFile, ifc::kIfcRoot));
  RegisterImportedElement(bag, records, 0);
  ASSERT_TRUE(ElemRec_ReadUserData(records, 0, text, &number));
  EXPECT_EQ(text, Gid(2));
  EXPECT_EQ(number, 2);
  EXPECT_EQ(LinkRegistryOf(ElemType_Wall).Member(1), Instance(2));
  // An entry of a type code of 60 or more links nothing and stores nothing.
  ElemRec_SetType(records, 0, kLinkRegistryCount);
  LinkElementToInstance(records, 0, H(2));
  EXPECT_EQ(LinkRegistryOf(ElemType_Wall).Count(), 2);
  ElemRec_FreeArray(&records);
}

// While a scope links the types up to the walls', an element of a later
// type still stores the GlobalId and number of its instance, by each of the
// ways an import links, but makes no link; a wall does. Scopes nest, and
// once they end every type links again.
TEST_F(LinksTest, AScopeOfLinkedTypesLinksNoLaterTypeButStoresItsGlobalId) {
  ReadData(Proxy(1, Gid(1)) + Proxy(2, Gid(2)));
  const GlobalIdIndex bag(CollectInstances(*dataFile, ifc::kIfcRoot));
  struct Case {
    int32_t type;
    bool byText;  // a filling the wall import made, else the converted instance
    bool linked;
  };
  const Case cases[] = {
      {ElemType_Wall, false, true}, {ElemType_Wall, true, true},
      {ElemType_Column, false, false}, {ElemType_Column, true, false},
      {ElemType_Slab, false, false},
  };
  ElemRecArray records = ElemRec_NewArray(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + (c.byText ? " by text" : " by instance"));
    ClearLinkRegistries();
    h.project().addElement(planora::DefaultElement(c.type));
    ElemRec_SetType(records, 0, c.type);
    ElemRec_SetIndex(records, 0, h.project().last());
    ASSERT_TRUE(ElemRec_Load(records, 0));
    {
      const LinkedTypesScope all(kLinkRegistryCount - 1);
      const LinkedTypesScope walls(ElemType_Wall);
      if (c.byText) {
        ElemRec_SetConvKind(records, 0, 2);
        (void)ElemRec_SetConvText(records, 0, Gid(2).c_str());
        RegisterImportedElement(bag, records, 0);
      } else {
        LinkElementToInstance(records, 0, H(2));
      }
      AddLink(5, c.type, H(1));
    }
    char text[23] = {};
    int32_t number = 0;
    ASSERT_TRUE(ElemRec_ReadUserData(records, 0, text, &number));
    EXPECT_EQ(text, Gid(2));
    EXPECT_EQ(number, 2);
    const LinkRegistry& registry = LinkRegistryOf(c.type);
    EXPECT_EQ(registry.Count(), c.linked ? 2 : 0);
    EXPECT_EQ(registry.Member(0), c.linked ? Instance(2) : nullptr);
    AddLink(6, c.type, H(1));
    EXPECT_EQ(FindLinkedInstanceByIndex(c.type, 6), Instance(1)) << "every type links once the scopes end";
  }
  ElemRec_FreeArray(&records);
}

// Building #10 aggregates storey #11 and wall #20; the storey contains wall
// #12 (linked already), slab #13 and a material; wall #12 has opening #14
// filled by door #15 and opening #16 that nothing fills; wall #20 has
// opening #21.
TEST_F(LinksTest, TheUnclaimedElementInstancesOfABuildingAreRecordedUnderKeyZero) {
  std::string data = "#10=IFCBUILDING('" + Gid(10) + "',$,$,$,$,$,$,$,.ELEMENT.,$,$,$);\n";
  data += "#11=IFCBUILDINGSTOREY('" + Gid(11) + "',$,$,$,$,$,$,$,.ELEMENT.,0.);\n";
  data += "#12=IFCWALLSTANDARDCASE('" + Gid(12) + "',$,$,$,$,$,$,$);\n";
  data += "#13=IFCSLAB('" + Gid(13) + "',$,$,$,$,$,$,$,.FLOOR.);\n";
  data += "#14=IFCOPENINGELEMENT('" + Gid(14) + "',$,$,$,$,$,$,$);\n";
  data += "#15=IFCDOOR('" + Gid(15) + "',$,$,$,$,$,$,$,$,$);\n";
  data += "#16=IFCOPENINGELEMENT('" + Gid(16) + "',$,$,$,$,$,$,$);\n";
  data += "#17=IFCMATERIAL('brick');\n";
  data += "#20=IFCWALL('" + Gid(20) + "',$,$,$,$,$,$,$);\n";
  data += "#21=IFCOPENINGELEMENT('" + Gid(21) + "',$,$,$,$,$,$,$);\n";
  data += "#30=IFCRELAGGREGATES('" + Gid(30) + "',$,$,$,#10,(#11,#20));\n";
  data += "#31=IFCRELCONTAINEDINSPATIALSTRUCTURE('" + Gid(31) + "',$,$,$,(#12,#13),#11);\n";
  data += "#32=IFCRELVOIDSELEMENT('" + Gid(32) + "',$,$,$,#12,#14);\n";
  data += "#33=IFCRELFILLSELEMENT('" + Gid(33) + "',$,$,$,#14,#15);\n";
  data += "#34=IFCRELVOIDSELEMENT('" + Gid(34) + "',$,$,$,#12,#16);\n";
  data += "#35=IFCRELVOIDSELEMENT('" + Gid(35) + "',$,$,$,#20,#21);\n";
  ReadData(data);
  const GlobalIdIndex bag(CollectInstances(*dataFile, ifc::kIfcRoot));
  AddLink(77, ElemType_Wall, H(12));
  ASSERT_TRUE(LinkExistingInstances(bag, H(10)));
  const LinkRegistry& unclaimed = LinkRegistryOf(ElemType_Object);
  std::vector<uint32_t> recorded;
  for (int32_t i = 0; i < unclaimed.Count(); ++i) {
    EXPECT_EQ(unclaimed.Entry(i)->key, 0);
    recorded.push_back(unclaimed.Member(i)->number);
  }
  std::sort(recorded.begin(), recorded.end());
  EXPECT_EQ(recorded, (std::vector<uint32_t>{13, 15, 16, 20, 21}))
      << "not the linked wall, the filled opening, the storey, the building or the material";
  EXPECT_FALSE(RegisterUnlinkedInstance(bag, H(13))) << "recorded already";
  EXPECT_FALSE(RegisterUnlinkedInstance(bag, H(11)));
}

// An index of a few texts finds each of them as the index of every root
// does, and reads the file's roots as that index reads them, so that the
// roots move to the newest end of the file in the same order (a file
// written afterwards follows it). A text held twice anywhere in the file
// makes it the index of every root: that index reads the owner histories of
// the two. A GlobalId of 0 is none.
TEST_F(LinksTest, AnIndexAmongTextsFindsThemAndReadsTheFileAsTheWholeIndex) {
  struct Case {
    const char* what;
    std::vector<int> ids;  // the GlobalIds of proxies #1 on
    std::vector<int> asked;
    bool whole;
  };
  const Case cases[] = {
      {"no text twice", {1, 2, 3, 4, 5, 0, 6}, {2, 5, 9}, false},
      {"an asked text twice", {1, 2, 3, 2, 5, 6}, {2, 5}, true},
      {"a text not asked twice", {1, 2, 3, 3, 5, 0}, {2, 5}, true},
  };
  const auto order = [this] {
    std::vector<uint32_t> numbers;
    for (ifc::IfcInstance* i = dataFile->MostRecent(); i; i = dataFile->Older(*i)) numbers.push_back(i->number);
    return numbers;
  };
  const auto number = [](const ifc::IfcInstance* i) { return i ? i->number : 0u; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string records;
    for (size_t k = 0; k < c.ids.size(); ++k) records += Proxy(int(k) + 1, c.ids[k] ? Gid(c.ids[k]) : "");
    // A file the save makes keeps recency; one read keeps none.
    ReadData(records).Recency().Set(true);
    const std::vector<uint32_t> read = order();
    const GlobalIdIndex whole(CollectInstances(*dataFile, ifc::kIfcRoot));
    const std::vector<uint32_t> afterWhole = order();
    ASSERT_NE(afterWhole, read) << "the index's reads move the roots";
    std::vector<uint32_t> found;
    for (const int a : c.asked) found.push_back(number(whole.Find(Gid(a).c_str())));

    ReadData(records).Recency().Set(true);
    GlobalIdMap<bool> texts;
    for (const int a : c.asked) {
      GlobalIdKey key;
      ASSERT_TRUE(GlobalIdKey::Make(Gid(a), key));
      (void)texts.Emplace(key, true);
    }
    GlobalIdIndex among;
    among.BuildAmong(*dataFile, texts);
    EXPECT_EQ(order(), afterWhole);
    for (size_t k = 0; k < c.asked.size(); ++k)
      EXPECT_EQ(number(among.Find(Gid(c.asked[k]).c_str())), found[k]) << Gid(c.asked[k]);
    const size_t held = size_t(std::count_if(found.begin(), found.end(), [](uint32_t n) { return n != 0; }));
    EXPECT_EQ(among.Size(), c.whole ? whole.Size() : held);
  }
}

// The index among texts of a file that pages reads its roots back from the
// swap file and sends them out again once those it brought back pass the
// lower limit, so that the pass does not hold every body: it finds what the
// whole index of the file finds and leaves the recency as that index does,
// with a text held twice too.
TEST_F(LinksTest, AnIndexAmongTextsOfAFileThatPagesHoldsFewBodiesAndReadsAsTheWholeIndex) {
  constexpr int kProxies = 6000;
  constexpr uint64_t kLower = 100000, kUpper = 300000;
  for (const bool twice : {false, true}) {
    SCOPED_TRACE(twice ? "a text twice" : "no text twice");
    std::string records;
    for (int n = 1; n <= kProxies; ++n) records += Proxy(n, Gid(twice && n == kProxies ? 7 : n));
    const std::vector<int> asked = {7, 3000, kProxies - 1, kProxies + 5};
    const auto order = [this] {
      std::vector<uint32_t> numbers;
      for (ifc::IfcInstance* i = dataFile->MostRecent(); i; i = dataFile->Older(*i)) numbers.push_back(i->number);
      return numbers;
    };
    const auto number = [](const ifc::IfcInstance* i) { return i ? i->number : 0u; };
    ReadData(records).Recency().Set(true);
    const GlobalIdIndex whole(CollectInstances(*dataFile, ifc::kIfcRoot));
    const std::vector<uint32_t> afterWhole = order();
    std::vector<uint32_t> found;
    for (const int a : asked) found.push_back(number(whole.Find(Gid(a).c_str())));

    FI2File& paged = ReadData(records, kLower, kUpper);
    ASSERT_TRUE(paged.SwappingOn());
    paged.Recency().Set(true);
    paged.SwapOut(nullptr);
    GlobalIdMap<bool> texts;
    for (const int a : asked) {
      GlobalIdKey key;
      ASSERT_TRUE(GlobalIdKey::Make(Gid(a), key));
      (void)texts.Emplace(key, true);
    }
    GlobalIdIndex among;
    among.BuildAmong(paged, texts);
    EXPECT_EQ(order(), afterWhole);
    for (size_t k = 0; k < asked.size(); ++k)
      EXPECT_EQ(number(among.Find(Gid(asked[k]).c_str())), found[k]) << Gid(asked[k]);
    if (!twice) {
      EXPECT_LE(paged.BytesInUse(), 2 * kLower) << "the bodies read went out again";
    }
  }
}

// A file that pages but whose bodies never went out brings none back: the
// index among texts leaves every body where it is, since sent out they
// would only be read back from the swap file by the save's write.
TEST_F(LinksTest, AnIndexAmongTextsLeavesTheBodiesOfAFileWhoseBodiesNeverWentOut) {
  constexpr int kProxies = 6000;
  std::string records;
  for (int n = 1; n <= kProxies; ++n) records += Proxy(n, Gid(n));
  FI2File& paged = ReadData(records, 100000, 100000000);
  ASSERT_TRUE(paged.SwappingOn());
  const uint64_t before = paged.BytesInUse();
  ASSERT_GT(before, 2 * paged.LowerLimit());
  GlobalIdMap<bool> texts;
  GlobalIdKey key;
  ASSERT_TRUE(GlobalIdKey::Make(Gid(3000), key));
  (void)texts.Emplace(key, true);
  GlobalIdIndex among;
  among.BuildAmong(paged, texts);
  EXPECT_NE(among.Find(Gid(3000).c_str()), nullptr);
  EXPECT_EQ(paged.BytesInUse(), before) << "no body went out";
}

}  // namespace
}  // namespace exchange::test
