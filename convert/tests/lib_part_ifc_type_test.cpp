// The IFC kind of an object's library part on export: subtype first, then
// the kind name of the part's section as stored, its root-type parameter
// exactly, and last its file name upper-cased; only objects have a kind.
#include <gtest/gtest.h>

#include <string>

#include "convert/objects/lib_part_ifc_type.h"
#include "shapes/tests/lib_part_fixture.h"

namespace convert {
namespace {

// These two pairs are literals, so their cases don't depend on GetLibPartTypeGuid, from which the
// other pairs here come.
constexpr const char* kWindowPair = "{A714DB74-67E4-4889-9796-26A6BDFC069B}-{8B33CACF-3367-407F-9692-CE551389E7E5}";
constexpr const char* kRampPair = "{972791D9-92A6-4ABA-84E9-29E2CBC205A7}-{C4DA56F9-4A21-41E7-9A80-F74E4F27A83A}";

struct KindCase {
  const char* label;
  int32_t kind;
  std::string section;   // empty: the part has none
  std::string rootType;  // empty: no root-type parameter
  std::string fileName;
  std::string parent;    // the GUID pair the part descends from
  int32_t elementType;
};

// The default file name matches no kind, so a row that leaves it out tests its other sources
// alone. A null parent becomes an empty string, because building a std::string from a null pointer
// is undefined.
KindCase K(const char* label, int32_t kind, const std::string& section, const std::string& rootType,
           const std::string& fileName = "Plain part", const char* parent = "",
           int32_t elementType = ElemType_Object) {
  return {label, kind, section, rootType, fileName, parent ? parent : "", elementType};
}

class LibPartIfcTypeTest : public LibPartTest {
 protected:
  // Entry 0 loaded from a new element placed from a new part of the case.
  void Place(const KindCase& c, const std::string& grandParent = {}) {
    // The count goes up before use, so the first part's last group is 100000000001. Counting from
    // 100000000000 gives that group its twelve digits without padding and keeps the parts of one
    // test distinct.
    const std::string own = "{00000000-0000-0000-0000-" + std::to_string(100000000000 + ++parts_) + "}-{0}";
    std::string parent = c.parent;
    // With a grandparent, the case's own parent is replaced by a part in between. The pair looked
    // for is then two steps up and can be found only by following the ancestors.
    if (!grandParent.empty()) {
      parent = "{11111111-0000-0000-0000-000000000000}-{" + std::to_string(parts_) + "}";
      h.project().addLibPart(planora::MakeLibPart(4, "Between " + std::to_string(parts_), parent, grandParent));
    }
    planora::LibPart part =
        planora::MakeLibPart(c.elementType == ElemType_Lamp ? 5 : 4, c.fileName, own, parent);
    // An empty string leaves the section out altogether instead of storing one of zero length. The
    // bytes go in without a terminating zero.
    if (!c.section.empty())
      part.sections[{PlFourCC("IFCS"), -1}] = std::vector<uint8_t>(c.section.begin(), c.section.end());
    planora::AddParam(part.params, planora::MakeParam("A", 1, 1.0));
    // Parameter A is there in any case, so a part without a root type still has a parameter list,
    // only without this name in it.
    if (!c.rootType.empty()) planora::AddParam(part.params, planora::MakeParam("Ifc2xRootType", 12, 0, c.rootType));
    h.project().addLibPart(part);
    planora::ElementBytes element = Defaults(c.elementType);
    // The element gets its part through last(), so this has to follow the addLibPart of the case's
    // own part; the one in between went in earlier.
    PutField<int32_t>(element.data(), 208, h.project().last());
    planora::StoredMemo memo;
    memo.hasParams = true;
    memo.params = part.params;
    // Place runs over entry 0 again and again, so the memo of the case before is released before
    // Load fills the entry anew.
    ElemRec_FreeMemo(records, 0);
    Load(c.elementType, Add(element, memo));
    ASSERT_TRUE(ElemRec_LoadMemo(records, 0));
  }
  int32_t parts_ = 0;
};

TEST_F(LibPartIfcTypeTest, EachSourceInItsOrder) {
  const std::string longRailing = "IFCRAILING" + std::string(240, 'x');
  // Where a row's sources disagree, the expected kind shows which one wins: the window pair beats
  // IFCBEAM_STANDARD in both section and file name. Sections match by their beginning, so
  // IFCRAMPWAY is a ramp, and the flight names have to be tried before the shorter names they
  // begin with. IFCPROXY_ARBITRARY in the section doesn't end the search.
  const KindCase cases[] = {
      K("flight before ramp in the section", kLibKindRampFlight, "IFCRAMPFLIGHT and more", ""),
      K("ramp with anything after", kLibKindRamp, "IFCRAMPWAY", ""),
      K("stair flight", kLibKindStairFlight, "IFCSTAIRFLIGHT", ""),
      K("stair with anything after", kLibKindStair, "IFCSTAIR_2", ""),
      K("a section longer than the read", kLibKindRailing, longRailing, ""),
      K("lower case section matches nothing", kLibKindNone, "ifcrampflight", "", "Plain part"),
      K("the same as file name matches", kLibKindRampFlight, "ifcrampflight", "", "ifcrampflight part"),
      K("window subtype before its section", kLibKindWindow, "IFCBEAM_STANDARD", "", "IFCBEAM_STANDARD", kWindowPair),
      K("door pair", kLibKindDoor, "IFCBEAM_STANDARD", "", "Plain part",
       GetLibPartTypeGuid("IFCDOOR_ARBITRARY")),
      K("ramp pair", kLibKindRamp, "", "", "Plain part", kRampPair),
      K("flow pairs before distribution pairs", kLibKindFlowTerminal, "", "", "Plain part",
       GetLibPartTypeGuid("FLOWTERMINAL")),
      K("distribution flow pair", kLibKindDistributionFlowElement, "", "", "Plain part",
       GetLibPartTypeGuid("DISTRIBUTIONFLOWELEMENT")),
      K("proxy section goes on to the root type", kLibKindStair, "IFCPROXY_ARBITRARY", "IfcStair"),
      K("proxy section goes on to the file name", kLibKindBeamArbitrary, "IFCPROXY_ARBITRARY", "",
       "IFCBEAM_ARBITRARY 3"),
      K("short distribution name in the section", kLibKindDistributionElement, "IFCDISTRIBUTIONELEMENT", ""),
      K("full distribution name only as file name", kLibKindNone, "", "", "IFCDISTRIBUTIONELEM_X"),
      K("distribution file name", kLibKindDistributionElement, "", "", "IfcDistributionElement_1"),
      K("wall only from the section", kLibKindWall, "IFCWALL_ARBITRARY", ""),
      K("wall file name", kLibKindNone, "", "", "IFCWALL_ARBITRARY"),
      K("grid only from the section", kLibKindDesignGrid, "IFCDESIGNGRID", ""),
      K("grid file name", kLibKindNone, "", "", "IFCDESIGNGRID"),
      K("root type exact", kLibKindRampFlight, "", "IfcRampFlight"),
      K("root type in other case", kLibKindNone, "", "ifcstair"),
      K("root type with a trailing blank", kLibKindNone, "", "IfcStair "),
      K("roof slab root type", kLibKindRoofSlab, "", "IfcSlab_Roof"),
      K("nothing known", kLibKindNone, "", ""),
      K("a lamp has no kind", kLibKindNone, "IFCBEAM_STANDARD", "IfcBeam", "IFCBEAM_STANDARD", "", ElemType_Lamp),
  };
  for (const KindCase& c : cases) {
    Place(c);
    EXPECT_EQ(GetLibPartIfcType(records, 0), c.kind) << c.label;
  }
}

TEST_F(LibPartIfcTypeTest, SubtypesAreAskedOfTheHostThroughAncestors) {
  // The section says railing, yet the stair pair two steps up has to win. Place doesn't read the
  // kind passed here; the expected one stands in the next line.
  Place(K("grand child of the stair pair", kLibKindNone, "IFCRAILING", ""), GetLibPartTypeGuid("IFCSTAIR"));
  EXPECT_EQ(GetLibPartIfcType(records, 0), kLibKindStair);
  EXPECT_EQ(GetLibPartKindBySubtype(""), kLibKindNone);
  EXPECT_EQ(GetLibPartKindBySubtype(nullptr), kLibKindNone);
  EXPECT_EQ(GetLibPartKindBySubtype(GetLibPartTypeGuid("IFCCURTAINWALL")), kLibKindCurtainWall)
      << "a pair is its own subtype";
}

TEST_F(LibPartIfcTypeTest, ReadingChangesNeitherElementNorPart) {
  Place(K("", kLibKindStair, "IFCSTAIR", "IfcStair"));
  // Both are copies taken before the call. The section and the parameters are texts the search
  // compares, so upper-casing or cutting one of them in place would show up below.
  const planora::ElementBytes before = element(ElemType_Object, 1).bytes;
  const planora::LibPart part = *Part();
  EXPECT_EQ(GetLibPartIfcType(records, 0), kLibKindStair);
  EXPECT_EQ(element(ElemType_Object, 1).bytes, before);
  EXPECT_EQ(Part()->sections, part.sections);
  EXPECT_EQ(Part()->params, part.params);
}

}  // namespace
}  // namespace convert
