// Element fields and library parts as extended properties: the field table
// of every element type written and read back byte for byte, names of pens
// and other attributes, texts cut to their field, indices the host does not
// know, "LIBPARAM" with its sizes, scalars and arrays restored onto a part,
// the lamp's retype, a re-export that leaves one live set, and the option.
#include <cstring>
#include <string>
#include <vector>

#include "properties/tests/properties_fixture.h"

namespace properties::test {
namespace {

// Fields of byte records at their offsets.
uint8_t FieldU8(const uint8_t* r, size_t o) { return r[o]; }
// Copies the bytes out instead of casting the pointer, since an offset into a byte record promises
// no alignment and a cast would break the aliasing rules. The other readers and the writers below
// do the same for their widths.
int16_t FieldI16(const uint8_t* r, size_t o) { int16_t v; std::memcpy(&v, r + o, sizeof v); return v; }
int32_t FieldI32(const uint8_t* r, size_t o) { int32_t v; std::memcpy(&v, r + o, sizeof v); return v; }
double FieldF64(const uint8_t* r, size_t o) { double v; std::memcpy(&v, r + o, sizeof v); return v; }
void PutU8(uint8_t* r, size_t o, uint8_t v) { r[o] = v; }
void PutI16(uint8_t* r, size_t o, int16_t v) { std::memcpy(r + o, &v, sizeof v); }
void PutI32(uint8_t* r, size_t o, int32_t v) { std::memcpy(r + o, &v, sizeof v); }
void PutF64(uint8_t* r, size_t o, double v) { std::memcpy(r + o, &v, sizeof v); }

// Two objects alike but for id and name. The helpers below take #30 by default; #31 gets no set,
// so a test can ask what a lookup answers for an object without one.
const char kObjects[] =
    "#30=IFCFURNISHINGELEMENT('3obj000000000000000000',#5,'O',$,$,$,$,$);\n"
    "#31=IFCFURNISHINGELEMENT('3obj000000000000000001',#5,'P',$,$,$,$,$);\n";

// Carries one entry through the exchange and back: a test fills or loads `records`, exports it
// onto #30, may alter the properties there, and imports them into `other`. What `other` then holds
// shows what the properties really carried. Both arrays have a single entry, hence index 0
// throughout.
class ElementPropertiesTest : public PropertiesTest {
 protected:
  void SetUp() override {
    PropertiesTest::SetUp();
    h.project().addStory(0, 0.0, "Ground");
    // The index is taken in the same statement as the add, because `last()` would answer for a
    // later entry after the next one. It is narrowed to 16 bits as the attribute fields of the
    // records are that wide.
    red = int16_t(h.project().addPen("Signal Red", 1, 0, 0).last());
    dashed = int16_t(h.project().addAttribute(3, "Long Dashes").last());
    hatch = int16_t(h.project().addAttribute(4, "Cross Hatch").last());
    sandwich = int16_t(h.project().addAttribute(5, "Sandwich Wall").last());
    brick = int16_t(h.project().addAttribute(6, "Red Brick").last());
    ASSERT_NE(exchange::GetOptions(), nullptr);
    // Has to be on before a test exports: with the option at 0 the write returns false and leaves
    // the object without a set, as the re-export test shows at its end.
    exchange::GetOptions()->image.extendedProperties = 1;
    save = std::make_unique<SaveModel>(dir);
    ASSERT_TRUE(save->OpenRecords(kObjects));
    records = ElemRec_NewArray(1);
    other = ElemRec_NewArray(1);
    ASSERT_TRUE(records && other);
  }
  void TearDown() override {
    // Goes through pointers because freeing the array needs the handle's address. A handle can
    // still be 0 here when an ASSERT ended SetUp early, so the memo is freed only for an array
    // that exists, and before the array that holds its entry.
    for (ElemRecArray* array : {&records, &other}) {
      if (*array) ElemRec_FreeMemo(*array, 0);
      ElemRec_FreeArray(array);
    }
    ReleasePsetConfig();
    // The model was made after the base SetUp, in the directory that one provides, so it goes
    // before the base TearDown.
    save.reset();
    PropertiesTest::TearDown();
  }
  ifc::IfcObject_Hnd Object(uint32_t number = 30) { return ifc::IfcObject_Hnd(save->At(number)); }
  uint8_t* Conv(ElemRecArray array) { return ElemRec_At(array, 0)->conv; }
  // The live "Planora" relationships of the object.
  std::vector<ifc::IfcInstance*> PlanoraRelations(uint32_t number = 30) {
    std::vector<ifc::IfcInstance*> found;
    // The inverse attribute is filtered for live instances, so that the counts in the tests mean
    // relationships still in force and not ones an earlier export deleted.
    for (ifc::IfcInstance* rel : Members(ifc::GetIsDefinedBy(*save->At(number))))
      if (ifc::IsLiveInstance(rel) && TextOf(ifc::IfcRoot_Hnd(rel).GetName()).EqualsText("Planora")) found.push_back(rel);
    return found;
  }
  // A property as text: Name=value for single values, Name[usage]{...}.
  static std::string Show(ifc::IfcInstance* p) {
    const std::string name = TextOf(ifc::IfcProperty_Hnd(p).GetName()).GetText();
    // Complex properties recurse, so a nested array shows in one line: the part's "List" gives
    // List[Array]{1=0 2=0.5 3=1 4=1.5}. Members are parted by one blank and keep the order of the
    // aggregate, which lets a test check order as well as content.
    if (IsA<ifc::IfcComplexProperty_Hnd>(p)) {
      std::string out = name + "[" + TextOf(ifc::IfcComplexProperty_Hnd(p).GetUsageName()).GetText() + "]{";
      bool first = true;
      for (ifc::IfcInstance* c : Members(ifc::IfcComplexProperty_Hnd(p).GetHasProperties())) {
        out += (first ? "" : " ") + Show(c);
        first = false;
      }
      return out + "}";
    }
    const ifc::IfcValue value = ifc::IfcPropertySingleValue_Hnd(p).GetNominalValue();
    double number = 0;
    // Numeric measures go through the shortest real text, so 1.5 shows as 1.5 whatever form the
    // value's own text has. What is not such a number falls through to the general conversion.
    if (NumberOf(value, kTagNumericMeasure, &number)) return name + "=" + ShortestRealText(number);
    CXValuePair pair{CXString(""), CXString("")};
    IfcValueToText(value, pair);
    return name + "=" + pair.value.GetText();
  }
  // The complex property of that name in the object's live tagged set.
  ifc::IfcInstance* Extended(const char* name, uint32_t number = 30) {
    // Gives the first match, or null when no live set has the name. The pointer is good only until
    // the next export, which deletes the old properties and makes new ones, so tests call this
    // again after exporting.
    for (ifc::IfcInstance* rel : PlanoraRelations(number)) {
      ifc::IfcInstance* set = ifc::IfcRelDefinesByProperties_Hnd(rel).GetRelatingPropertyDefinition().instance;
      for (ifc::IfcInstance* p : Members(ifc::IfcPropertySet_Hnd(set).GetHasProperties()))
        if (TextOf(ifc::IfcProperty_Hnd(p).GetName()).EqualsText(name)) return p;
    }
    return nullptr;
  }
  // A field's value of a pattern that no default holds.
  void Fill(const ElementFieldRow& row, uint8_t* conv, int32_t seed) {
    // The seed differs from row to row, so two number fields of one kind that were swapped or read
    // at the wrong offset would not compare equal. Attribute fields can only take the few indices
    // SetUp made, so they repeat.
    switch (row.kind) {
      // From 0xA0 up the top bit is set, which would expose a byte carried as a signed number. The
      // sum stays within 8 bits up to seed 95.
      case kFieldByte: PutU8(conv, size_t(row.offset), uint8_t(0xA0 + seed)); break;
      case kFieldShort: PutI16(conv, size_t(row.offset), int16_t(-1200 - seed)); break;
      case kFieldLong: PutI32(conv, size_t(row.offset), 7000000 + seed); break;
      // Thirds, fifths and the like have no exact binary form, so a value rounded to a few digits
      // on its way would fail the byte comparison.
      case kFieldReal: PutF64(conv, size_t(row.offset), 1.0 / (3 + seed)); break;
      case kFieldText:
        // Makes the longest text the field can hold: length - 1 letters and a zero in the last
        // byte. With seed 0 and length 16 that is 'a' to 'o' and the zero at position 15, so no
        // byte of the field is left unset for the comparison.
        for (int32_t k = 0; k < row.length - 1; ++k) conv[row.offset + k] = uint8_t('a' + (seed + k) % 26);
        conv[row.offset + row.length - 1] = 0;
        break;
      case kFieldPen: PutI16(conv, size_t(row.offset), red); break;
      case kFieldLineType: PutI16(conv, size_t(row.offset), dashed); break;
      case kFieldMaterial: PutI16(conv, size_t(row.offset), brick); break;
      // A fill field serves two attribute tables, told apart by sign: positive for a hatch,
      // negative for a composite. Odd seeds take the first and even seeds the second, so a table
      // with several fill rows in sequence tries both.
      case kFieldFill: PutI16(conv, size_t(row.offset), int16_t(seed % 2 ? hatch : -sandwich)); break;
      default: break;
    }
  }
  static size_t Width(const ElementFieldRow& row) {
    switch (row.kind) {
      case kFieldByte: return 1;
      case kFieldLong: return 4;
      case kFieldReal: return 8;
      case kFieldText: return size_t(row.length);
      // Shorts and the four attribute kinds are all 16 bits wide. A new kind of another width
      // needs its own case here and in Fill, or the comparison would cover the wrong number of
      // bytes.
      default: return 2;
    }
  }
  // The order of the parameters matters to the tests: Width is 0, Finish 1, Grid 2 and List 3, and
  // the tables are later asked for by the numbers 2 and 3. The part is given back through `out`
  // complete, so that LoadElement can place the same parameters on an element. Returns the index
  // of the new part.
  int32_t AddPart(int32_t libType, const std::string& name, planora::LibPart* out = nullptr) {
    planora::LibPart part = planora::MakeLibPart(libType, name);
    planora::AddParam(part.params, planora::MakeParam("Width", 2, 1.5));
    planora::AddParam(part.params, planora::MakeParam("Finish", 12, 0, "oak"));
    std::vector<uint8_t> grid(6 * 8, 0);
    // The array is stored row by row: 3 rows of 2 columns hold 10 11, 12 13 and 14 15. Column 1 is
    // therefore 10 12 14, the sequence the export writes as its first vector.
    for (int k = 0; k < 6; ++k) planora::PutField<double>(grid.data(), size_t(8 * k), 10.0 + k);
    planora::AddParam(part.params, planora::MakeArrayParam("Grid", 2, 3, 2), grid);
    std::vector<uint8_t> list(4 * 8, 0);
    for (int k = 0; k < 4; ++k) planora::PutField<double>(list.data(), size_t(8 * k), 0.5 * k);
    planora::AddParam(part.params, planora::MakeArrayParam("List", 4, 4, 1), list);
    part.a = 2.0;
    part.b = 0.5;
    h.project().addLibPart(part);
    if (out) *out = part;
    return h.project().last();
  }
  // Entry 0 of the records loaded from a new host element of the type.
  void LoadElement(int32_t type, int32_t libIndex, const planora::LibPart& part) {
    planora::ElementBytes e = planora::DefaultElement(type);
    planora::PutField<int32_t>(e.data(), 208, libIndex);
    // Objects and lamps hold ratios to the part's sizes at these offsets. Other types must be left
    // out: the door test reads offset 104 as a size itself, not as a ratio.
    if (type == ElemType_Object || type == ElemType_Lamp) {
      planora::PutField<double>(e.data(), 104, 1.5);  // ratios of the part's 2.0 and 0.5
      planora::PutField<double>(e.data(), 112, 4.0);
    }
    planora::StoredMemo memo;
    memo.hasParams = true;
    memo.params = part.params;
    const int32_t index = h.project().addElement(e, memo).last();
    // Type and index tell the load which element to fetch, so they are set after the clearing and
    // before the load. A failing ASSERT here leaves only this helper; the calling test goes on.
    ElemRec_Clear(records, 0);
    ElemRec_SetType(records, 0, type);
    ElemRec_SetIndex(records, 0, index);
    ASSERT_TRUE(ElemRec_Load(records, 0));
  }

