// The property handler on small files: what an import gives a node, what an
// export writes, reuses and updates, and that nothing other objects use is
// changed under them.
#include <set>

#include "properties/tests/properties_fixture.h"

namespace properties::test {
namespace {

using namespace attribute_id;

const char kExportRecords[] =
    "#10=IFCWALLSTANDARDCASE('1wall00000000000000000',#5,'A',$,$,$,$,$);\n"
    "#11=IFCWALLSTANDARDCASE('1wall00000000000000001',#5,'B',$,$,$,$,$);\n"
    "#12=IFCWALLSTANDARDCASE('1wall00000000000000002',#5,'C',$,$,$,$,$);\n"
    "#13=IFCWALLSTANDARDCASE('1wall00000000000000003',#5,'D',$,$,$,$,$);\n"
    "#20=IFCPROPERTYSINGLEVALUE('Reference',$,IFCIDENTIFIER('R'),$);\n"
    "#21=IFCPROPERTYSINGLEVALUE('IsExternal',$,IFCBOOLEAN(.T.),$);\n"
    "#22=IFCPROPERTYSET('2shared000000000000000',#5,'Pset_WallCommon',$,(#20,#21));\n"
    "#23=IFCRELDEFINESBYPROPERTIES('2rel0000000000000000000',#5,$,$,(#10,#11),#22);\n"
    "#24=IFCPROPERTYSET('2own00000000000000000',#5,'Pset_Own',$,(#20));\n"
    "#25=IFCRELDEFINESBYPROPERTIES('2rel0000000000000000001',#5,$,$,(#12),#24);\n";

const char kImportRecords[] =
    "#30=IFCDOOR('3door00000000000000000',#5,'D',$,$,$,$,$,2100.,900.);\n"
    "#31=IFCPROPERTYSINGLEVALUE('FireRating','rated',IFCLABEL('F30'),$);\n"
    "#32=IFCPROPERTYSINGLEVALUE('Unknown',$,IFCREAL(1.5),$);\n"
    "#33=IFCPROPERTYSET('3doorset00000000000000',#5,'Pset_DoorCommon','of the door',(#31,#32));\n"
    "#34=IFCRELDEFINESBYPROPERTIES('3rel0000000000000000000',#5,$,$,(#30),#33);\n"
    "#35=IFCPROPERTYSINGLEVALUE('Field',$,IFCLABEL('x'),$);\n"
    "#36=IFCPROPERTYSET('3velmark00000000000000',#5,'Velmark PL70 WALL',$,(#35));\n"
    "#37=IFCRELDEFINESBYPROPERTIES('3rel0000000000000000001',#5,$,$,(#30),#36);\n"
    "#38=IFCPROPERTYBOUNDEDVALUE('Range',$,IFCINTEGER(9),$,$);\n"
    "#39=IFCPROPERTYENUMERATEDVALUE('Colours',$,(IFCLABEL('Red'),IFCCOMPLEXNUMBER((1.,2.)),IFCREAL(2.5)),$);\n"
    "#40=IFCPROPERTYSINGLEVALUE('Inner',$,IFCBOOLEAN(.F.),$);\n"
    "#41=IFCCOMPLEXPROPERTY('Layers',$,'usage',(#40));\n"
    "#42=IFCPROPERTYLISTVALUE('List',$,(IFCLABEL('a')),$);\n"
    "#43=IFCPROPERTYSET('3custom000000000000000',#5,'Custom_Set',$,(#38,#39,#41,#42));\n"
    "#44=IFCRELDEFINESBYPROPERTIES('3rel0000000000000000002',#5,$,$,(#30),#43);\n"
    "#45=IFCPROPERTYSINGLEVALUE('TypeProp',$,IFCLABEL('t'),$);\n"
    "#46=IFCPROPERTYSET('3typeset00000000000000',#5,'Pset_TypeSet',$,(#45));\n"
    "#47=IFCDOORLININGPROPERTIES('3lining0000000000000000',#5,$,$,$,$,$,$,$,$,$,$,$,$,$);\n"
    "#48=IFCDOORSTYLE('3style00000000000000000',#5,'Style',$,$,(#46,#47),$,$,.SINGLE_SWING_LEFT.,.WOOD.,.F.,.F.);\n"
    "#49=IFCRELDEFINESBYTYPE('3rel0000000000000000003',#5,$,$,(#30),#48);\n";

class PropertyHandlerTest : public PropertiesTest {
 protected:
  void SetUp() override {
    PropertiesTest::SetUp();
    definitions = FixtureDefinitions();
    handler.factory = definitions.get();
    save = std::make_unique<SaveModel>(dir);
  }
  void TearDown() override {
    save.reset();
    PropertiesTest::TearDown();
  }
  void Import(TestNode& node, uint32_t number) {
    ifc::IfcObject_Hnd object(save->At(number));
    handler.object = &object;
    handler.Import(node);
    handler.object = nullptr;
  }
  void Export(TestNode& node, ifc::IfcInstance* instance) {
    ifc::IfcObject_Hnd object(instance);
    handler.object = &object;
    handler.exportContext = &save->context;
    handler.Export(node);
    handler.object = nullptr;
    handler.exportContext = nullptr;
  }
  void Export(TestNode& node, uint32_t number) { Export(node, save->At(number)); }
  // The sets related to the object, each as Name{property=value ...}.
  std::string SetsOf(ifc::IfcInstance* object) {
    std::string out;
    for (ifc::IfcInstance* rel : Members(ifc::GetIsDefinedBy(*object))) {
      if (!IsA<ifc::IfcRelDefinesByProperties_Hnd>(rel)) continue;
      ifc::IfcInstance* set = ifc::IfcRelDefinesByProperties_Hnd(rel).GetRelatingPropertyDefinition().instance;
      out += std::string(out.empty() ? "" : " ") + TextOf(ifc::IfcRoot_Hnd(set).GetName()).GetText() + "{";
      out += ListText(ifc::IfcPropertySet_Hnd(set).GetHasProperties()) + "}";
    }
    return out;
  }
  static std::string ListText(const ifc::IfcSet<ifc::IfcProperty_Hnd>& list) {
    std::string out;
    for (ifc::IfcInstance* p : Members(list)) {
      out += std::string(TextOf(ifc::IfcProperty_Hnd(p).GetName()).GetText()) + "=";
      if (IsA<ifc::IfcPropertySingleValue_Hnd>(p)) {
        out += Value(ifc::IfcPropertySingleValue_Hnd(p).GetNominalValue());
      } else if (IsA<ifc::IfcPropertyEnumeratedValue_Hnd>(p)) {
        for (const ifc::IfcValue& v : ValuesOf(ifc::IfcPropertyEnumeratedValue_Hnd(p).GetEnumerationValues()))
          out += Value(v) + ",";
      } else if (IsA<ifc::IfcPropertyBoundedValue_Hnd>(p)) {
        const ifc::IfcPropertyBoundedValue_Hnd b(p);
        out += Value(b.GetLowerBoundValue()) + ".." + Value(b.GetUpperBoundValue());
      } else if (IsA<ifc::IfcComplexProperty_Hnd>(p)) {
        out += "{" + ListText(ifc::IfcComplexProperty_Hnd(p).GetHasProperties()) + "}";
      }
      out += " ";
    }
    if (!out.empty()) out.pop_back();
    return out;
  }
  static std::string Value(const ifc::IfcValue& v) {
    if (!v.IsSet()) return "$";
    CXValuePair pair{CXString(""), CXString("")};
    IfcValueToText(v, pair);
    return std::string(pair.value.GetText()) + ":" + pair.dataType.GetText();
  }
  // A node whose one set has the given properties.
  static void GiveSet(TestNode& node, CXPropertySet* set) { node.AppendPropertySet(set); }

