// The 32-bit model of blocks and simple layouts against every byte figure the
// toolkit is specified with. Sharing of constructors and destructors is
// recomputed here from the fields' kinds and offsets.

#include "step/model/reference_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "step/model/tests/schema_test_support.h"

namespace ifc {
namespace {

using test::IndexOf;

// Looks an entity up by its name in capitals. The result refers into the static table, so it can
// be kept for as long as a test likes.
const ReferenceEntity& Ref(const char* name) { return ReferenceEntities[IndexOf(name)]; }

// Collects the attributes of the entity's own block, which lie side by side in the shared
// attribute table from firstAttribute on. Inherited attributes are not among them: IFCWALL gives
// an empty list, though its supertypes have attributes. The pointers lead into the table and own
// nothing.
std::vector<const ReferenceAttribute*> AttributesOf(int entity) {
  std::vector<const ReferenceAttribute*> list;
  const ReferenceEntity& r = ReferenceEntities[entity];
  for (int i = 0; i < r.attributeCount; ++i) list.push_back(&ReferenceAttributes[r.firstAttribute + i]);
  return list;
}

// Finds one attribute of the entity's own block by name. A name that is not there fails the test
// but does not end it, so the caller still needs something to read; it gets a static empty
// attribute, since a reference to a local one would dangle.
const ReferenceAttribute& AttributeOf(const char* entity, const char* attribute) {
  for (const ReferenceAttribute* a : AttributesOf(IndexOf(entity))) {
    if (std::string(a->name) == attribute) return *a;
  }
  static const ReferenceAttribute none{"", '?', ' ', false, 0, 0, -1};
  ADD_FAILURE() << entity << "." << attribute << " not found";
  return none;
}

// What default construction writes, field by field, on the 32-bit model.
std::string ConstructorWords(int entity) {
  // Built up as one piece of text per field, offset first and then a letter for the unset value.
  // Two blocks with the same text are set up by the same writes and can share one constructor.
  // IFCDOORSTYLE gives "0z;4z;8b;12b;", and a block without attributes gives the empty text.
  std::string words;
  for (const ReferenceAttribute* a : AttributesOf(entity)) {
    // The default covers strings, select boxes, enumerations and the other kinds not named below,
    // so blocks with quite different fields can end up with the same text.
    char unset = 'z';  // a zero word: null pointer or enumeration 0
    if (a->kind == 'I') unset = 'i';
    if (a->kind == 'R') unset = 'r';
    if (a->kind == 'N') unset = 'n';
    if (a->kind == 'B' || a->kind == 'L') unset = 'b';
    if (a->kind == 'A') unset = 'a';
    // The offset becomes a string first, and the letter is then appended to it as a character.
    words += std::to_string(a->offset) + unset + ";";
  }
  return words;
}

// The kinds with something to release: strings, select boxes and aggregates. Fields of other kinds
// add no step to a destructor.
bool Owns(const ReferenceAttribute& a) { return a.kind == 'S' || a.kind == 'T' || a.kind == 'A'; }

// What a destructor releases, last field first.
std::string DestructorSteps(int entity) {
  // The counterpart of ConstructorWords for release, with fields that own nothing left out. A
  // string at 0 and an aggregate at 4 give "4a;0s;". An empty result means that the block needs no
  // destructor, which the tests below rely on.
  std::string steps;
  const std::vector<const ReferenceAttribute*> list = AttributesOf(entity);
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    const ReferenceAttribute& a = **it;
    if (!Owns(a)) continue;
    steps += std::to_string(a.offset);
    if (a.kind == 'S') steps += "s";
    if (a.kind == 'A') steps += "a";
    // The name of the select is part of the step, because boxes of two selects may hold different
    // values and need different release. Blocks thus share a group only if their boxes are of the
    // same select.
    if (a.kind == 'T') steps += std::string("box") + ReferenceSelects[a.select].name;
    steps += ";";
  }
  return steps;
}

// Turns indexes into a set of names, so that groups compare without regard to order and a failure
// prints names instead of numbers.
std::set<std::string> NamesOf(const std::vector<int>& entities) {
  std::set<std::string> names;
  for (int e : entities) names.insert(EntityDescriptors[e].name);
  return names;
}

// Checks single block sizes, then how often the common sizes occur, then the largest block. A
// block without attributes still counts one byte, as an empty C++ class does; IFCWALL is such a
// case.
TEST(ReferenceModel, BlockSizes) {
  const std::pair<const char*, int> rows[] = {
      {"IFCACTORROLE", 12},     {"IFCMATERIALLAYER", 24},       {"IFCELECTRICALBASEPROPERTIES", 64},
      {"IFCQUANTITYCOUNT", 16}, {"IFCGRID", 24},                {"IFCPROPERTYTABLEVALUE", 28},
      {"IFCROOT", 16},          {"IFCOWNERHISTORY", 32},        {"IFCWALL", 1},
      {"IFCWALLSTANDARDCASE", 1}, {"IFCTYPEPRODUCT", 12},       {"IFCBSPLINECURVE", 24},
      {"IFCTRANSPORTELEMENT", 32}, {"IFCSITE", 32},             {"IFCDOORSTYLE", 16},
      {"IFCWINDOWSTYLE", 16},   {"IFCCOMPOSITECURVE", 12},
  };
  for (const auto& [name, size] : rows) EXPECT_EQ(Ref(name).blockSize, size) << name;
  std::map<int, int> distribution;
  int largest = 0;
  int largestEntity = -1;
  for (int e = 0; e < kUserDefinedEntity; ++e) {
    const int size = ReferenceEntities[e].blockSize;
    ++distribution[size];
    // Strictly greater, so if two blocks shared the largest size, the one with the lower index
    // would be kept.
    if (size > largest) {
      largest = size;
      largestEntity = e;
    }
  }
  // The same 151 entities that have no attributes. The five sizes compared here cover 502 of the
  // 623 blocks; the rest are bounded only by the largest size below.
  EXPECT_EQ(distribution[1], 151);
  EXPECT_EQ(distribution[4], 146);
  EXPECT_EQ(distribution[8], 97);
  EXPECT_EQ(distribution[12], 58);
  EXPECT_EQ(distribution[16], 50);
  EXPECT_EQ(largest, 112);
  EXPECT_EQ(largestEntity, IndexOf("IFCSTRUCTURALPROFILEPROPERTIES"));
  // Alignment costs room: IfcMaterialLayer holds 20 bytes of fields in 24.
  const ReferenceAttribute& thickness = AttributeOf("IFCMATERIALLAYER", "LayerThickness");
  EXPECT_EQ(thickness.offset, 8);
}

// Counts attributes by kind over all entities. The expected kinds add up to the 1268 attributes of
// the table, so an attribute that changes its kind shows up in two counts.
TEST(ReferenceModel, AttributeKindsAndNumbers) {
  EXPECT_EQ(ReferenceAttributeCount, 1268);
  std::map<char, int> kinds;
  std::map<char, int> aggregates;
  std::set<std::string> numbers;
  int withoutAttributes = 0;
  for (int e = 0; e < kUserDefinedEntity; ++e) {
    withoutAttributes += ReferenceEntities[e].attributeCount == 0;
    for (const ReferenceAttribute* a : AttributesOf(e)) {
      ++kinds[a->kind];
      // The aggregate letter is counted for attributes of kind A only. The three counts expected
      // below, 64, 61 and 2, make up the 127 aggregates.
      if (a->kind == 'A') ++aggregates[a->aggregate];
      if (a->kind == 'N') numbers.insert(std::string(EntityDescriptors[e].name) + "." + a->name);
    }
  }
  EXPECT_EQ(withoutAttributes, 151);
  const std::pair<char, int> expected[] = {{'R', 382}, {'F', 249}, {'S', 181}, {'E', 172},
                                           {'A', 127}, {'T', 90},  {'I', 28},  {'B', 24},
                                           {'L', 11},  {'N', 4},   {'X', 0}};
  // Indexing the map gives 0 for a kind that never occurred, which is how the row for X, expected
  // to be absent, can pass.
  for (const auto& [kind, count] : expected) EXPECT_EQ(kinds[kind], count) << kind;
  EXPECT_EQ(aggregates['L'], 64);
  EXPECT_EQ(aggregates['S'], 61);
  EXPECT_EQ(aggregates['D'], 2);
  EXPECT_EQ(numbers, (std::set<std::string>{"IFCQUANTITYCOUNT.CountValue",
                                            "IFCREINFORCEMENTBARPROPERTIES.BarCount",
                                            "IFCRELINTERACTIONREQUIREMENTS.DailyInteraction",
                                            "IFCTRANSPORTELEMENT.CapacityByNumber"}));
  struct Number {
    const char* entity;
    const char* attribute;
    int number;
  };
  // Numbers start at 1 and run through the whole supertype chain, root first. IFCEDGE has two
  // attributes of its own, the first with number 1, so EdgeElement of its subtype IFCORIENTEDEDGE
  // gets 3 although it comes first in its own block.
  const Number rows[] = {{"IFCACTOR", "TheActor", 6},     {"IFCACTUATORTYPE", "PredefinedType", 10},
                         {"IFCCIRCLE", "Radius", 2},      {"IFCSITE", "RefLatitude", 10},
                         {"IFCORIENTEDEDGE", "EdgeElement", 3}, {"IFCEDGE", "EdgeStart", 1},
                         {"IFCROOT", "GlobalId", 1}};
  for (const Number& row : rows) {
    EXPECT_EQ(AttributeOf(row.entity, row.attribute).number, row.number) << row.entity;
  }
}

// Checks a few layouts against fixed figures, then recomputes every simple layout from its chain.
// The fixed figures matter because the recomputation alone would accept a mistake made in both
// places.
TEST(ReferenceModel, SimpleLayoutsAndKeys) {
  struct Row {
    const char* name;
    std::vector<int> offsets;
    int dataSize;
    uint32_t key;
  };
  // In IFCACTIONREQUEST the 16 bytes of IFCROOT at 8 end at 24, where the 4 bytes of IFCOBJECT
  // follow; they end at 28, so the next block starts at 32. The end of the last block is not
  // rounded: IFC2DCOMPOSITECURVE has its last block of one byte at 56 and a size of 57.
  const Row rows[] = {
      {"IFCACTIONREQUEST", {8, 24, 32, 40}, 44, 15890850u},
      {"IFCPOLYLINE", {8, 16, 24, 32, 40}, 48, 500400961u},
      {"IFC2DCOMPOSITECURVE", {8, 16, 24, 32, 40, 56}, 57, 0xBA7055A1u},
      {"IFCROOT", {8}, 24, 475u},
      {"IFCIMAGETEXTURE", {8, 24}, 28, 18062u},
  };
  for (const Row& row : rows) {
    const ReferenceEntity& r = Ref(row.name);
    std::vector<int> offsets(row.offsets.size());
    for (std::size_t i = 0; i < offsets.size(); ++i) {
      offsets[i] = ReferenceLayoutOffsets[static_cast<std::size_t>(r.firstOffset) + i];
    }
    EXPECT_EQ(offsets, row.offsets) << row.name;
    EXPECT_EQ(r.dataSize, row.dataSize) << row.name;
    EXPECT_EQ(r.layoutKey, row.key) << row.name;
  }
  // The low 12 bits of the key, a number from 0 to 4095: 18062 less four times 4096 leaves 1678.
  EXPECT_EQ(Ref("IFCACTIONREQUEST").layoutKey & 0xFFF, 2466u);
  EXPECT_EQ(Ref("IFCPOLYLINE").layoutKey & 0xFFF, 833u);
  EXPECT_EQ(Ref("IFCIMAGETEXTURE").layoutKey & 0xFFF, 1678u);
  // Slab, wall and window have the same supertypes, so their keys differ only by the distance
  // between their own indexes; window is 5 above wall. IFCWALLSTANDARDCASE goes one step further:
  // 3396076450 modulo 134217689 is 40634225, times 32 is 1300295200, and its index 610 plus 1
  // makes 1300295811.
  const std::pair<const char*, uint32_t> keys[] = {
      {"IFCPLATE", 1300277755u},     {"IFCREINFORCINGMESH", 2954196419u},
      {"IFCSLAB", 3396076332u},      {"IFCWALL", 3396076450u},
      {"IFCWALLSTANDARDCASE", 1300295811u}, {"IFCWINDOW", 3396076455u},
      {"IFCSYSTEMFURNITUREELEMENTTYPE", 3867177843u}};
  for (const auto& [name, key] : keys) EXPECT_EQ(Ref(name).layoutKey, key) << name;
  // Every simple layout follows the rule from the descriptors' chains.
  for (int e = 0; e < kUserDefinedEntity; ++e) {
    // Sixteen places are enough for the chains of this schema; the longest has nine entities, as
    // the test of release chains shows.
    int chain[16];
    const int n = test::ChainOf(e, chain);
    uint32_t key = 0;
    // The first block starts at 8, so even a layout of a single block counts these bytes: IFCROOT
    // has 16 bytes of fields and a size of 24.
    int dataSize = 8;
    for (int i = 0; i < n; ++i) {
      // Rounds up to the next multiple of 8 and leaves a multiple as it is: 28 becomes 32, and 24
      // stays 24. This must come before the offset is compared and the block's size is added.
      dataSize = (dataSize + 7) / 8 * 8;
      EXPECT_EQ(ReferenceLayoutOffsets[ReferenceEntities[e].firstOffset + i], dataSize);
      dataSize += ReferenceEntities[chain[i]].blockSize;
      // The remainder is at most 134217688, and 32 times that plus the largest index term stays
      // below 2 to the 32nd, so the key never wraps. The 1 added to the index lets entity 0 count
      // too. Each step builds on the one before, so the order of the chain matters.
      key = (key % 134217689u) * 32u + static_cast<uint32_t>(chain[i] + 1);
    }
    EXPECT_EQ(ReferenceEntities[e].layoutKey, key) << EntityDescriptors[e].name;
    EXPECT_EQ(ReferenceEntities[e].dataSize, dataSize) << EntityDescriptors[e].name;
  }
}

// Groups the blocks by what their construction writes and compares the size of each group with the
// number of blocks its routine serves. The routine names are only labels for failure messages;
// nothing here calls the routines.
TEST(ReferenceModel, SharedConstructors) {
  std::map<std::string, std::vector<int>> groups;
  for (int e = 0; e < kUserDefinedEntity; ++e) groups[ConstructorWords(e)].push_back(e);
  struct Shared {
    const char* routine;
    const char* words;
    int count;
    std::set<std::string> named;  // all of them, or examples
  };
  const Shared shared[] = {
      {"InitNullPointer", "0z;", 146, {"IFCACTIONREQUEST", "IFCACTOR", "IFCOBJECT", "IFCACTUATORTYPE"}},
      {"InitTwoNullWords", "0z;4z;", 46, {"IFCAXIS2PLACEMENT3D", "IFCREPRESENTATIONCONTEXT", "IFCEDGE"}},
      {"InitThreeNullWords", "0z;4z;8z;", 18, {"IFCACTORROLE", "IFCADDRESS", "IFCBOOLEANRESULT"}},
      {"ClearBlock16", "0z;4z;8z;12z;", 10,
       {"IFCAPPLICATION", "IFCAPPROVALRELATIONSHIP", "IFCCLASSIFICATION", "IFCCONSTRUCTIONRESOURCE",
        "IFCCURVESTYLE", "IFCDRAUGHTINGCALLOUTRELATIONSHIP", "IFCOBJECTIVE", "IFCROOT",
        "IFCSERVICELIFEFACTOR", "IFCSURFACESTYLELIGHTING"}},
      {"InitUnsetReal", "0r;", 16, {"IFCBUILDINGSTOREY", "IFCCIRCLE", "IFCROUNDEDRECTANGLEPROFILEDEF"}},
      {"InitNullAndUnsetBoolean", "0z;4b;", 5,
       {"IFCEDGECURVE", "IFCFACEBOUND", "IFCFACESURFACE", "IFCHALFSPACESOLID", "IFCORIENTEDEDGE"}},
      {"ReturnThis", "", 151, {"IFCWALL", "IFCBEAM", "IFC2DCOMPOSITECURVE"}},
      {"InitRealBlock2", "0r;8r;", 12,
       {"IFCCARTESIANTRANSFORMATIONOPERATOR3DNONUNIFORM", "IFCCHAMFEREDGEFEATURE",
        "IFCCURVESTYLEFONTPATTERN", "IFCDOOR", "IFCELLIPSE", "IFCELLIPSEPROFILEDEF",
        "IFCMECHANICALFASTENER", "IFCPLANAREXTENT", "IFCRECTANGLEPROFILEDEF", "IFCRELAXATION",
        "IFCSURFACESTYLEREFRACTION", "IFCWINDOW"}},
      {"InitRealBlock6", "0r;8r;16r;24r;32r;40r;", 8,
       {"IFCBOUNDARYEDGECONDITION", "IFCBOUNDARYNODECONDITION", "IFCCSHAPEPROFILEDEF",
        "IFCFAILURECONNECTIONCONDITION", "IFCSTRUCTURALLOADLINEARFORCE",
        "IFCSTRUCTURALLOADSINGLEDISPLACEMENT", "IFCSTRUCTURALLOADSINGLEFORCE", "IFCZSHAPEPROFILEDEF"}},
      {"InitNullRecord16", "0z;4z;8b;12b;", 2, {"IFCDOORSTYLE", "IFCWINDOWSTYLE"}},
  };
  for (const Shared& s : shared) {
    // A text that no block produced yields an empty group here, which then fails on the count and
    // does not stop the test.
    const std::vector<int>& members = groups[s.words];
    EXPECT_EQ(static_cast<int>(members.size()), s.count) << s.routine;
    const std::set<std::string> names = NamesOf(members);
    // Only asks whether each listed name is in the group. Where the list is as long as the count,
    // as with the ten names for ClearBlock16, the two checks together fix the whole group.
    for (const std::string& name : s.named) EXPECT_EQ(names.count(name), 1u) << s.routine << " " << name;
  }
}

// Groups the blocks by their release steps, picks out those that a shared routine can serve, and
// then looks at the width of the select boxes. Blocks that release nothing are left out of the
// groups from the start.
TEST(ReferenceModel, DestructorsAndSelectBoxes) {
  std::map<std::string, std::vector<int>> groups;
  int owning = 0;
  for (int e = 0; e < kUserDefinedEntity; ++e) {
    const std::string steps = DestructorSteps(e);
    if (steps.empty()) continue;
    ++owning;
    groups[steps].push_back(e);
  }
  EXPECT_EQ(owning, 207);
  EXPECT_EQ(kUserDefinedEntity - owning, 416);
  std::map<std::string, int> boxWidth;
  // Width of the value in each select's box, by name, needed below to tell the two box routines
  // apart.
  for (int s = 0; s < ReferenceSelectCount; ++s) boxWidth[ReferenceSelects[s].name] = ReferenceSelects[s].valueBytes;
  // The five shared release routines: one owning field, a string or a select box
  // whose value owns nothing, at the offset the routine releases.
  std::vector<int> stringAt0 = groups["0s;"];
  std::vector<int> boxAt0;
  std::vector<int> measureBoxAt0;
  for (const auto& [steps, members] : groups) {
    // Keeps groups with one step only, a box at offset 0. The first semicolon being the last
    // character proves that no second step follows.
    if (steps.rfind("0box", 0) != 0 || steps.find(';') != steps.size() - 1) continue;
    // Cuts off the leading "0box" and the closing semicolon: "0boxIfcActorSelect;" has 19
    // characters, and the 14 from position 4 on are the name.
    const std::string select = steps.substr(4, steps.size() - 5);
    // The values of these five selects can own something themselves, so releasing such a box takes
    // more than the shared routines do.
    const bool ownsNothing = select != "IfcConditionCriterionSelect" &&
                             select != "IfcMetricValueSelect" && select != "IfcValue" &&
                             select != "IfcMeasureValue" && select != "IfcDerivedMeasureValue";
    if (!ownsNothing) continue;
    // Four-byte values go to one routine and wider ones to the other, whatever the select is
    // called. Groups of several selects are therefore joined into one list here.
    for (int e : members) (boxWidth[select] == 4 ? boxAt0 : measureBoxAt0).push_back(e);
  }
  EXPECT_EQ(NamesOf(stringAt0),
            (std::set<std::string>{"IFCACTIONREQUEST", "IFCANNOTATIONOCCURRENCE", "IFCBOUNDARYCONDITION",
                                   "IFCCLASSIFICATIONNOTATIONFACET", "IFCCONTEXTDEPENDENTUNIT",
                                   "IFCCONVERSIONBASEDUNIT", "IFCDISTRIBUTIONCONTROLELEMENT",
                                   "IFCELEMENT", "IFCELEMENTTYPE", "IFCGRIDAXIS", "IFCIMAGETEXTURE",
                                   "IFCLABORRESOURCE", "IFCLIGHTSOURCE", "IFCMATERIAL", "IFCOBJECT",
                                   "IFCORDERACTION", "IFCPERFORMANCEHISTORY", "IFCPERMIT",
                                   "IFCPREDEFINEDITEM", "IFCPROFILEPROPERTIES", "IFCREINFORCINGELEMENT",
                                   "IFCRELASSOCIATESCONSTRAINT", "IFCSPACEPROGRAM",
                                   "IFCSPATIALSTRUCTUREELEMENT", "IFCSTRUCTURALCONNECTIONCONDITION",
                                   "IFCSTRUCTURALLOAD"}));
  EXPECT_EQ(NamesOf(boxAt0),
            (std::set<std::string>{"IFCACTOR", "IFCAPPROVALACTORRELATIONSHIP", "IFCCONIC", "IFCCSGSOLID",
                                   "IFCDEFINEDSYMBOL", "IFCPLANARBOX", "IFCRELASSOCIATESCLASSIFICATION",
                                   "IFCRELASSOCIATESDOCUMENT", "IFCRELASSOCIATESLIBRARY",
                                   "IFCRELASSOCIATESMATERIAL", "IFCRELCONNECTSSTRUCTURALACTIVITY",
                                   "IFCREPRESENTATIONMAP", "IFCTEXTSTYLEWITHMIRROR"}));
  EXPECT_EQ(NamesOf(groups["4s;"]), (std::set<std::string>{"IFCELECTRICDISTRIBUTIONPOINT",
                                                         "IFCENERGYPROPERTIES", "IFCPROFILEDEF",
                                                         "IFCPROXY"}));
  EXPECT_EQ(NamesOf(groups["8s;"]), (std::set<std::string>{"IFCCLASSIFICATIONITEM",
                                                         "IFCDERIVEDPROFILEDEF",
                                                         "IFCREINFORCEMENTBARPROPERTIES"}));
  EXPECT_EQ(NamesOf(measureBoxAt0), (std::set<std::string>{"IFCTEXTSTYLEWITHSPACING"}));
  const int sharedBlocks = static_cast<int>(stringAt0.size() + boxAt0.size() + groups["4s;"].size() +
                                            groups["8s;"].size() + measureBoxAt0.size());
  // The five groups hold 26, 13, 4, 3 and 1 blocks. The other 160 of the 207 owning blocks have
  // several steps, another kind of field or offset, or a box whose value owns something.
  EXPECT_EQ(sharedBlocks, 47);
  EXPECT_EQ(owning - sharedBlocks, 160);
  // Select boxes that block attributes use directly, with their value bytes.
  std::map<std::string, int> used;
  for (int e = 0; e < kUserDefinedEntity; ++e) {
    for (const ReferenceAttribute* a : AttributesOf(e)) {
      // Many attributes share a select, so the map keeps one entry for each. Selects that no
      // attribute uses directly stay out, unlike in boxWidth.
      if (a->kind == 'T') used[ReferenceSelects[a->select].name] = ReferenceSelects[a->select].valueBytes;
    }
  }
  // Must come before the widths are looked up: indexing the map with a name that is not in it
  // would add an entry and change the size.
  EXPECT_EQ(used.size(), 30u);
  const std::pair<const char*, int> widths[] = {
      {"IfcActorSelect", 4}, {"IfcUnit", 4}, {"IfcConditionCriterionSelect", 4},
      {"IfcMetricValueSelect", 4}, {"IfcAppliedValueSelect", 8}, {"IfcSizeSelect", 8},
      {"IfcSpecularHighlightSelect", 8}, {"IfcDerivedMeasureValue", 8}, {"IfcMeasureValue", 16},
      {"IfcValue", 16}};
  for (const auto& [name, width] : widths) EXPECT_EQ(used[name], width) << name;
  int four = 0;
  int eight = 0;
  for (const auto& [name, width] : used) {
    four += width == 4;
    eight += width == 8;
  }
  // With the two boxes of 16 bytes, IfcMeasureValue and IfcValue, these 22 and 6 make up the 30
  // selects in use.
  EXPECT_EQ(four, 22);
  EXPECT_EQ(eight, 6);
}

// Follows each entity's supertype chain and counts the blocks in it that have something to
// release. An entity may own nothing in its own block and still need release because of its
// supertypes.
TEST(ReferenceModel, ReleaseChains) {
  std::map<int, int> lengths;
  int withoutDestructor = 0;
  int most = 0;
  for (int e = 0; e < kUserDefinedEntity; ++e) {
    int chain[16];
    const int n = test::ChainOf(e, chain);
    ++lengths[n];
    int running = 0;
    // An empty text of steps stands for a block without a destructor, so this counts the
    // destructors that run for one simple instance.
    for (int i = 0; i < n; ++i) running += !DestructorSteps(chain[i]).empty();
    withoutDestructor += running == 0;
    most = std::max(most, running);
  }
  // The counts add up to 623, one chain for each entity.
  EXPECT_EQ(lengths, (std::map<int, int>{{1, 104}, {2, 78}, {3, 83}, {4, 137}, {5, 67},
                                         {6, 41}, {7, 36}, {8, 27}, {9, 50}}));
  // Far fewer than the 416 blocks that own nothing themselves, since most of those entities
  // inherit an owning block.
  EXPECT_EQ(withoutDestructor, 98);
  EXPECT_EQ(most, 4);
  struct Row {
    const char* name;
    std::vector<const char*> released;
  };
  // The names stand in chain order, root first. IFCWORKPLAN releases the same three blocks as its
  // supertype IFCWORKCONTROL because its own block owns nothing, and IFCAIRTERMINALBOXTYPE reaches
  // the maximum of four.
  const Row rows[] = {
      {"IFCCALENDARDATE", {}},
      {"IFCROOT", {"IFCROOT"}},
      {"IFCQUANTITYCOUNT", {"IFCPHYSICALQUANTITY"}},
      {"IFCWORKCONTROL", {"IFCROOT", "IFCOBJECT", "IFCWORKCONTROL"}},
      {"IFCWORKPLAN", {"IFCROOT", "IFCOBJECT", "IFCWORKCONTROL"}},
      {"IFCAIRTERMINALBOXTYPE", {"IFCROOT", "IFCTYPEOBJECT", "IFCTYPEPRODUCT", "IFCELEMENTTYPE"}},
      {"IFCAXIS2PLACEMENT3D", {}},
  };
  for (const Row& row : rows) {
    int chain[16];
    const int n = test::ChainOf(IndexOf(row.name), chain);
    std::vector<std::string> released;
    for (int i = 0; i < n; ++i) {
      if (!DestructorSteps(chain[i]).empty()) released.push_back(EntityDescriptors[chain[i]].name);
    }
    // The expected C strings are turned into std::string first, so that text is compared and not
    // addresses. Order counts here, unlike in the comparisons of sets above.
    EXPECT_EQ(released, std::vector<std::string>(row.released.begin(), row.released.end())) << row.name;
  }
}

}  // namespace
}  // namespace ifc