  std::unique_ptr<SaveModel> save;
  ElemRecArray records = 0;
  ElemRecArray other = 0;
  int16_t red = 0, dashed = 0, hatch = 0, sandwich = 0, brick = 0;
};

// Exports one type after another onto the same object, which also proves that a set is replaced
// even when the new one belongs to another element type. The single relationship counted after the
// loop rests on that.
TEST_F(ElementPropertiesTest, EveryFieldTableRoundTripsByteForByte) {
  const int32_t types[] = {ElemType_Mesh, ElemType_Object, ElemType_Lamp,   ElemType_Beam,
                           ElemType_Slab, ElemType_Roof,   ElemType_Column, ElemType_Wall,
                           ElemType_Zone, ElemType_Door,   ElemType_Window};
  for (const int32_t type : types) {
    const char* typeName = nullptr;
    ElementFieldTable table = nullptr;
    ASSERT_TRUE(FieldTableOfType(type, &typeName, &table)) << type;
    ElemRec_Clear(records, 0);
    ElemRec_SetType(records, 0, type);
    int32_t seed = 0;
    // A row whose kind is zero ends the table.
    for (const ElementFieldRow* row = table; row->kind; ++row) Fill(*row, Conv(records), seed++);
    // The stamp's part and type must be ones the host has.
    if (type == ElemType_Zone) {
      // Fill has put numbers around 7000000 in these two fields. The import would refuse them and
      // keep the zeros of the cleared target, and the comparison would fail; a pair of zeros is
      // accepted as it stands.
      PutI32(Conv(records), 464, 0);
      PutI32(Conv(records), 500, 0);
    }
    save->OpenNew();
    ASSERT_TRUE(WriteElementExtendedProperties(save->context, records, 0, Object())) << typeName;
    ASSERT_NE(Extended(typeName), nullptr) << typeName;
    // Starts from a cleared entry, so that a pattern found there afterwards can only have come
    // from the properties.
    ElemRec_Clear(other, 0);
    ElemRec_SetType(other, 0, type);
    ASSERT_TRUE(ImportElementExtendedProperties(Object(), other, 0)) << typeName;
    // Compares field by field and not the whole record, since bytes outside the table are not
    // carried.
    for (const ElementFieldRow* row = table; row->kind; ++row)
      EXPECT_EQ(std::memcmp(Conv(records) + row->offset, Conv(other) + row->offset, Width(*row)), 0)
          << typeName << " " << row->name;
    int32_t found = 0;
    ElementFieldTable again = nullptr;
    ASSERT_TRUE(FindExtendedPropertySet(Object(), nullptr, &found, &again));
    EXPECT_EQ(found, type);
    // Any type but the one exported will do; a wall is tried as a door and the rest as walls. The
    // import has to go by the type of the set and refuse it.
    ElemRec_SetType(other, 0, type == ElemType_Wall ? ElemType_Door : ElemType_Wall);
    EXPECT_FALSE(ImportElementExtendedProperties(Object(), other, 0)) << "a set of another type";
  }
  EXPECT_EQ(PlanoraRelations().size(), 1u) << "each export replaced the one before";
}

// First checks what untouched fields export as, in table order, then alters the values in place.
// An unusable value costs only its own field: the import still returns true and the fields around
// it are read.
TEST_F(ElementPropertiesTest, FieldsReadBackByTheRulesOfTheirKinds) {
  ElemRec_SetType(records, 0, ElemType_Door);
  ASSERT_TRUE(WriteElementExtendedProperties(save->context, records, 0, Object()));
  ifc::IfcInstance* door = Extended("DOOR");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(Show(door),
            "DOOR[Planora]{INFO= REVEAL=0 HEAD DEPTH=0 SILL DEPTH=0 JAMB DEPTH=0 JAMB DEPTH 2=0 HINGE AT START=0 "
            "SWING TO INTERIOR=0 REFSIDE=0}");
  // What another writer may have put there: a text longer than its field,
  // a byte beyond 8 bits, a real given as an integer number, a value of
  // the wrong type, a name twice.
  const auto value = [&](const char* name, const ifc::IfcValue& v) {
    for (ifc::IfcInstance* p : Members(ifc::IfcComplexProperty_Hnd(door).GetHasProperties()))
      if (TextOf(ifc::IfcProperty_Hnd(p).GetName()).EqualsText(name)) {
        ifc::IfcPropertySingleValue_Hnd(p).SetNominalValue(v);
        return;
      }
  };
  // The field at offset 40 keeps 15 characters and the closing zero, so the text ends after "a
  // text of more " with its blank.
  value("INFO", DescriptiveValue("a text of more than fifteen characters"));
  // 0x1FF is 511, one bit too wide for the byte field; its low 8 bits give 0xFF.
  value("REVEAL", IntegerValue(0x1FF));
  value("HEAD DEPTH", LabelValue("0.5"));
  value("HINGE AT START", IntegerValue(3));
  // Marks the target with a pattern, so a field the import leaves alone can be told from one set
  // to zero. HEAD DEPTH, now a label, has to keep its eight bytes of 0x55.
  std::memset(Conv(other), 0x55, 200);
  ElemRec_SetType(other, 0, ElemType_Door);
  ASSERT_TRUE(ImportElementExtendedProperties(Object(), other, 0));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Conv(other) + 40)), "a text of more ");
  EXPECT_EQ(FieldU8(Conv(other), 112), 0xFF) << "the low 8 bits";
  EXPECT_EQ(FieldF64(Conv(other), 128), FieldF64(std::vector<uint8_t>(8, 0x55).data(), 0))
      << "a value of another type leaves the field";
  EXPECT_EQ(FieldU8(Conv(other), 160), 3);
  // Starts at a value the property does not have, so that 3 must come from the read. This call
  // looks a property up by name on the object and needs no element entry.
  uint8_t swing = 9;
  EXPECT_TRUE(ReadExtendedPropertyValue(Object(), "HINGE AT START", &swing));
  EXPECT_EQ(swing, 3);
  EXPECT_FALSE(ReadExtendedPropertyValue(Object(), "HEAD DEPTH", &swing)) << "no byte field of an integer";
  EXPECT_FALSE(ReadExtendedPropertyValue(Object(31), "REVEAL", &swing)) << "an object without the set";
  EXPECT_FALSE(ImportElementExtendedProperties(Object(31), other, 0));
}

