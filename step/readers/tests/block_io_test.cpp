// The steps every entity reader takes and the block readers under them:
// refused abstract keywords, the conformance-class warning, surplus and
// missing parameters, duplicate numbers, wrong parameter kinds, unset values,
// attributes redeclared as derived, and the heap bytes of what was read.
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "step/readers/tests/reader_test_support.h"

namespace ifc::test {
namespace {

// The quotes belong to the Part 21 text, so the value itself has 22 characters; the heap test at
// the end of the instance tests counts 22 + 2 = 24 bytes for it.
constexpr const char* kGuid = "'0123456789012345678901'";

// The keyword is spelled as in a record, because the test pastes it both into the DATA text and
// into the expected message.
struct AbstractCase {
  const char* keyword;
};

class AbstractKeyword : public testing::TestWithParam<AbstractCase> {};

// Two records of the abstract type, one with a parameter and one with none, show that the refusal
// does not depend on the parameters. The placement refers to the first of them, so that the effect
// on a reference is seen as well.
TEST_P(AbstractKeyword, IsRefusedOnEveryRecordAndLeavesItsNumberUndefined) {
  const std::string keyword = GetParam().keyword;
  Read r("#7=" + keyword + "($);\n#8=" + keyword + "();\n" + Record(9, "IFCLOCALPLACEMENT", {{1, "#7"}}));
  const std::string text =
      "Entity <" + keyword + "> is an abstract supertype that may not be instantiated without any of its subtypes!";
  // One 20019 for each refused record, then 20013 for the placement's reference to #7, a number
  // that no instance defines.
  EXPECT_EQ(r.Codes(), (std::vector<int32_t>{20019, 20019, 20013}));
  // Stops the test here if a message is missing, since the next lines index the texts.
  ASSERT_EQ(r.Texts().size(), 3u);
  EXPECT_EQ(r.Texts()[0], "Reading instance #7: " + text);
  EXPECT_EQ(r.Texts()[1], "Reading instance #8: " + text);
  EXPECT_EQ(r.file.Count(), 1) << "only the placement is an instance";
  EXPECT_EQ(r.Numbered(7), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Readers, AbstractKeyword,
                         testing::Values(AbstractCase{"IFCCONIC"}, AbstractCase{"IFCCONTROL"},
                                         AbstractCase{"IFCCURVE"}, AbstractCase{"IFCDISTRIBUTIONELEMENTTYPE"},
                                         AbstractCase{"IFCELEMENT"}, AbstractCase{"IFCBOUNDEDCURVE"},
                                         AbstractCase{"IFCOBJECT"}, AbstractCase{"IFCRELASSIGNS"},
                                         AbstractCase{"IFCREPRESENTATIONITEM"}, AbstractCase{"IFCROOT"}));

// The level is the implementation level the record is read under, and the same record may be
// warned about under one level and pass under another.
struct LevelCase {
  const char* level;
  const char* record;
  bool warned;
};

class ConformanceClass : public testing::TestWithParam<LevelCase> {};

// The warned cases must produce 10003 and nothing else. The other cases are looser: they rule out
// 10003 but let other messages pass, so a record there need not be valid in every respect.
TEST_P(ConformanceClass, WarnsOfInstancesOfSeveralEntitiesInLevel22Only) {
  Read r(GetParam().record, GetParam().level);
  EXPECT_EQ(r.file.Count(), 1);
  const std::vector<int32_t> codes = r.Codes();
  if (!GetParam().warned) {
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 10003), 0);
    return;
  }
  EXPECT_EQ(r.Codes(), (std::vector<int32_t>{10003}));
  EXPECT_EQ(r.Texts()[0],
            "Instance #12: An instance consisting of more than one entity has to be exchanged using external "
            "mapping in a file of conformance class 2!");
}

// Direction and edge are built from a chain of several entities and draw the warning under "2;2",
// while grid axis and relaxation consist of a single entity and do not. The last two rows repeat
// the direction under other levels, which shows that the level decides as much as the entity does.
INSTANTIATE_TEST_SUITE_P(
    Readers, ConformanceClass,
    testing::Values(LevelCase{"2;2", "#12=IFCDIRECTION((1.,0.,0.));", true},
                    LevelCase{"2;2", "#12=IFCEDGE($,$);", true},
                    LevelCase{"2;2", "#12=IFCGRIDAXIS('a',$,.T.);", false},
                    LevelCase{"2;2", "#12=IFCRELAXATION(1.,2.);", false},
                    LevelCase{"2;1", "#12=IFCDIRECTION((1.,0.,0.));", false},
                    LevelCase{"3;1", "#12=IFCDIRECTION((1.,0.,0.));", false}));

TEST(EntityReader, TheLayoutOfAnEntityIsCheckedOnceAndSharedByItsInstances) {
  // Starting without layouts makes sure that the one found below was built for these two records
  // and is not left over from an earlier test in the same process.
  ForgetAllLayouts();
  Read r("#1=IFCIMAGETEXTURE(.T.,.T.,.BUMP.,$,'a');\n#2=IFCIMAGETEXTURE(.T.,.T.,.BUMP.,$,'b');");
  const auto all = InstancesInOrder(r.file);
  ASSERT_EQ(all.size(), 2u);
  // Compares the pointers, not the contents: the second instance has to reuse the very layout made
  // for the first, and the table entry for the entity has to be that same object.
  EXPECT_EQ(all[0]->Layout(), all[1]->Layout());
  EXPECT_EQ(EntityLayouts[kIfcImageTexture], all[0]->Layout());
  const IfcLayout& layout = *all[0]->Layout();
  // The two blocks are those of the surface texture and of the image texture itself. The root's
  // block comes first in the body, hence its offset is the first one a block can have.
  EXPECT_EQ(layout.blockCount, 2);
  EXPECT_EQ(layout.key, 18062u);
  EXPECT_EQ(layout.leaf, kIfcImageTexture);
  EXPECT_EQ(layout.offsets[kIfcSurfaceTexture], kFirstBlockOffset);
}

// A simple record's reading passes over the blocks of such entities without
// calling anything for them.
TEST(EntityReader, AnEntityWithoutAttributesHasNothingToConstructOrRead) {
  int32_t empty = 0;
  for (int32_t e = 0; e < kUserDefinedEntity; ++e) {
    // A block size of zero is what marks an entity without attributes of its own; the tables
    // checked below must agree with it.
    if (EntityDescriptors[e].blockSize != 0) continue;
    ++empty;
    EXPECT_EQ(BlockConstructors[e], nullptr) << EntityDescriptors[e].name;
    EXPECT_EQ(BlockChecks[e].fieldCount, 0) << EntityDescriptors[e].name;
    EXPECT_EQ(InverseLinkTable[e].count, 0) << EntityDescriptors[e].name;
    // Both a null entry and the reader for empty blocks are accepted, since neither takes a
    // parameter from the record.
    const IfcBlockReader read = BlockReaders[static_cast<size_t>(e)];
    EXPECT_TRUE(read == nullptr || read == ReadStepEmptyBlock) << EntityDescriptors[e].name;
  }
  // Without at least one such entity the loop would pass without having checked anything.
  EXPECT_GT(empty, 0);
}

// The text is the whole message, including the position of the first surplus parameter and the way
// that parameter is printed.
struct SurplusCase {
  const char* data;
  const char* text;
};

class SurplusParameters : public testing::TestWithParam<SurplusCase> {};

TEST_P(SurplusParameters, AreWarnedOnceAtTheFirstAndTheInstanceIsKept) {
  Read r(GetParam().data);
  // One message even where several parameters are left over: the actor role takes three, so 'x' at
  // position 4 is reported and the 5 behind it is not. Codes() leaves out validation findings such
  // as 20050, which AllCodes() does contain, so an empty list in a record does not disturb the
  // comparison.
  EXPECT_EQ(r.Codes(), (std::vector<int32_t>{10008}));
  ASSERT_FALSE(r.Texts().empty());
  EXPECT_EQ(r.Texts()[0], GetParam().text);
  EXPECT_NE(r.Numbered(1), nullptr);
}

// The message prints the parameter again from what was parsed instead of copying the source:
// "(#2,$)" comes out as "(#2, $)" and "IFCLABEL('x')" as "IFCLABEL ('x')". The bounded surface
// takes no parameters, so its very first one is surplus.
INSTANTIATE_TEST_SUITE_P(
    Readers, SurplusParameters,
    testing::Values(
        SurplusCase{"#1=IFCACTORROLE($,'r',$,'x',5);",
                    "Instance #1, attribute 4: Expecting the end of the instance, but found <'x'>!"},
        SurplusCase{"#1=IFCBOUNDEDSURFACE(1);",
                    "Instance #1, attribute 1: Expecting the end of the instance, but found <1>!"},
        SurplusCase{"#1=IFCFACEOUTERBOUND(#2,.T.,(#2,$));\n#2=IFCPOLYLOOP(());",
                    "Instance #1, attribute 3: Expecting the end of the instance, but found <(#2, $)>!"},
        SurplusCase{"#1=IFCTABLE('t',(),IFCLABEL('x'));",
                    "Instance #1, attribute 3: Expecting the end of the instance, but found <IFCLABEL ('x')>!"}));

// One number is listed per expected message, in the order of the blocks from the root down, and
// the same number may repeat.
struct ShortCase {
  const char* data;
  std::vector<int32_t> attributes;  // of each 20028
};

class ShortRecord : public testing::TestWithParam<ShortCase> {};

// The position does not advance past the end of the record, so blocks that find nothing left
// report the same attribute. With four parameters the action request has its root block filled;
// the block holding attribute 5 and the one holding attribute 6 both report 5.
TEST_P(ShortRecord, ReportsEachBlockWithAttributesAtTheFirstMissingOne) {
  Read r(GetParam().data);
  std::vector<std::string> expected;
  for (int32_t a : GetParam().attributes) {
    expected.push_back("Instance #1, attribute " + std::to_string(a) + ": Missing attribute!");
  }
  EXPECT_EQ(r.Texts(), expected);
  IfcInstance* instance = r.Numbered(1);
  ASSERT_NE(instance, nullptr) << "a short record is still an instance";
}

// The number of entries is the number of blocks still short of a parameter, not of missing
// attributes: an empty wall record lacks eight attributes but gives four messages, one for each
// block with attributes. The person has a single block, hence a single message for its six missing
// attributes.
INSTANTIATE_TEST_SUITE_P(Readers, ShortRecord,
                         testing::Values(ShortCase{"#1=IFCACTIONREQUEST('g',$,$,$);", {5, 5}},
                                         ShortCase{"#1=IFCPERSON('a','b');", {3}},
                                         ShortCase{"#1=IFCINVENTORY();", {1, 1, 1}},
                                         ShortCase{"#1=IFCIMAGETEXTURE(.T.,.F.);", {3, 3}},
                                         ShortCase{"#1=IFCWALL();", {1, 1, 1, 1}}));

// The record ends inside the first of two blocks. The rest of that block and the whole second
// block must keep the values they were constructed with.
TEST(ShortRecord, KeepsWhatWasReadAndLeavesTheRestUnset) {
  Read r("#1=IFCIMAGETEXTURE(.T.,.F.);");
  IfcInstance& i = *r.Numbered(1);
  EXPECT_EQ(FieldOf<IfcBool>(i, kIfcSurfaceTexture, "RepeatS").Value(), IfcBool::kTrue);
  EXPECT_EQ(FieldOf<IfcBool>(i, kIfcSurfaceTexture, "RepeatT").Value(), IfcBool::kFalse);
  EXPECT_EQ(FieldOf<IfcInstance*>(i, kIfcSurfaceTexture, "TextureTransform"), nullptr);
  EXPECT_FALSE(FieldOf<IfcString>(i, kIfcImageTexture, "UrlReference").IsSet());
  // Equality with the layout's size means that the instance owns nothing on the heap: no buffer
  // was made for the string that was not read.
  EXPECT_EQ(MemorySizeOf(i), static_cast<uint64_t>(i.Layout()->dataSize));
}

// The count covers the whole chain and includes positions a subtype derives, because these still
// take a place in the record. The SI unit therefore has 4, although its first is written "*".
struct CountCase {
  const char* keyword;
  int32_t parameters;
};

class ParameterCounts : public testing::TestWithParam<CountCase> {};

// A record of exactly its chain's parameters reads without a word; one more
// is surplus at the next position; one less is missing at the last.
TEST_P(ParameterCounts, AreTheExplicitAttributesOfTheChain) {
  const std::string keyword = GetParam().keyword;
  const int32_t n = GetParam().parameters;
  // Builds the parameter list from unset values: 3 gives "$,$,$" and 0 gives an empty string, so
  // that the record reads "#1=KEYWORD();".
  auto dollars = [](int32_t count) {
    std::string p;
    for (int32_t i = 0; i < count; ++i) p += i ? ",$" : "$";
    return p;
  };
  // The texts of the count messages (the derived position of a unit, say,
  // draws its own warning for "$").
  auto counted = [](const Read& r) {
    // Relies on Codes() and Texts() running in step, so that the text at an index belongs to the
    // code at the same index.
    std::vector<std::string> texts;
    const std::vector<int32_t> codes = r.Codes();
    for (size_t i = 0; i < codes.size(); ++i) {
      if (codes[i] == 10008 || codes[i] == 20028) texts.push_back(r.Texts()[i]);
    }
    return texts;
  };
  // For the wall, with 8 parameters, the three reads take 8, 9 and 7 values: the first gives no
  // count message, the second a surplus at attribute 9, the third a missing attribute 8.
  EXPECT_TRUE(counted(Read("#1=" + keyword + "(" + dollars(n) + ");")).empty());
  const auto more = counted(Read("#1=" + keyword + "(" + dollars(n + 1) + ");"));
  ASSERT_EQ(more.size(), 1u);
  EXPECT_EQ(more[0], "Instance #1, attribute " + std::to_string(n + 1) +
                         ": Expecting the end of the instance, but found <$>!");
  // An entity without parameters, such as the bounded surface, cannot have one fewer; n - 1 would
  // be -1.
  if (n == 0) return;
  const auto fewer = counted(Read("#1=" + keyword + "(" + dollars(n - 1) + ");"));
  ASSERT_FALSE(fewer.empty());
  EXPECT_EQ(fewer[0], "Instance #1, attribute " + std::to_string(n) + ": Missing attribute!");
}

// The rows mix long chains with short ones. The standard-case wall has the same count as the wall,
// since an entity that adds no attributes must not move the positions.
INSTANTIATE_TEST_SUITE_P(
    Readers, ParameterCounts,
    testing::Values(CountCase{"IFCRELASSIGNSTOPROJECTORDER", 7}, CountCase{"IFCWALL", 8},
                    CountCase{"IFCWALLSTANDARDCASE", 8}, CountCase{"IFCWINDOW", 10}, CountCase{"IFCSITE", 14},
                    CountCase{"IFCTABLE", 2}, CountCase{"IFCCONDITION", 5}, CountCase{"IFCASSET", 14},
                    CountCase{"IFCDOCUMENTINFORMATION", 17}, CountCase{"IFCBOUNDEDSURFACE", 0},
                    CountCase{"IFCINVENTORY", 11}, CountCase{"IFCIMAGETEXTURE", 5}, CountCase{"IFCSIUNIT", 4},
                    CountCase{"IFCFACEOUTERBOUND", 2}, CountCase{"IFCDIRECTION", 1},
                    CountCase{"IFCACTIONREQUEST", 6}, CountCase{"IFCPERSON", 8}));

// Both records stay in the file, which is why three instances are counted; the number alone is
// redirected to the later one.
TEST(DuplicateNumber, IsAnErrorAndLaterReferencesFindTheLastRecord) {
  Read r("#1=IFCDIRECTION((1.,0.));\n#1=IFCDIRECTION((0.,1.));\n#2=IFCVECTOR(#1,2.);");
  EXPECT_EQ(r.Codes(), (std::vector<int32_t>{20014}));
  EXPECT_EQ(r.Texts()[0],
            "Instance #1 exists more than once - all following references will point to the last instance found!");
  EXPECT_EQ(r.file.Count(), 3);
  IfcInstance* direction = FieldOf<IfcInstance*>(*r.Numbered(2), kIfcVector, "Orientation");
  ASSERT_NE(direction, nullptr);
  const auto& ratios = FieldOf<IfcList<IfcReal>>(*direction, kIfcDirection, "DirectionRatios");
  // Elements are counted from 0, so this is the second ratio: 1. in the later record (0.,1.) and
  // 0. in the earlier (1.,0.). The value tells which record the vector found.
  EXPECT_EQ(ElementAt(ratios, 1).Value(), 1.0);
}

// The vector is read before its direction exists, so the pointer stored in it has to end up as the
// instance that the later record creates, without a message about the order.
TEST(ForwardReference, BecomesTheInstanceItsRecordDefines) {
  Read r("#2=IFCVECTOR(#1,2.);\n#1=IFCDIRECTION((0.,1.));");
  EXPECT_TRUE(r.Codes().empty());
  EXPECT_EQ(FieldOf<IfcInstance*>(*r.Numbered(2), kIfcVector, "Orientation"), r.Numbered(1));
}

// The name becomes the suffix of the test's name, so it must be unique and made of letters, digits
// or underscores. The data is a std::string because some rows are put together by Record().
struct KindCase {
  const char* name;
  std::string data;
  int32_t code;
  const char* text;
};

class WrongKind : public testing::TestWithParam<KindCase> {};

// The typed reader reports the parameter, and the block reader goes on with
// the next attribute.
TEST_P(WrongKind, IsReportedByItsAttributesReader) {
  Read r(GetParam().data);
  // Exactly one message is allowed, which also shows that the attributes after the wrong one are
  // still matched to their own parameters.
  ASSERT_EQ(r.Codes(), (std::vector<int32_t>{GetParam().code}));
  EXPECT_EQ(r.Texts()[0], GetParam().text);
  EXPECT_NE(r.Numbered(1), nullptr);
}

// Pairs such as Boolean and BooleanName separate a parameter of the wrong kind from one of the
// right kind with an unknown name, and each has its own code. Selects differ by what they admit:
// entities alone give 20004 like a plain reference, entities and values 20005, values alone 20012.
// The omitted reference is an error here because a plain edge derives nothing; an oriented edge
// takes "*" at the same position.
INSTANTIATE_TEST_SUITE_P(
    Readers, WrongKind,
    testing::Values(
        KindCase{"String", "#1=IFCACTORROLE($,5,$);", 20011,
                 "Instance #1, attribute 2: Expecting a string value, but found <5>!"},
        KindCase{"Integer", "#1=IFCDIMENSIONALEXPONENTS('a',0,0,0,0,0,0);", 20006,
                 "Instance #1, attribute 1: Expecting an integer value, but found <'a'>!"},
        KindCase{"IntegerFromReal", "#1=IFCDIMENSIONALEXPONENTS(1.5,0,0,0,0,0,0);", 10002,
                 "Instance #1, attribute 1: Found a real value instead of an integer constant; the fractional part "
                 "will be ignored!"},
        KindCase{"Real", "#1=IFCVECTOR(#2,'x');\n#2=IFCDIRECTION((1.,0.));", 20010,
                 "Instance #1, attribute 2: Expecting a real value, but found <'x'>!"},
        KindCase{"RealFromInteger", "#1=IFCVECTOR(#2,2);\n#2=IFCDIRECTION((1.,0.));", 2,
                 "Instance #1, attribute 2: Missing decimal point in real number without fractional part!"},
        KindCase{"Number", "#1=IFCQUANTITYCOUNT('n',$,$,'x');", 20009,
                 "Instance #1, attribute 4: Expecting a number, but found <'x'>!"},
        KindCase{"NumberFromInteger", "#1=IFCQUANTITYCOUNT('n',$,$,3);", 3,
                 "Instance #1, attribute 4: Missing decimal point; number values shall be exchanged as real "
                 "values always (even if they have no fractional part)!"},
        KindCase{"Boolean", "#1=IFCFACEOUTERBOUND(#2,'x');\n#2=IFCPOLYLOOP(());", 20002,
                 "Instance #1, attribute 2: Expecting a boolean value (.T. or .F.), but found <'x'>!"},
        KindCase{"BooleanName", "#1=IFCFACEOUTERBOUND(#2,.U.);\n#2=IFCPOLYLOOP(());", 20024,
                 "Instance #1, attribute 2: Expecting a boolean value (.T. or .F.), but found <.U.>!"},
        KindCase{"Logical", "#1=IFCCOMPOSITECURVE((),'x');", 20008,
                 "Instance #1, attribute 2: Expecting a logical value (.T., .F. or .U.), but found <'x'>!"},
        KindCase{"LogicalName", "#1=IFCCOMPOSITECURVE((),.X.);", 20025,
                 "Instance #1, attribute 2: Expecting a logical value (.T., .F. or .U.), but found <.X.>!"},
        KindCase{"Reference", "#1=IFCFACEOUTERBOUND('x',.T.);", 20004,
                 "Instance #1, attribute 1: Expecting an instance reference, but found <'x'>!"},
        KindCase{"OmittedReference", "#1=IFCEDGE(*,$);", 20004,
                 "Instance #1, attribute 1: Expecting an instance reference, but found <*>!"},
        KindCase{"EntitySelect", Record(1, "IFCACTOR", {{6, "'x'"}}), 20004,
                 "Instance #1, attribute 6: Expecting an instance reference, but found <'x'>!"},
        KindCase{"SelectWithEntities", Record(1, "IFCCONDITIONCRITERION", {{6, "5"}}), 20005,
                 "Instance #1, attribute 6: Expecting an instance reference or a typed parameter, but found <5>!"},
        KindCase{"ValueSelect", "#1=IFCPROPERTYSINGLEVALUE('n',$,5,$);", 20012,
                 "Instance #1, attribute 3: Expecting a typed parameter, but found <5>!"},
        KindCase{"Enumeration", "#1=IFCMATERIALLAYERSETUSAGE($,.AXIS2.,5,0.);", 20003,
                 "Instance #1, attribute 3: Expecting an enumeration value, but found <5>!"},
        KindCase{"EnumerationName", "#1=IFCMATERIALLAYERSETUSAGE($,.AXIS2.,.UP.,0.);", 20023,
                 "Instance #1, attribute 3: Expecting one of the values <POSITIVE, NEGATIVE>, but found <.UP.>!"},
        KindCase{"Aggregate", "#1=IFCDIRECTION(5.);", 20007,
                 "Instance #1, attribute 1: Expecting a list, but found <5>!"}),
    [](const testing::TestParamInfo<KindCase>& c) { return std::string(c.param.name); });

// The wrong parameter is still consumed: were it not, the description would be offered the 5 and
// not 'd'.
TEST(WrongKind, LeavesTheFieldUnsetAndTheNextAttributeIsRead) {
  Read r("#1=IFCACTORROLE($,5,'d');");
  IfcInstance& i = *r.Numbered(1);
  EXPECT_FALSE(FieldOf<IfcString>(i, kIfcActorRole, "UserDefinedRole").IsSet());
  EXPECT_EQ(FieldOf<IfcString>(i, kIfcActorRole, "Description").View(), "d");
}

// IFCWALL(1) has the form of a typed parameter, but its keyword is not one the select takes, which
// gives 20027. The "!" marks a user-defined keyword and gives 20026, even though the name behind
// it would be accepted without the mark.
TEST(TypedParameters, OfOtherSelectsAndUserDefinedKeywordsAreRefused) {
  Read other("#1=IFCPROPERTYSINGLEVALUE('n',$,IFCWALL(1),$);");
  ASSERT_EQ(other.Codes(), (std::vector<int32_t>{20027}));
  Read user("#1=IFCPROPERTYSINGLEVALUE('n',$,!IFCLABEL('x'),$);");
  ASSERT_EQ(user.Codes(), (std::vector<int32_t>{20026}));
  // In both cases the select stays null, so no box is left behind for a value that was refused.
  for (const Read* r : {&other, &user}) {
    EXPECT_EQ(FieldOf<IfcSelectBox*>(*r->Numbered(1), kIfcPropertySingleValue, "NominalValue"), nullptr);
  }
}

// Every field of every block of the instance holds the unset value of its
// kind.
void ExpectUnset(IfcInstance& instance) {
  // Goes through all entity indexes and skips those the instance does not have, so the check needs
  // no knowledge of the chain and covers inherited blocks too.
  for (int32_t e = 0; e < kUserDefinedEntity; ++e) {
    if (!instance.HasEntity(e)) continue;
    const IfcBlockChecks& checks = BlockChecks[e];
    const char* block = static_cast<const char*>(BlockAddress(instance, e));
    for (int32_t i = 0; i < checks.fieldCount; ++i) {
      const IfcBlockField& f = checks.fields[i];
      const char* at = block + f.offset;
      SCOPED_TRACE(f.name);
      // The kind in the field table decides which type the bytes at the offset are taken for, so
      // the two must agree. There is no default: a kind added to the table needs its own case
      // here, or its fields pass unchecked.
      switch (f.kind) {
        case kFieldInteger: EXPECT_FALSE(reinterpret_cast<const IfcInt*>(at)->IsSet()); break;
        case kFieldReal: EXPECT_FALSE(reinterpret_cast<const IfcReal*>(at)->IsSet()); break;
        case kFieldNumber: EXPECT_FALSE(reinterpret_cast<const IfcNumber*>(at)->IsSet()); break;
        case kFieldBoolean: EXPECT_EQ(reinterpret_cast<const IfcBool*>(at)->Value(), IfcBool::kUnset); break;
        case kFieldLogical: EXPECT_EQ(reinterpret_cast<const IfcLogic*>(at)->Value(), IfcLogic::kUnset); break;
        case kFieldString:
        case kFieldBinary: EXPECT_FALSE(reinterpret_cast<const IfcSharedText*>(at)->IsSet()); break;
        // Zero is the unset enumeration, as null is the unset reference.
        case kFieldEnumeration: EXPECT_EQ(*reinterpret_cast<const int32_t*>(at), 0); break;
        case kFieldReference: EXPECT_EQ(*reinterpret_cast<IfcInstance* const*>(at), nullptr); break;
        case kFieldSelect: EXPECT_EQ(*reinterpret_cast<IfcSelectBox* const*>(at), nullptr); break;
        // Unset is not the same as empty: a list read from "()" is set and owns a head, as the
        // heap test shows, while one read from "$" must own nothing.
        case kFieldAggregate: EXPECT_FALSE(reinterpret_cast<const IfcAnyAggr*>(at)->IsSet()); break;
      }
    }
  }
}

class UnsetEverywhere : public testing::TestWithParam<const char*> {};

TEST_P(UnsetEverywhere, LeavesEveryFieldUnsetWithoutHeapBytes) {
  // Record() gets no replacements here, so the record must read without a message as it stands. An
  // entity with a derived attribute, such as the SI unit, does not fit in this list: "$" at its
  // derived position draws a warning.
  Read r(Record(1, GetParam()));
  EXPECT_TRUE(r.Codes().empty());
  IfcInstance* i = r.Numbered(1);
  ASSERT_NE(i, nullptr);
  ExpectUnset(*i);
  EXPECT_EQ(MemorySizeOf(*i), static_cast<uint64_t>(i->Layout()->dataSize));
}

// Between them every kind of attribute: strings, references, NUMBER, lists,
// LOGICAL, BOOLEAN, INTEGER, REAL, entity and value selects, enumerations,
// defined aggregate types.
INSTANTIATE_TEST_SUITE_P(Readers, UnsetEverywhere,
                         testing::Values("IFCQUANTITYCOUNT", "IFCCOMPOSITECURVE", "IFCFACEOUTERBOUND",
                                         "IFCDIMENSIONALEXPONENTS", "IFCCIRCLE", "IFCACTORROLE",
                                         "IFCPROPERTYSINGLEVALUE", "IFCSITE", "IFCCONDITIONCRITERION",
                                         "IFCCURVESTYLE", "IFCTEXTSTYLE", "IFCDOCUMENTINFORMATION"));

// The texts are the complete list of expected messages in order; an empty list means that the
// record reads silently.
struct DerivedCase {
  const char* name;
  std::string data;
  std::vector<std::string> texts;
};

class DerivedAttributes : public testing::TestWithParam<DerivedCase> {};

TEST_P(DerivedAttributes, TakeAnOmittedParameterWhereTheSubtypeDerivesThem) {
  Read r(GetParam().data);
  EXPECT_EQ(r.Texts(), GetParam().texts);
}

// A "*" at a derived position is silent, and anything else there is reported, "$" included. In the
// last row the derived positions are 3 to 6: the 3 at attribute 3 and the "$" at attribute 5 are
// reported, and the "*" at 4 and 6 are not.
INSTANTIATE_TEST_SUITE_P(
    Readers, DerivedAttributes,
    testing::Values(
        DerivedCase{"OrientedEdge", "#1=IFCORIENTEDEDGE(*,*,#7,.T.);\n#7=IFCEDGE(#8,#8);\n#8=IFCVERTEX();", {}},
        DerivedCase{"OrientedEdgeWithValues",
                    "#1=IFCORIENTEDEDGE(#5,#6,#7,.T.);\n#7=IFCEDGE(#8,#8);\n#5=IFCVERTEX();\n#6=IFCVERTEX();\n"
                    "#8=IFCVERTEX();",
                    {"Instance #1, attribute 1: Expecting a <*> parameter for the attribute which is redeclared as "
                     "DERIVEd, but found <#5>!",
                     "Instance #1, attribute 2: Expecting a <*> parameter for the attribute which is redeclared as "
                     "DERIVEd, but found <#6>!"}},
        DerivedCase{"SIUnit", "#1=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);", {}},
        DerivedCase{"SIUnitUnset", "#1=IFCSIUNIT($,.LENGTHUNIT.,$,.METRE.);",
                    {"Instance #1, attribute 1: Expecting a <*> parameter for the attribute which is redeclared as "
                     "DERIVEd, but found <$>!"}},
        DerivedCase{"SubContext",
                    "#1=IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Body','Model',*,*,*,*,#2,$,.MODEL_VIEW.,$);\n"
                    "#2=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-5,#3,$);\n"
                    "#3=IFCAXIS2PLACEMENT3D(#4,$,$);\n#4=IFCCARTESIANPOINT((0.,0.,0.));",
                    {}},
        DerivedCase{"SubContextWithValue",
                    "#1=IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Body','Model',3,*,$,*,#2,$,.MODEL_VIEW.,$);\n"
                    "#2=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-5,#3,$);\n"
                    "#3=IFCAXIS2PLACEMENT3D(#4,$,$);\n#4=IFCCARTESIANPOINT((0.,0.,0.));",
                    {"Instance #1, attribute 3: Expecting a <*> parameter for the attribute which is redeclared as "
                     "DERIVEd, but found <3>!",
                     "Instance #1, attribute 5: Expecting a <*> parameter for the attribute which is redeclared as "
                     "DERIVEd, but found <$>!"}}),
    [](const testing::TestParamInfo<DerivedCase>& c) { return std::string(c.param.name); });

// The same block is read in two ways depending on the instance it belongs to. The oriented edge
// gives #5 for its start and the subcontext gives 3 for its dimension, yet both fields stay unset,
// while the plain edge and the plain context keep the same values.
TEST(DerivedAttributes, StayUnsetInTheSubtypeAndAreReadInTheSupertype) {
  Read r("#1=IFCORIENTEDEDGE(#5,*,#7,.T.);\n#7=IFCEDGE(#5,#6);\n#5=IFCVERTEX();\n#6=IFCVERTEX();\n"
         "#9=IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Body','Model',3,*,*,*,#2,$,.MODEL_VIEW.,$);\n"
         "#2=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-5,#3,$);\n"
         "#3=IFCAXIS2PLACEMENT3D(#4,$,$);\n#4=IFCCARTESIANPOINT((0.,0.,0.));");
  EXPECT_EQ(FieldOf<IfcInstance*>(*r.Numbered(1), kIfcEdge, "EdgeStart"), nullptr);
  // The attributes after the derived ones must still receive their own parameters, so a refused
  // value may not shift the positions.
  EXPECT_EQ(FieldOf<IfcInstance*>(*r.Numbered(1), kIfcOrientedEdge, "EdgeElement"), r.Numbered(7));
  EXPECT_EQ(FieldOf<IfcInstance*>(*r.Numbered(7), kIfcEdge, "EdgeStart"), r.Numbered(5));
  EXPECT_FALSE(FieldOf<IfcInt>(*r.Numbered(9), kIfcGeometricRepresentationContext, "CoordinateSpaceDimension")
                   .IsSet());
  EXPECT_EQ(FieldOf<IfcInt>(*r.Numbered(2), kIfcGeometricRepresentationContext, "CoordinateSpaceDimension")
                .Value(),
            3);
  EXPECT_EQ(FieldOf<IfcInstance*>(*r.Numbered(9), kIfcGeometricRepresentationSubContext, "ParentContext"),
            r.Numbered(2));
}

// The counterpart of the SI unit: both units have the named unit's block, but this one does not
// derive the dimensions, so its first parameter is an ordinary reference and is kept.
TEST(DerivedAttributes, AreReadAsValuesWithoutTheSubtype) {
  Read r("#1=IFCCONVERSIONBASEDUNIT(#2,.LENGTHUNIT.,'inch',$);\n#2=IFCDIMENSIONALEXPONENTS(1,0,0,0,0,0,0);");
  EXPECT_TRUE(r.Codes().empty());
  EXPECT_EQ(FieldOf<IfcInstance*>(*r.Numbered(1), kIfcNamedUnit, "Dimensions"), r.Numbered(2));
}

// Heap bytes on this build: a string owns its length + 2, an aggregate its
// head and one node per element, a select its box.
TEST(HeapBytes, AreWhatTheValuesReadHoldAndGoIntoTheMemorySize) {
  Read r(Record(1, "IFCWALL", {{1, kGuid}, {2, "#5"}, {3, "'Wall 001'"}}) +
         "#5=IFCOWNERHISTORY($,$,$,$,$,$,$,0);\n#2=IFCIMAGETEXTURE(.T.,.T.,$,$,'abcde');\n"
         "#3=IFCCOMPOSITECURVE((),.F.);\n#4=IFCPROPERTYSINGLEVALUE('',$,IFCREAL(1.),$);\n"
         "#6=IFCCOMPOSITECURVE((#7,#7,#7),.F.);\n#7=IFCCOMPOSITECURVESEGMENT($,.T.,#3);");
  // The memory size of an instance is the body its layout describes plus what its values own;
  // subtracting the first leaves the heap bytes.
  auto heap = [&](uint32_t n) {
    const IfcInstance& i = *r.Numbered(n);
    return MemorySizeOf(i) - static_cast<uint64_t>(i.Layout()->dataSize);
  };
  // The identifier has 22 characters and the name "Wall 001" has 8, so they own 22 + 2 and 8 + 2
  // bytes. The reference to #5 lies in the body and adds nothing.
  EXPECT_EQ(heap(1), 24u + 10u);
  EXPECT_EQ(heap(2), 7u);
  EXPECT_EQ(heap(3), sizeof(IfcAggrHead));
  // The empty string is set and therefore still owns 0 + 2 bytes. The real value adds nothing
  // beyond the box that holds it.
  EXPECT_EQ(heap(4), 2u + sizeof(IfcSelectBox));
  // The list names #7 three times and has a node for each mention, since equal members are not
  // merged.
  EXPECT_EQ(heap(6), sizeof(IfcAggrHead) + 3 * sizeof(IfcAggrNodeOf<IfcInstance*>));
}

// A short text that many records hold is one buffer with a share per
// further holder, up to the 255 a buffer takes; a long one is copied per
// record. What is written back is what was read.
TEST(SharedTexts, RepeatedShortTextsShareABufferAndLongOnesDoNot) {
  const std::string longName(60, 'L');
  std::string data;
  // A buffer serves its first holder and up to 255 more, 256 in all, so 300 records are enough to
  // need a second one.
  for (uint32_t n = 1; n <= 300; ++n) {
    data += "#" + std::to_string(n) + "=IFCPROPERTYSINGLEVALUE('Reference',$,IFCLABEL('Exterior'),$);\n";
  }
  data += "#301=IFCPROPERTYSINGLEVALUE('" + longName + "',$,IFCLABEL('x'),$);\n";
  data += "#302=IFCPROPERTYSINGLEVALUE('" + longName + "',$,IFCLABEL('x'),$);\n";
  Read r(data);
  EXPECT_EQ(r.AllCodes(), std::vector<int32_t>{});
  // Keyed by the address of the buffer, not by its text, because the text is the same in all 300
  // records.
  std::map<const char*, int> holders;
  for (uint32_t n = 1; n <= 300; ++n) {
    const IfcString& name = FieldOf<IfcString>(*r.Numbered(n), kIfcProperty, "Name");
    ASSERT_EQ(name.View(), "Reference") << n;
    ++holders[name.Buffer()];
  }
  ASSERT_EQ(holders.size(), 2u) << "a full buffer gives way to a fresh one";
  for (const auto& [buffer, count] : holders) {
    // The first byte of a buffer counts the shares beyond the first holder. It is read as unsigned
    // because a plain char may be signed, and 255 would then come out as -1.
    EXPECT_EQ(static_cast<int>(static_cast<uint8_t>(buffer[0])) + 1, count) << "one share per holder, none kept";
  }
  EXPECT_EQ(holders.begin()->second + std::next(holders.begin())->second, 300);
  const IfcString& first = FieldOf<IfcString>(*r.Numbered(301), kIfcProperty, "Name");
  const IfcString& second = FieldOf<IfcString>(*r.Numbered(302), kIfcProperty, "Name");
  EXPECT_EQ(first.View(), longName);
  EXPECT_NE(first.Buffer(), second.Buffer());
  // No shares beyond its one holder: the long name was copied even though the next record repeats
  // it.
  EXPECT_EQ(first.ShareCount(), 0);
  ASSERT_TRUE(r.file.Write());
  EXPECT_EQ(r.file.Data(), data);
}

// A short list of plain values that many records repeat (the coordinates
// of points) is one block with a share per further holder, up to the 255 a
// block takes; lists whose bytes differ (another length, -0. against 0.) keep
// blocks of their own. What is written back is what was read, and changing
// one holder's list leaves the others' as they were.
TEST(SharedLists, RepeatedPlainListsShareABlockAndChangeApart) {
  std::string data;
  for (uint32_t n = 1; n <= 300; ++n) data += "#" + std::to_string(n) + "=IFCCARTESIANPOINT((0.,0.,0.));\n";
  // These three probe what counts as equal: a shorter list, a list that differs in the sign of one
  // zero, and a list with the same bytes in an attribute of another entity and element type.
  data += "#301=IFCCARTESIANPOINT((0.,0.));\n#302=IFCCARTESIANPOINT((-0.,0.,0.));\n"
          "#303=IFCDIRECTION((0.,0.,0.));\n";
  Read r(data);
  EXPECT_EQ(r.AllCodes(), std::vector<int32_t>{});
  // Returns a reference that can be changed, since the test later adds to one of these lists in
  // place.
  auto coordinates = [&](uint32_t n) -> IfcList<IfcLengthMeasure>& {
    return FieldOf<IfcList<IfcLengthMeasure>>(*r.Numbered(n), kIfcCartesianPoint, "Coordinates");
  };
  const auto& ratios = FieldOf<IfcList<IfcReal>>(*r.Numbered(303), kIfcDirection, "DirectionRatios");
  std::map<const IfcAggrHead*, int> holders;
  for (uint32_t n = 1; n <= 300; ++n) ++holders[coordinates(n).Head()];
  // The direction's ratios count as one more holder, 301 in all. They must not bring in a third
  // block, although their element type differs from that of the coordinates.
  ++holders[ratios.Head()];
  ASSERT_EQ(holders.size(), 2u) << "a full block gives way to a fresh one, which the equal ratios share";
  for (const auto& [head, count] : holders) EXPECT_EQ(head->share + 1, count) << "one share per holder, none kept";
  EXPECT_EQ(coordinates(301).ShareCount(), 0);
  EXPECT_EQ(coordinates(302).ShareCount(), 0);
  ASSERT_TRUE(r.file.Write());
  // This also covers the -0. of #302, whose sign would be lost if it shared the block of the
  // positive zeros.
  EXPECT_EQ(r.file.Data(), data);

  // The list of #2 shares its block at this point, so adding to it has to give #2 a block of its
  // own first; otherwise the other holders would grow to four coordinates as well.
  coordinates(2).Add(IfcReal(5.0));
  EXPECT_EQ(coordinates(2).Count(), 4u);
  for (uint32_t n : {1u, 3u, 300u}) EXPECT_EQ(coordinates(n).Count(), 3u) << n;
  ASSERT_TRUE(r.file.Write());
  std::string changed = data;
  // The 32 is the length of the text searched for, from "#2=" to the second closing parenthesis.
  // Only record #2 matches, since the "#" and the "=" enclose the whole number.
  changed.replace(changed.find("#2=IFCCARTESIANPOINT((0.,0.,0.))"), 32, "#2=IFCCARTESIANPOINT((0.,0.,0.,5.))");
  EXPECT_EQ(r.file.Data(), changed);
}

// Bodies paged out give up their shares, and the holders left, resident or
// read back, keep their values: the file writes back whole, and the bodies
// read back share their lists again.
TEST(SharedLists, PagedHoldersComeBackWithTheirValues) {
  // The list is chosen by the number modulo 4, so neighbouring records differ, and #1 gets the
  // second entry, "(0.,0.,0.)".
  const char* lists[] = {"(1.,2.,3.)", "(0.,0.,0.)", "(0.,80.,0.)", "(600.,-10.)"};
  std::string data;
  for (uint32_t n = 1; n <= 20000; ++n) {
    data += "#" + std::to_string(n) + "=IFCCARTESIANPOINT(" + lists[n % 4] + ");\n";
  }
  CapturedLog log;
  MemoryFile file(nullptr, 100000, 300000);
  ASSERT_TRUE(file.ReadText(FileOf(data)));
  EXPECT_EQ(log.Codes(), std::vector<int32_t>{});
  int64_t out = 0;
  // Counts the bodies that are out of memory after the read. If there were none, the rest of the
  // test would say nothing about paging.
  for (IfcInstance* i : InstancesInOrder(file)) out += (i->flags & kInstanceSwappedOut) != 0;
  EXPECT_GT(out, 0) << "the read paged";
  ASSERT_TRUE(file.Write());
  EXPECT_EQ(file.Data(), data);
  // The bodies read back for the write share their lists as the read did.
  std::set<const IfcAggrHead*> heads;
  int64_t readBack = 0;
  for (IfcInstance* i : InstancesInOrder(file)) {
    // Takes the bodies that are in memory and still marked as current in the swap, which are the
    // ones read back for the write.
    if ((i->flags & (kInstanceSwappedOut | kInstanceSwapCurrent)) != kInstanceSwapCurrent) continue;
    ++readBack;
    heads.insert(FieldOf<IfcList<IfcLengthMeasure>>(*i, kIfcCartesianPoint, "Coordinates").Head());
  }
  EXPECT_GT(readBack, 1000);
  // Asks for more than 100 bodies per block on average: 1001 bodies read back may use at most 10
  // blocks. The bound is loose because a block takes up to 256 holders and there are just four
  // different lists.
  EXPECT_LT(static_cast<int64_t>(heads.size()) * 100, readBack);
}

}  // namespace
}  // namespace ifc::test
