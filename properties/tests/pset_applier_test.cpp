// Configured rows applied to host objects and their IFC objects: Save rows
// on export with units and formulas, Update rows on import, the link row,
// pseudo parameters, indices, OPTIONAL and the absent warning, the report
// line of every result code, and formulas that only ever get numbers.
#include <string>
#include <vector>

#include "properties/tests/properties_fixture.h"

namespace properties::test {
namespace {

// Applies configured rows to two library part objects of a test project and to IFC records, in
// both directions. Config, Set and Row build the XML, UseConfig makes it the current file, and the
// export and import calls read it and work through its rows. Results are read back three ways:
// SetsOf for the IFC side, Param for the host side and ReportSince for the report lines. Element
// 30 already carries Pset_In through relation 35, while element 36 starts without a property set
// and so receives the exports.
const char kObjects[] =
    "#30=IFCFURNISHINGELEMENT('3obj000000000000000000',#5,'O',$,$,$,$,$);\n"
    "#31=IFCPROPERTYSINGLEVALUE('Width',$,IFCREAL(2400.),$);\n"
    "#32=IFCPROPERTYSINGLEVALUE('Label',$,IFCLABEL('2)*(1000'),$);\n"
    "#33=IFCPROPERTYSINGLEVALUE('Cell',$,IFCREAL(-4.5),$);\n"
    "#34=IFCPROPERTYSET('3set000000000000000000',#5,'Pset_In',$,(#31,#32,#33));\n"
    "#35=IFCRELDEFINESBYPROPERTIES('3rel000000000000000000',#5,$,$,(#30),#34);\n"
    "#36=IFCFURNISHINGELEMENT('3obj000000000000000001',#5,'P',$,$,$,$,$);\n";

// A configuration of one group of objects whose parts start with "Desk",
// with the rows given for the command.
std::string Config(const std::string& command, const std::string& rows, const std::string& usage = "") {
  return "<Ifc_Pset_Config>\n<Groups>\n<Group Name=\"Desks\">\n<LibName Type=\"Object\" Name=\"Desk*\"/>\n"
         "</Group>\n</Groups>\n<Mapping>\n<Command Type=\"" + command + "\">\n<Group Name=\"Desks\">\n" + rows +
         "</Group>\n</Command>\n</Mapping>\n" + usage + "</Ifc_Pset_Config>\n";
}

std::string Set(const std::string& name, const std::string& rows) {
  return "<IfcPropertySet Name=\"" + name + "\">\n" + rows + "</IfcPropertySet>\n";
}

// PLPARAMTYPE is Real in each row, even for the text parameter Name and the integer Legs, and
// ErrorLine expects that same word. Units, formulas and OPTIONAL go in through extra as ready
// attributes.
std::string Row(const std::string& name, const std::string& type, const std::string& param,
                const std::string& extra = "") {
  return "<IfcSimpleProperty Name=\"" + name + "\" Type=\"" + type + "\" PLPARAMNAME=\"" + param +
         "\" PLPARAMTYPE=\"Real\" " + extra + "/>\n";
}

// Sets up one object of Desk1, which the group Desk* matches, and one of Lamp1, which it does not.
// The configuration is shared state outside the fixture, so it is released in TearDown as well as
// before each new text.
class PsetApplierTest : public PropertiesTest {
 protected:
  void SetUp() override {
    PropertiesTest::SetUp();
    h.project().addStory(0, 0.0, "Ground");
    planora::LibPart part = planora::MakeLibPart(4, "Desk1");
    planora::AddParam(part.params, planora::MakeParam("Width", 2, 1.5));
    planora::AddParam(part.params, planora::MakeParam("Name", 12, 0, "oak"));
    planora::AddParam(part.params, planora::MakeParam("Legs", 1, 4.0));
    std::vector<uint8_t> grid(6 * 8, 0);
    // The grid has 3 rows of 2 doubles stored row by row. Index 5 is (3 - 1) * 2 + (2 - 1), so
    // 7.25 is the cell the rows call Grid(3)(2), and the other cells are 0.
    planora::PutField<double>(grid.data(), 8 * 5, 7.25);
    planora::AddParam(part.params, planora::MakeArrayParam("Grid", 2, 3, 2), grid);
    h.project().addLibPart(part);
    // The second argument is the library index and follows the order of the addLibPart calls: 1
    // for Desk1, 2 for Lamp1. Adding a part before these would shift both.
    desk = AddObject(part, 1);
    planora::LibPart other = planora::MakeLibPart(4, "Lamp1");
    planora::AddParam(other.params, planora::MakeParam("Width", 2, 1.0));
    h.project().addLibPart(other);
    lamp = AddObject(other, 2);
    save = std::make_unique<SaveModel>(dir);
    ASSERT_TRUE(save->OpenRecords(kObjects));
  }
  void TearDown() override {
    ReleasePsetConfig();
    // The IFC model goes before the base class takes down the project it was made in.
    save.reset();
    PropertiesTest::TearDown();
  }
  int32_t AddObject(const planora::LibPart& part, int32_t libIndex) {
    planora::ElementBytes o = planora::DefaultElement(6);
    planora::PutField<int32_t>(o.data(), 208, libIndex);
    // This real is what the rows read and write as @_A; 0.8 metres is exported as 800.
    planora::PutField<double>(o.data(), 104, 0.8);
    planora::StoredMemo memo;
    memo.hasParams = true;
    memo.params = part.params;
    const int32_t index = h.project().addElement(o, memo).last();
    // Returns the unique id and not the element index, because export, import and Param all look
    // the object up by id.
    return h.project().element(6, index).UniqueId();
  }
  void UseConfig(const std::string& text) {
    // Each text is written to the same config.xml, so the configuration already loaded has to be
    // dropped for the new one to be read.
    ReleasePsetConfig();
    exchange::SetPsetConfigFile(true, WriteFile("config.xml", text).c_str());
  }
  ifc::IfcObject_Hnd Object(uint32_t number) { return ifc::IfcObject_Hnd(save->At(number)); }
  bool Export(int32_t uid, uint32_t number) {
    return ApplyConfiguredPsetsOnExport(save->context, ElemType_Object, uid, Object(number));
  }
  // The object's property sets as Name{property=value ...}.
  std::string SetsOf(uint32_t number) {
    std::string out;
    for (ifc::IfcInstance* rel : Members(ifc::GetIsDefinedBy(*save->At(number)))) {
      // The inverse list can hold relations of other kinds or instances no longer live. They are
      // passed over before the handle is used as a property relation.
      if (!ifc::IsLiveInstance(rel) || !IsA<ifc::IfcRelDefinesByProperties_Hnd>(rel)) continue;
      ifc::IfcInstance* set = ifc::IfcRelDefinesByProperties_Hnd(rel).GetRelatingPropertyDefinition().instance;
      if (!IsA<ifc::IfcPropertySet_Hnd>(set)) continue;
      out += std::string(out.empty() ? "" : " ") + TextOf(ifc::IfcRoot_Hnd(set).GetName()).GetText() + "{";
      bool first = true;
      for (ifc::IfcInstance* p : Members(ifc::IfcPropertySet_Hnd(set).GetHasProperties())) {
        CXValuePair pair{CXString(""), CXString("")};
        // Each property is read as a single value without a check, so SetsOf suits sets made of
        // single values, as all sets in these tests are. The pair starts empty, so an unset value
        // would print as nothing around the colon.
        IfcValueToText(ifc::IfcPropertySingleValue_Hnd(p).GetNominalValue(), pair);
        out += std::string(first ? "" : " ") + TextOf(ifc::IfcProperty_Hnd(p).GetName()).GetText() + "=" +
               pair.value.GetText() + ":" + pair.dataType.GetText();
        first = false;
      }
      out += "}";
    }
    return out;
  }
  std::string Param(int32_t uid, const char* name, int32_t row = -1, int32_t column = -1) {
    // Loads the element anew by its id, so the text comes from what was stored in the project and
    // not from a copy the applier worked on.
    CXAPIElement e(ElemType_Object, UniqueIdOf{uid});
    EXPECT_TRUE(e.Load());
    EXPECT_TRUE(e.LoadMemo());
    CXString type, value;
    // Row and column count from 0 here, while the configuration counts from 1: Grid(3)(2) is asked
    // for as 2, 1. Both stay -1 for a parameter that is no array.
    EXPECT_EQ(e.GetParamText(-1, name, row, column, type, value), CXAPIElement::kDone) << name;
    return value.GetText();
  }
  std::vector<std::string> ReportSince(size_t before) {
    // The last line is only handed over when another begins, so it is pushed out before the lines
    // are copied. Empty lines this leaves at the end are dropped.
    ReportStream().EndLine();
    std::vector<std::string> out(Lines().begin() + long(before), Lines().end());
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }
  static std::string ErrorLine(const std::string& what, const std::string& param, const std::string& set,
                               const std::string& property, const std::string& type, const std::string& part = "Desk1") {
    return "Error: '" + what + "'! Libpart name: '" + part + "' Parameter name: '" + param +
           "' type: 'Real' PropertySet name: '" + set + "' Property name: '" + property + "' type: '" + type + "'.";
  }