// Pens and line types cross as names, since an index has meaning only in one project. The export
// writes a name even for an index without an attribute, and the import, finding no attribute of
// that name, sets 0.
TEST_F(ElementPropertiesTest, AttributesGoByNameAndUnknownNamesGiveZero) {
  ElemRec_SetType(records, 0, ElemType_Wall);
  PutI16(Conv(records), 268, red);
  PutI16(Conv(records), 270, 77);  // no line type of that index
  ASSERT_TRUE(WriteElementExtendedProperties(save->context, records, 0, Object()));
  const std::string wall = Show(Extended("WALL"));
  // The blank closing the searched text ends the value, so a longer name that merely begins the
  // same would not pass.
  EXPECT_NE(wall.find("WALL CONTPEN=Signal Red "), std::string::npos) << wall;
  EXPECT_NE(wall.find("WALL CONTLTYPE=Missing Line (77) "), std::string::npos) << wall;
  for (ifc::IfcInstance* p : Members(ifc::IfcComplexProperty_Hnd(Extended("WALL")).GetHasProperties()))
    if (TextOf(ifc::IfcProperty_Hnd(p).GetName()).EqualsText("WALL CONTPEN"))
      ifc::IfcPropertySingleValue_Hnd(p).SetNominalValue(DescriptiveValue("Gone"));
  ElemRec_SetType(other, 0, ElemType_Wall);
  // A value other than 0 beforehand shows that the import writes the 0 and does not just skip the
  // field.
  PutI16(Conv(other), 268, 5);
  ASSERT_TRUE(ImportElementExtendedProperties(Object(), other, 0));
  EXPECT_EQ(FieldI16(Conv(other), 268), 0) << "a pen that no longer exists";
  EXPECT_EQ(FieldI16(Conv(other), 270), 0);
}