  std::unique_ptr<CXPropertySetFactoryXML> definitions;
  std::unique_ptr<SaveModel> save;
  CXPropertyHandler_Tarvos handler;
};

TEST_F(PropertyHandlerTest, ImportReadsDirectAndTypeSetsIntoTheNode) {
  ASSERT_TRUE(save->OpenRecords(kImportRecords) || save->At(49));
  TestNode door;
  Import(door, 30);
  ASSERT_EQ(door.PropertySetCount(), 3) << "the extended set is left to its own reader";
  // The sets as IsDefinedBy holds their relationships, newest first.
  std::vector<std::string> names;
  for (const auto& set : door.sets) names.push_back(set->GetName().GetText());
  EXPECT_EQ(names, (std::vector<std::string>{"Pset_TypeSet", "Custom_Set", "Pset_DoorCommon"}));

  const CXPropertySet& common = *door.sets[2];
  EXPECT_TRUE(common.FromDefinition);
  EXPECT_STREQ(common.GetGlobalId().GetText(), "3doorset00000000000000");
  EXPECT_STREQ(common.Attributes.FindAttribute(DESCRIPTION)->text.GetText(), "of the door");
  EXPECT_EQ(Describe(common),
            "Reference=:IfcIdentifier? FireRating=F30:IfcString Mounting=[]pEnum_testmounting? "
            "Unknown=1.5:IfcReal");
  EXPECT_STREQ(common.FindProperty(CXString("FireRating"))->Attributes.FindAttribute(DESCRIPTION)->text.GetText(), "rated");

  const CXPropertySet& custom = *door.sets[1];
  EXPECT_FALSE(custom.FromDefinition);
  EXPECT_EQ(Describe(custom),
            "Range=:..9:IfcInteger Colours=[Red:IfcString,2.5:IfcReal,] "
            "Layers{Inner=0:IfcBoolean }")
      << "the member the conversion skips adds the pair it left; list values are not imported";
  const auto& range = static_cast<const CXPropertyBoundedValue&>(*custom.PropertyAt(0));
  EXPECT_TRUE(range.UpperSet && !range.LowerSet && range.HasValue && range.Optional);
  EXPECT_STREQ(custom.PropertyAt(2)->Attributes.FindAttribute(ATTR_PROP_USAGE_NAME)->text.GetText(), "usage");
  EXPECT_EQ(Describe(*door.sets[0]), "TypeProp=t:IfcString") << "the lining properties of the type are no set";
}

TEST_F(PropertyHandlerTest, ExportMakesASetWithItsRelationshipOnce) {
  ASSERT_TRUE(save->OpenRecords(kExportRecords) || save->At(25));
  TestNode wall;
  CXPropertySet* set = definitions->CreatePropertySet(CXString("Pset_WallCommon"), nullptr);
  set->SetGlobalId("3made00000000000000000");
  auto& reference = static_cast<CXPropertySingleValue&>(*set->FindProperty(CXString("Reference")));
  reference.Value.Assign("X");
  reference.HasValue = true;
  GiveSet(wall, set);
  const size_t sets = save->Count<ifc::IfcPropertySet_Hnd>();
  Export(wall, 13);
  EXPECT_EQ(SetsOf(save->At(13)), "Pset_WallCommon{Reference=X:IfcIdentifier}");
  EXPECT_EQ(save->Count<ifc::IfcPropertySet_Hnd>(), sets + 1);
  ifc::IfcInstance* made = save->All(ifc::IfcPropertySet_Hnd::kEntityIndex).back();
  EXPECT_STREQ(TextOf(ifc::IfcRoot_Hnd(made).GetGlobalId()).GetText(), "3made00000000000000000");
  EXPECT_EQ(ifc::IfcRoot_Hnd(made).GetOwnerHistory().instance, save->At(5));

  const size_t properties = save->Count<ifc::IfcProperty_Hnd>();
  Export(wall, 13);
  EXPECT_EQ(save->Count<ifc::IfcPropertySet_Hnd>(), sets + 1) << "found again by its Name";
  EXPECT_EQ(save->Count<ifc::IfcProperty_Hnd>(), properties);

  // An edit reaches the file: the value the set holds is updated.
  reference.Value.Assign("Y");
  Export(wall, 13);
  EXPECT_EQ(SetsOf(save->At(13)), "Pset_WallCommon{Reference=Y:IfcIdentifier}");
  EXPECT_EQ(save->Count<ifc::IfcProperty_Hnd>(), properties) << "a property no other set uses changes in place";
}

// A set two walls share, and a property two sets share: an edit for one
// wall gives it copies of its own, and the other wall keeps what it had.
TEST_F(PropertyHandlerTest, AnEditNeverChangesWhatOthersShare) {
  ASSERT_TRUE(save->OpenRecords(kExportRecords) || save->At(25));
  TestNode a;
  Import(a, 10);
  ASSERT_EQ(a.PropertySetCount(), 1);
  auto& external = static_cast<CXPropertySingleValue&>(*a.sets[0]->FindProperty(CXString("IsExternal")));
  EXPECT_STREQ(external.Value.GetText(), "1");
  Export(a, 10);
  EXPECT_EQ(SetsOf(save->At(10)), SetsOf(save->At(11))) << "unchanged: nothing is written";

  external.Value.Assign("0");
  Export(a, 10);
  EXPECT_EQ(SetsOf(save->At(10)), "Pset_WallCommon{Reference=R:IfcIdentifier IsExternal=0:IfcBoolean}");
  EXPECT_EQ(SetsOf(save->At(11)), "Pset_WallCommon{Reference=R:IfcIdentifier IsExternal=1:IfcBoolean}");
  EXPECT_EQ(ifc::IfcRelDefines_Hnd(save->At(23)).GetRelatedObjects().Count(), 1u) << "wall A left the shared relationship";
  EXPECT_STRNE(a.sets[0]->GetGlobalId().GetText(), "2shared000000000000000") << "the copy has its own GlobalId";
  EXPECT_EQ(SetsOf(save->At(12)), "Pset_Own{Reference=R:IfcIdentifier}");

  TestNode c;
  Import(c, 12);
  auto& reference = static_cast<CXPropertySingleValue&>(*c.sets[0]->FindProperty(CXString("Reference")));
  reference.Value.Assign("Own");
  Export(c, 12);
  EXPECT_EQ(SetsOf(save->At(12)), "Pset_Own{Reference=Own:IfcIdentifier}");
  EXPECT_EQ(SetsOf(save->At(11)), "Pset_WallCommon{Reference=R:IfcIdentifier IsExternal=1:IfcBoolean}")
      << "the property the two sets shared stays in the other one";
  EXPECT_STREQ(a.sets[0]->GetGlobalId().GetText(), TextOf(ifc::IfcRoot_Hnd(
      ifc::IfcRelDefinesByProperties_Hnd(Members(ifc::GetIsDefinedBy(*save->At(10)))[0]).GetRelatingPropertyDefinition()
          .instance).GetGlobalId()).GetText());
}

// The uses the export counts for each property of the file, against a walk
// over the whole file, after each of a save's writes: the handler's edits of
// shared and own sets, complex properties, and the named-set writers'
// copies and replacements in between.
TEST_F(PropertyHandlerTest, TheUsesOfEveryPropertyAreThoseAWalkOverTheFileCounts) {
  ASSERT_TRUE(save->OpenRecords(kExportRecords) || save->At(25));
  exchange::ExportContext& context = save->context;
  const auto walk = [&](ifc::IfcInstance* property) {
    int32_t n = 0;
    for (ifc::IfcInstance* i = save->file.MostRecent(); i; i = ifc::IfcInstanceList::Older(*i)) {
      if (!IsA<ifc::IfcPropertySet_Hnd>(i) && !IsA<ifc::IfcComplexProperty_Hnd>(i)) continue;
      const ifc::IfcSet<ifc::IfcProperty_Hnd> list = IsA<ifc::IfcPropertySet_Hnd>(i)
                                                         ? ifc::IfcPropertySet_Hnd(i).GetHasProperties()
                                                         : ifc::IfcComplexProperty_Hnd(i).GetHasProperties();
      for (ifc::IfcInstance* member : Members(list)) n += member == property ? 1 : 0;
    }
    return n;
  };
  const auto expectEveryUse = [&](const char* after) {
    SCOPED_TRACE(after);
    size_t shared = 0;
    for (ifc::IfcInstance* i = save->file.MostRecent(); i; i = ifc::IfcInstanceList::Older(*i)) {
      if (!i->HasEntity(ifc::IfcProperty_Hnd::kEntityIndex)) continue;
      const int32_t walked = walk(i);
      shared += walked > 1 ? 1 : 0;
      EXPECT_EQ(PropertyListUses(context, i), walked) << "#" << i->number << " " << TextOf(ifc::IfcProperty_Hnd(i).GetName()).GetText();
    }
    return shared;
  };
  EXPECT_EQ(expectEveryUse("nothing written"), 1u) << "Reference is in two sets";

  TestNode a;
  Import(a, 10);
  static_cast<CXPropertySingleValue&>(*a.sets[0]->FindProperty(CXString("IsExternal"))).Value.Assign("0");
  Export(a, 10);
  EXPECT_EQ(SetsOf(save->At(10)), "Pset_WallCommon{Reference=R:IfcIdentifier IsExternal=0:IfcBoolean}");
  EXPECT_EQ(expectEveryUse("a shared set copied for wall A"), 1u) << "the copy shares Reference, not IsExternal";

  ifc::IfcPropertySet_Hnd common = FindPropertySetByName(ifc::IfcObject_Hnd(save->At(11)), "Pset_WallCommon");
  ASSERT_TRUE(SetPropertyValueByType(context, ifc::IfcObject_Hnd(save->At(11)), common, "Pset_WallCommon", 0,
                                     "Reference", "IfcString", "B's", 1.0));
  ASSERT_TRUE(SetPropertyValueByType(context, ifc::IfcObject_Hnd(save->At(11)), common, "Pset_WallCommon", -1, "Added",
                                     "IfcInteger", "7", 1.0));
  expectEveryUse("a named set's value replaced and one added");

  ifc::IfcSet<ifc::IfcProperty_Hnd> parts{ifc::IfcEmptyAggr()};
  parts.Add(ifc::CreateIfcPropertySingleValue(context.Factory(), ifc::IfcString("Red"), ifc::IfcString(),
                                              IntegerValue(1), ifc::IfcUnit())
                .instance);
  ifc::IfcSet<ifc::IfcProperty_Hnd> colour{ifc::IfcEmptyAggr()};
  colour.Add(ifc::CreateIfcComplexProperty(context.Factory(), ifc::IfcString("Color"), ifc::IfcString(),
                                           ifc::IfcString("Color"), parts)
                 .instance);
  ASSERT_TRUE(AddPropertiesToNamedSet(context, ifc::IfcObject_Hnd(save->At(12)), "Pset_Own", colour));
  expectEveryUse("a complex property merged into a named set");

  TestNode c;
  Import(c, 12);
  auto* red = dynamic_cast<CXPropertySingleValue*>(c.sets[0]->FindProperty(CXString("Red")));
  ASSERT_TRUE(red) << "found in its complex property";
  red->Value.Assign("2");
  static_cast<CXPropertySingleValue&>(*c.sets[0]->FindProperty(CXString("Reference"))).Value.Assign("Own");
  Export(c, 12);
  EXPECT_EQ(SetsOf(save->At(12)), "Pset_Own{Reference=Own:IfcIdentifier Color={Red=2:IfcInteger}}");
  expectEveryUse("wall C's own set and its complex property edited");
  EXPECT_EQ(SetsOf(save->At(10)), "Pset_WallCommon{Reference=R:IfcIdentifier IsExternal=0:IfcBoolean}")
      << "the Reference wall A's copy shares is left";
  red->Value.Assign("3");
  Export(c, 12);
  EXPECT_EQ(SetsOf(save->At(12)), "Pset_Own{Reference=Own:IfcIdentifier Color={Red=3:IfcInteger}}");
  expectEveryUse("edited again");
}

TEST_F(PropertyHandlerTest, EnumeratedBoundedAndComplexValuesAreWritten) {
  ASSERT_TRUE(save->OpenRecords(kExportRecords) || save->At(25));
  auto* set = new CXPropertySet("Custom");
  auto* colours = CXPropertySetFactoryXML::NewEnumValue(CXString("Colours"), CXString("PEnum_X"), false, true);
  colours->AddValue({CXString("Red"), CXString("IfcLabel")});
  colours->AddValue({CXString("2"), CXString("IfcInteger")});
  set->AddProperty(colours);
  auto* range = CXPropertySetFactoryXML::NewBoundedValue(CXString("Range"), CXString("IfcInteger"), false, true);
  range->UpperValue.Assign("5");
  range->HasValue = true;
  set->AddProperty(range);
  auto* layers = CXPropertySetFactoryXML::NewComplex(CXString("Layers"), false);
  layers->AddChild(CXPropertySetFactoryXML::NewSingleValue(CXString("Set"), CXString("IfcReal"), false, true, CXString("1")));
  layers->AddChild(CXPropertySetFactoryXML::NewSingleValue(CXString("Unset"), CXString("IfcReal"), false, true, CXString("")));
  set->AddProperty(layers);
  auto* empty = CXPropertySetFactoryXML::NewComplex(CXString("Empty"), false);
  empty->AddChild(CXPropertySetFactoryXML::NewSingleValue(CXString("Unset"), CXString("IfcReal"), false, true, CXString("")));
  set->AddProperty(empty);
  for (const char* type : {"IfcCompoundPlaneAngleMeasure", "IfcTimeSeries", "IfcLabel "})
    set->AddProperty(CXPropertySetFactoryXML::NewSingleValue(CXString(type), CXString(type), false, true, CXString("1")));
  auto* reference = CXPropertySetFactoryXML::NewReferenceValue(CXString("Supplier"), CXString(""), false, true);
  reference->HasValue = true;
  set->AddProperty(reference);
  TestNode wall;
  GiveSet(wall, set);
  Export(wall, 13);
  EXPECT_EQ(SetsOf(save->At(13)),
            "Custom{Colours=Red:IfcString,2:IfcInteger, Range=$..5:IfcInteger Layers={Set=1:IfcReal}}");
  const size_t properties = save->Count<ifc::IfcProperty_Hnd>();
  Export(wall, 13);
  EXPECT_EQ(save->Count<ifc::IfcProperty_Hnd>(), properties) << "found and equal: nothing written again";
  range->LowerValue.Assign("1");
  Export(wall, 13);
  EXPECT_EQ(SetsOf(save->At(13)),
            "Custom{Colours=Red:IfcString,2:IfcInteger, Range=1:IfcInteger..5:IfcInteger Layers={Set=1:IfcReal}}");
}

// A set with nothing to write makes no IfcPropertySet: one without
// properties would not be a valid instance.
TEST_F(PropertyHandlerTest, ASetWithoutValuesWritesNoSet) {
  ASSERT_TRUE(save->OpenRecords(kExportRecords) || save->At(25));
  TestNode wall;
  GiveSet(wall, definitions->CreatePropertySet(CXString("Pset_WallCommon"), nullptr));
  const size_t sets = save->Count<ifc::IfcPropertySet_Hnd>();
  Export(wall, 13);
  EXPECT_EQ(save->Count<ifc::IfcPropertySet_Hnd>(), sets);
  handler.exportContext = nullptr;
  ifc::IfcObject_Hnd object(save->At(13));
  handler.object = &object;
  EXPECT_EQ(handler.Export(wall), &object);
  EXPECT_FALSE(handler.Query(1));
}

// Into a new file, the tree sets that came from one shared set become one
// set again; a set that differs gets a GlobalId of its own.
TEST_F(PropertyHandlerTest, SetsSharedInTheTreeAreWrittenOnceIntoANewFile) {
  save->OpenNew();
  ifc::IfcInstanceFactory& factory = save->context.Factory();
  std::vector<ifc::IfcInstance*> walls;
  for (int i = 0; i < 3; ++i)
    walls.push_back(ifc::CreateIfcWallStandardCase(factory, ifc::IfcString(CXString::NewGlobalId().GetText()),
                                                   ifc::IfcOwnerHistory_Hnd(), ifc::IfcString("w"), ifc::IfcString(),
                                                   ifc::IfcString(), ifc::IfcObjectPlacement_Hnd(),
                                                   ifc::IfcProductRepresentation_Hnd(), ifc::IfcString())
                        .instance);
  std::vector<std::unique_ptr<TestNode>> nodes;
  for (int i = 0; i < 3; ++i) {
    auto node = std::make_unique<TestNode>();
    auto* set = new CXPropertySet("Pset_Shared");
    set->SetGlobalId("4shared000000000000000");
    set->AddProperty(CXPropertySetFactoryXML::NewSingleValue(CXString("V"), CXString("IfcLabel"), false, true,
                                                             CXString(i == 2 ? "other" : "same")));
    node->AppendPropertySet(set);
    Export(*node, walls[size_t(i)]);
    nodes.push_back(std::move(node));
  }
  EXPECT_EQ(save->Count<ifc::IfcPropertySet_Hnd>(), 2u);
  EXPECT_EQ(save->Count<ifc::IfcRelDefinesByProperties_Hnd>(), 2u);
  EXPECT_EQ(SetsOf(walls[0]), "Pset_Shared{V=same:IfcString}");
  EXPECT_EQ(SetsOf(walls[1]), "Pset_Shared{V=same:IfcString}");
  EXPECT_EQ(SetsOf(walls[2]), "Pset_Shared{V=other:IfcString}");
  EXPECT_STREQ(nodes[1]->sets[0]->GetGlobalId().GetText(), "4shared000000000000000");
  EXPECT_STRNE(nodes[2]->sets[0]->GetGlobalId().GetText(), "4shared000000000000000");
  std::set<std::string> ids;
  for (ifc::IfcInstance* root : save->All(ifc::IfcRoot_Hnd::kEntityIndex))
    EXPECT_TRUE(ids.insert(TextOf(ifc::IfcRoot_Hnd(root).GetGlobalId()).GetText()).second) << "GlobalIds are unique";
}

}  // namespace
}  // namespace properties::test