  std::unique_ptr<SaveModel> save;
  // Unique ids of the two objects, as returned by AddObject.
  int32_t desk = 0;
  int32_t lamp = 0;
};

TEST_F(PsetApplierTest, SaveRowsWriteParametersWithUnitsFormulasAndIndices) {
  // The rows cover a unit with a formula, two pseudo parameters, a text, both index forms and a
  // repeated name. Grid(2) without a column means the first column, so it reads the 0 at row 2.
  // The last row has neither unit nor formula, so it replaces the first row's result with the
  // plain 1.5 and keeps its place in the set.
  UseConfig(Config("Save", Set("Pset_Out", Row("Width", "IfcReal", "Width", "CONVERSION=\"Length\" CalcIfcVal=\"PLParam*2\"") +
                                               Row("Size", "IfcReal", "@_A", "CONVERSION=\"Length\"") +
                                               Row("Uid", "IfcInteger", "@_UID") +
                                               Row("Name", "IfcString", "Name") +
                                               Row("Cell", "IfcReal", "Grid(3)(2)") +
                                               Row("Column", "IfcReal", "Grid(2)") +
                                               Row("Width", "IfcReal", "Width"))));
  const size_t before = Lines().size();
  EXPECT_TRUE(Export(desk, 36));
  // 1.5 doubled in millimetres; the second Width row changes the first's
  // value, neither reports.
  EXPECT_EQ(SetsOf(36), "Pset_Out{Width=1.5:IfcReal Size=800:IfcReal Uid=" +
                            std::to_string(desk) +
                            ":IfcInteger Name=oak:IfcString Cell=7.25:IfcReal Column=0:IfcReal}");
  EXPECT_EQ(ReportSince(before), std::vector<std::string>{});
  ReleasePsetConfig();
  // Repeats the first row alone, since its result was overwritten above: 1.5 * 2 is 3 metres,
  // written as 3000.
  UseConfig(Config("Save", Set("Pset_Twice", Row("Width", "IfcReal", "Width", "CONVERSION=\"Length\" CalcIfcVal=\"PLParam*2\""))));
  EXPECT_TRUE(Export(desk, 36));
  // Searches instead of comparing the whole text, because element 36 still has Pset_Out from the
  // first export.
  EXPECT_NE(SetsOf(36).find("Pset_Twice{Width=3000:IfcReal}"), std::string::npos) << SetsOf(36);
  // A part that matches no group is left alone.
  EXPECT_FALSE(Export(lamp, 30));
}

TEST_F(PsetApplierTest, UpdateRowsReadPropertiesIntoParametersAndStoreTheElement) {
  // The file's lengths are in millimetres and the parameters in metres: 2400 halved is 1200,
  // stored as 1.2. The same property without a formula gives @_A 2.4, so one property can feed
  // several parameters.
  UseConfig(Config("Update", Set("Pset_In", Row("Width", "IfcReal", "Width", "CONVERSION=\"Length\" CalcPLVal=\"IfcParam/2\"") +
                                                Row("Cell", "IfcReal", "Grid(3)(2)") +
                                                Row("Width", "IfcReal", "@_A", "CONVERSION=\"Length\""))));
  const size_t before = Lines().size();
  // The last argument chooses the Update rows; false chooses the Load rows, of which this
  // configuration has none, hence the false result at the end of the test.
  EXPECT_TRUE(ApplyConfiguredPsetsOnImport(ElemType_Object, desk, Object(30), true));
  EXPECT_EQ(Param(desk, "Width"), "1.200000");
  EXPECT_EQ(Param(desk, "Grid", 2, 1), "-4.500000");
  // @_A belongs to the element and not to its parameter list, so it is read from a freshly loaded
  // element.
  CXAPIElement e(ElemType_Object, UniqueIdOf{desk});
  ASSERT_TRUE(e.Load());
  CXString type, value;
  EXPECT_EQ(e.GetParamAsText("@_A", type, value), CXAPIElement::kDone);
  EXPECT_STREQ(value.GetText(), "2.400000");
  EXPECT_EQ(ReportSince(before), std::vector<std::string>{});
  EXPECT_FALSE(ApplyConfiguredPsetsOnImport(ElemType_Object, desk, Object(30), false)) << "no Load rows are applied";
}

// Cell is -4.5, so IfcParam+4.5 is exactly 0. The division is refused as a type conversion failure
// and Legs stays 4. The third row still runs after two failures: a failed row does not stop those
// behind it.
TEST_F(PsetApplierTest, AFormulaGetsOnlyANumberAndANearZeroDivisorKeepsTheValue) {
  // The label's text would turn IfcParam*1 into 2)*(1000*1: it is no
  // number, so the row reports code 5 and the parameter keeps its value.
  UseConfig(Config("Update", Set("Pset_In", Row("Label", "IfcString", "Width", "CalcPLVal=\"IfcParam*1\"") +
                                                Row("Cell", "IfcReal", "Legs", "CalcPLVal=\"IfcParam/(IfcParam+4.5)\"") +
                                                Row("Cell", "IfcReal", "Width", "CalcPLVal=\"0-IfcParam\""))));
  const size_t before = Lines().size();
  (void)ApplyConfiguredPsetsOnImport(ElemType_Object, desk, Object(30), true);
  // Legs is an integer parameter, so its text has no decimals, unlike the reals beside it.
  EXPECT_EQ(Param(desk, "Legs"), "4");
  EXPECT_EQ(Param(desk, "Width"), "4.500000") << "a negative number stays one number: 0-(-4.5)";
  // The two failures are reported in the order of their rows, and the row that worked adds no
  // line.
  EXPECT_EQ(ReportSince(before),
            (std::vector<std::string>{ErrorLine("Type conversion failure", "Width", "Pset_In", "Label", "IfcString"),
                                      ErrorLine("Type conversion failure", "Legs", "Pset_In", "Cell", "IfcReal")}));
}

TEST_F(PsetApplierTest, RowsThatFailReportTheirCodeUnlessOptional) {
  // Pairs of equal rows differ only in OPTIONAL, and the second of each pair must stay silent.
  // Legs(2) puts an index on a parameter that is no array, which is a type mismatch. Pset_Absent
  // is a set the object does not have, and its row is reported like a missing property.
  UseConfig(Config("Update", Set("Pset_In", Row("Gone", "IfcReal", "Width") + Row("Gone", "IfcReal", "Width", "OPTIONAL=\"True\"") +
                                                Row("Width", "IfcReal", "Nope") + Row("Width", "IfcReal", "Nope", "OPTIONAL=\"True\"") +
                                                Row("Width", "IfcReal", "Legs(2)")) +
                                Set("Pset_Absent", Row("Width", "IfcReal", "Width")),
                   "<Usage>\n<AbsentWarning Value=\"On\"/>\n</Usage>\n"));
  const size_t before = Lines().size();
  // False because no row at all could be applied; in the tests above, rows that succeed make the
  // result true.
  EXPECT_FALSE(ApplyConfiguredPsetsOnImport(ElemType_Object, desk, Object(30), true));
  // Lamp1 matches no group, so no row is tried and no property error appears. The one line comes
  // from AbsentWarning being on, and names the part and its element type, 6.
  EXPECT_FALSE(ApplyConfiguredPsetsOnImport(ElemType_Object, lamp, Object(30), true));
  EXPECT_EQ(ReportSince(before),
            (std::vector<std::string>{ErrorLine("Property not found", "Width", "Pset_In", "Gone", "IfcReal"),
                                      ErrorLine("Undefined Parameter", "Nope", "Pset_In", "Width", "IfcReal"),
                                      ErrorLine("Parameter type mismatch", "Legs(2)", "Pset_In", "Width", "IfcReal"),
                                      ErrorLine("Property not found", "Width", "Pset_Absent", "Width", "IfcReal"),
                                      "Warning: LibName=Lamp1 has no conversion. TypeID:6 !"}));
  // The type name is unknown to the value conversion, so nothing can be written and the row ends
  // as a write failure.
  UseConfig(Config("Save", Set("Pset_Out", Row("Width", "IfcUnknown", "Width"))));
  // Counted again, so that the lines of the imports above are not taken for lines of this export.
  const size_t beforeSave = Lines().size();
  EXPECT_FALSE(Export(desk, 36));
  EXPECT_EQ(ReportSince(beforeSave), std::vector<std::string>{ErrorLine("Write property failure", "Width", "Pset_Out", "Width", "IfcUnknown")});
}

TEST_F(PsetApplierTest, EveryCodeHasItsLine) {
  UseConfig(Config("Save", Set("S", Row("P", "IfcReal", "Width"))));
  ASSERT_TRUE(AcquirePsetConfig(kPsetSave));
  // The text for a code stands at code - 1. Codes 7 and 11 share "Undefined error", so 11 also
  // shows what a code beyond the named ones prints.
  const char* const texts[] = {"Not valid Element",       "Parameter of Element not found", "Parameter type mismatch",
                               "Parameter dimension failure", "Type conversion failure",   "String length failure",
                               "Undefined error",         "Undefined Parameter",            "Write property failure",
                               "Property not found",      "Undefined error"};
  CXAPIElement element(ElemType_Object, UniqueIdOf{desk});
  ASSERT_TRUE(element.Load());
  CXPsetApplier applier(Object(36));
  // Filled by hand with the same words that Row would give, so ErrorLine can state the expected
  // line. The part name Desk1 is not passed in; it has to come from the loaded element.
  CXPsetConfRow row;
  row.name.Assign("P");
  row.type.Assign("IfcReal");
  row.paramName.Assign("Width");
  row.paramType.Assign("Real");
  const size_t before = Lines().size();
  std::vector<std::string> expected;
  for (int32_t code = 1; code <= 11; ++code) {
    applier.ReportError(code, element, CXString("S"), row);
    expected.push_back(ErrorLine(texts[code - 1], "Width", "S", "P", "IfcReal"));
  }
  EXPECT_EQ(ReportSince(before), expected);
}

// Indices in the text count from 1 and come back counted from 0, so Grid(2)(3) gives 1 and 2. A
// single index sets the column to 0, no index gives -1 for both, and an index that is no number
// gives -2 for both while still counting as indexed. The name may be empty, as in (4).
TEST_F(PsetApplierTest, SplitParamIndexTakesOneOrTwoIndices) {
  const struct {
    const char* text;
    bool indexed;
    const char* name;
    int32_t row, column;
  } cases[] = {
      {"Grid(2)(3)", true, "Grid", 1, 2}, {"Grid(2)", true, "Grid", 1, 0}, {"Grid", false, "Grid", -1, -1},
      {"Grid(x)", true, "Grid", -2, -2},  {"(4)", true, "", 3, 0},
  };
  for (const auto& c : cases) {
    CXString name;
    // No case expects 9, so an output the function fails to set cannot pass by chance.
    int32_t row = 9, column = 9;
    EXPECT_EQ(SplitParamIndex(CXString(c.text), &name, &row, &column), c.indexed) << c.text;
    EXPECT_STREQ(name.GetText(), c.name) << c.text;
    EXPECT_EQ(row, c.row) << c.text;
    EXPECT_EQ(column, c.column) << c.text;
  }
}

}  // namespace
}  // namespace properties::test