// Index and type are judged one by one, so one can be taken while the other is refused. Zeros in
// both are accepted, whereas type 0 next to the unknown index -3 is reported too.
TEST_F(ElementPropertiesTest, StampIndicesTheHostDoesNotKnowAreReportedAndKept) {
  planora::LibPart part;
  const int32_t stamp = AddPart(6, "Stamp1", &part);
  // What the file gives, what the zone then holds, and the fields reported.
  const struct {
    int32_t libIndex, libType;
    int32_t heldIndex, heldType;
    std::vector<std::string> reported;
  } cases[] = {
      {stamp, 6, stamp, 6, {}},
      {0, 0, 0, 0, {}},
      {stamp + 40, 6, stamp, 6, {"SPACE LIBIND the value " + std::to_string(stamp + 40)}},
      {-3, 0, stamp, 6, {"SPACE LIBIND the value -3", "SPACE LIBTYPE the value 0"}},
      {stamp, 4, stamp, 6, {"SPACE LIBTYPE the value 4"}},
  };
  for (const auto& c : cases) {
    ElemRec_Clear(records, 0);
    ElemRec_SetType(records, 0, ElemType_Zone);
    PutI32(Conv(records), 464, c.libIndex);
    PutI32(Conv(records), 500, c.libType);
    ASSERT_TRUE(WriteElementExtendedProperties(save->context, records, 0, Object()));
    ElemRec_Clear(other, 0);
    ElemRec_SetType(other, 0, ElemType_Zone);
    // The target holds a stamp the host knows, so a refused value shows as this one remaining.
    PutI32(Conv(other), 464, stamp);
    PutI32(Conv(other), 500, 6);
    // Warnings of earlier cases stay in the report, so only the difference counts: one line per
    // refused field.
    const size_t before = LinesStartingWith("Warning: The extended properties");
    ASSERT_TRUE(ImportElementExtendedProperties(Object(), other, 0));
    ReportStream().EndLine();
    EXPECT_EQ(FieldI32(Conv(other), 464), c.heldIndex) << c.libIndex << " " << c.libType;
    EXPECT_EQ(FieldI32(Conv(other), 500), c.heldType) << c.libIndex << " " << c.libType;
    EXPECT_EQ(LinesStartingWith("Warning: The extended properties"), before + c.reported.size());
    for (const std::string& field : c.reported)
      EXPECT_TRUE(HasLine("Warning: The extended properties of #30 give " + field +
                          ", which the host does not know; the field keeps its value.\r"))
          << field;
  }
}

// Checks the written form first, then changes four values in the properties and restores them onto
// a cleared entry. The part is found again by its name, and its parameters take the values of the
// file.
TEST_F(ElementPropertiesTest, LibParamCarriesThePartItsSizesAndParameters) {
  planora::LibPart part;
  const int32_t index = AddPart(3, "Door7", &part);
  LoadElement(ElemType_Door, index, part);
  // A host before 8.0 writes the sizes.
  h.host().Config().mainVersion = 3;
  ASSERT_TRUE(WriteElementExtendedProperties(save->context, records, 0, Object()));
  ifc::IfcInstance* libParam = Extended("LIBPARAM");
  ASSERT_NE(libParam, nullptr);
  // Grid is written by columns: two vectors of three, where value r of vector c is stored cell
  // 2*(r-1)+(c-1). Vector 2 thus takes cells 1, 3 and 5, which hold 11, 13 and 15. List has one
  // column and needs no vector level.
  EXPECT_EQ(Show(libParam),
            "LIBPARAM[Planora]{API_LIBNAME=Door7 A=" + ShortestRealText(FieldF64(ElemRec_Element(records, 0), 88)) +
                " B=" + ShortestRealText(FieldF64(ElemRec_Element(records, 0), 104)) + " Width=1.5 Finish=oak Grid[Array]{1[Vector]{1=10 2=12 3=14} 2[Vector]{1=11 2=13 3=15}} "
                "List[Array]{1=0 2=0.5 3=1 4=1.5}}");

  // Values of the file that differ from the part's own, restored onto a
  // door entry that had no part.
  const auto cell = [&](ifc::IfcInstance* complex, const char* name) -> ifc::IfcPropertySingleValue_Hnd {
    for (ifc::IfcInstance* p : Members(ifc::IfcComplexProperty_Hnd(complex).GetHasProperties()))
      if (TextOf(ifc::IfcProperty_Hnd(p).GetName()).EqualsText(name)) return ifc::IfcPropertySingleValue_Hnd(p);
    return ifc::IfcPropertySingleValue_Hnd();
  };
  const auto complexOf = [&](ifc::IfcInstance* complex, const char* name) {
    // The single-value handle merely carries the instance that was found, so the same lookup by
    // name serves for complex properties when the instance is taken back out.
    return cell(complex, name).instance;
  };
  cell(libParam, "Width").SetNominalValue(NumericValue(2.25));
  cell(libParam, "Finish").SetNominalValue(LabelValue("ash"));
  // Value 3 of vector 2 is row 3, column 2, the last of the six stored cells; hence the 99 at the
  // end of the expected row-wise list.
  cell(complexOf(complexOf(libParam, "Grid"), "2"), "3").SetNominalValue(NumericValue(99));
  cell(complexOf(libParam, "List"), "4").SetNominalValue(NumericValue(7));
  ElemRec_Clear(other, 0);
  ElemRec_SetType(other, 0, ElemType_Door);
  ASSERT_TRUE(ImportLibPartExtendedProperties(Object(), other, 0));
  EXPECT_EQ(ElemRec_GetLibIndex(other, 0), index);
  double value = 0;
  char text[256] = {};
  // Asked for in capitals although the part spells it "Width": names of parameters match without
  // regard to case.
  ASSERT_TRUE(ElemRec_GetParamNumber(other, 0, "WIDTH", -1, &value));
  EXPECT_EQ(value, 2.25);
  ASSERT_TRUE(ElemRec_GetParamText(other, 0, "FINISH", -1, text, sizeof text));
  EXPECT_STREQ(text, "ash");
  CXParamArray table;
  ASSERT_TRUE(ElemRec_GetParamTable(other, 0, 2, &table));
  EXPECT_EQ(table.rows, 3);
  EXPECT_EQ(table.columns, 2);
  const double grid[] = {10, 11, 12, 13, 14, 99};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(*table.numbers.Get(k), grid[k]) << k;
  ASSERT_TRUE(ElemRec_GetParamTable(other, 0, 3, &table));
  EXPECT_EQ(table.rows, 4);
  EXPECT_EQ(table.columns, 1);
  EXPECT_EQ(*table.numbers.Get(3), 7.0);
  EXPECT_EQ(*table.numbers.Get(1), 0.5);
}

// One object is exported twice with only the host version changed. The searched texts run on to
// "Width", so they prove both that A and B stand directly after the name and that nothing stands
// there later.
TEST_F(ElementPropertiesTest, TheSizesGoOnlyToHostsBeforeEightAndObjectsGiveThemWhole) {
  planora::LibPart part;
  const int32_t index = AddPart(4, "Desk9", &part);
  LoadElement(ElemType_Object, index, part);
  h.host().Config().mainVersion = 3;
  ASSERT_TRUE(WriteElementExtendedProperties(save->context, records, 0, Object()));
  std::string shown = Show(Extended("LIBPARAM"));
  EXPECT_NE(shown.find("API_LIBNAME=Desk9 A=3 B=2 Width"), std::string::npos) << "ratios 1.5 and 4 of 2.0 and 0.5: " << shown;
  h.host().Config().mainVersion = 4;
  ASSERT_TRUE(WriteElementExtendedProperties(save->context, records, 0, Object()));
  shown = Show(Extended("LIBPARAM"));
  EXPECT_NE(shown.find("API_LIBNAME=Desk9 Width"), std::string::npos) << "8.0 writes no A and B: " << shown;
}

// The retype has to come before the part is looked up. Lamp3 was added under library type 5, while
// the desk of the test above uses 4, so a search still made for an object would miss it.
TEST_F(ElementPropertiesTest, ALampSetTurnsAnObjectEntryIntoALamp) {
  planora::LibPart part;
  const int32_t lampIndex = AddPart(5, "Lamp3", &part);
  LoadElement(ElemType_Lamp, lampIndex, part);
  ASSERT_TRUE(WriteElementExtendedProperties(save->context, records, 0, Object()));
  ASSERT_NE(Extended("LAMP"), nullptr) << "a lamp has the object table under its own name";
  ElemRec_SetType(other, 0, ElemType_Object);
  ASSERT_TRUE(ImportLibPartExtendedProperties(Object(), other, 0));
  EXPECT_EQ(ElemRec_GetType(other, 0), ElemType_Lamp);
  EXPECT_EQ(ElemRec_GetLibIndex(other, 0), lampIndex) << "the part is looked up among the lamps";
}

// Three ways to spoil the first property: another name, the right name with a value that is no
// label, and a label naming no part. The rest stays as exported, so the first property alone
// decides the result.
TEST_F(ElementPropertiesTest, LibParamThatDoesNotStartWithTheNameRestoresNothing) {
  planora::LibPart part;
  const int32_t index = AddPart(3, "Door7", &part);
  LoadElement(ElemType_Door, index, part);
  ASSERT_TRUE(WriteElementExtendedProperties(save->context, records, 0, Object()));
  ifc::IfcComplexProperty_Hnd libParam(Extended("LIBPARAM"));
  const std::vector<ifc::IfcInstance*> kept = Members(libParam.GetHasProperties());
  const struct {
    const char* name;
    ifc::IfcValue value;
  } cases[] = {{"API_NAME", LabelValue("Door7")}, {"API_LIBNAME", DescriptiveValue("Door7")},
               {"API_LIBNAME", LabelValue("NoSuchPart")}};
  for (const auto& c : cases) {
    ifc::IfcSet<ifc::IfcProperty_Hnd> properties{ifc::IfcEmptyAggr()};
    properties.Add(ifc::CreateIfcPropertySingleValue(save->context.Factory(), ifc::IfcString(c.name), ifc::IfcString(),
                                                     c.value, ifc::IfcUnit())
                       .instance);
    // Starts at 1 because kept[0] is the original name property, whose place the altered one has
    // taken. The position matters, as the name is expected first.
    for (size_t k = 1; k < kept.size(); ++k) properties.Add(kept[k]);
    libParam.SetHasProperties(properties);
    ElemRec_Clear(other, 0);
    ElemRec_SetType(other, 0, ElemType_Door);
    EXPECT_FALSE(ImportLibPartExtendedProperties(Object(), other, 0)) << c.name;
    EXPECT_EQ(ElemRec_GetLibIndex(other, 0), 0) << c.name;
  }
}

TEST_F(ElementPropertiesTest, AnArrayWithoutUsableValuesLeavesTheParameter) {
  planora::LibPart part;
  const int32_t index = AddPart(3, "Door7", &part);
  LoadElement(ElemType_Door, index, part);
  ASSERT_TRUE(WriteElementExtendedProperties(save->context, records, 0, Object()));
  // Every value of "List" made an integer: none fixes the array.
  for (ifc::IfcInstance* p : Members(ifc::IfcComplexProperty_Hnd(Extended("LIBPARAM")).GetHasProperties()))
    if (TextOf(ifc::IfcProperty_Hnd(p).GetName()).EqualsText("List"))
      for (ifc::IfcInstance* cell : Members(ifc::IfcComplexProperty_Hnd(p).GetHasProperties()))
        ifc::IfcPropertySingleValue_Hnd(cell).SetNominalValue(IntegerValue(9));
  // The entry has only its type; the part still comes from the name in the set. An array that
  // cannot be used does not fail the import, and a 9 in the table would show that the integers had
  // been taken.
  ElemRec_SetType(other, 0, ElemType_Door);
  ASSERT_TRUE(ImportLibPartExtendedProperties(Object(), other, 0));
  CXParamArray table;
  ASSERT_TRUE(ElemRec_GetParamTable(other, 0, 3, &table));
  EXPECT_EQ(*table.numbers.Get(1), 0.5) << "the part's own values stay";
  EXPECT_EQ(*table.numbers.Get(3), 1.5);
}

// Exported again, the object keeps its relationship and set (their
// GlobalIds and owner history), which take the new properties.
TEST_F(ElementPropertiesTest, AReExportLeavesOneLiveSetAndTheOptionOffRemovesIt) {
  planora::LibPart part;
  const int32_t index = AddPart(3, "Door7", &part);
  LoadElement(ElemType_Door, index, part);
  ASSERT_TRUE(WriteElementExtendedProperties(save->context, records, 0, Object()));
  // The instances are remembered by address, to tell below whether the second export kept them or
  // made new ones. Deleted instances can still be asked for their state and members here.
  ifc::IfcInstance* firstRelation = PlanoraRelations().at(0);
  ifc::IfcInstance* firstSet =
      ifc::IfcRelDefinesByProperties_Hnd(firstRelation).GetRelatingPropertyDefinition().instance;
  ifc::IfcInstance* firstLibParam = Extended("LIBPARAM");
  ASSERT_TRUE(ExportElementProperties(save->context, records, 0, Object()));
  ASSERT_EQ(PlanoraRelations().size(), 1u);
  EXPECT_EQ(PlanoraRelations()[0], firstRelation);
  EXPECT_FALSE(firstRelation->IsDeleted());
  EXPECT_FALSE(firstSet->IsDeleted());
  EXPECT_TRUE(firstLibParam->IsDeleted());
  EXPECT_NE(Extended("LIBPARAM"), nullptr);
  EXPECT_NE(Extended("LIBPARAM"), firstLibParam) << "the set holds the new properties";
  for (ifc::IfcInstance* p : Members(ifc::IfcComplexProperty_Hnd(firstLibParam).GetHasProperties()))
    EXPECT_TRUE(p->IsDeleted()) << "the complex property's own properties go with it";
  // The written file is checked as well, since a deleted relationship that still reached it would
  // not show in the live relations counted above.
  const std::string text = save->Write("twice.ifc");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(P21ToolErrors(dir + "twice.ifc"), 0);
  size_t planora = 0;
  for (size_t at = text.find("'Planora','ExtendedProperties'"); at != std::string::npos;
       at = text.find("'Planora','ExtendedProperties'", at + 1))
    ++planora;
  EXPECT_EQ(planora, 1u) << "only the live relationship is written";

  exchange::GetOptions()->image.extendedProperties = 0;
  // The false does not mean that nothing happened: the call still removes the set of the earlier
  // export.
  EXPECT_FALSE(WriteElementExtendedProperties(save->context, records, 0, Object()));
  EXPECT_TRUE(PlanoraRelations().empty()) << "the option off removes the set and writes none";
}

// Characters that are not digits are skipped and the digits joined, so "12a3" gives 123. Text
// without digits and a null pointer give 0, and a number too long for 32 bits comes out as
// 999999999.
TEST_F(ElementPropertiesTest, DigitsMakeTheNumberOfAName) {
  const struct {
    const char* text;
    int32_t number;
  } cases[] = {{"12a3", 123}, {"", 0}, {"abc", 0}, {"7", 7}, {nullptr, 0}, {"99999999999999", 999999999}};
  for (const auto& c : cases) EXPECT_EQ(DigitsToNumber(c.text), c.number) << (c.text ? c.text : "null");
  EXPECT_STREQ(ConcatStrings(CXString("ab"), CXString("cd")).GetText(), "abcd");
}

}  // namespace
}  // namespace properties::test
