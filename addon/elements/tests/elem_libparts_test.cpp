// Library parts of element records: lookups, file names, sections, the
// creation of a part step by step, parameter sections, object kinds by GUID
// pair and the registry of GUID-pair names.
#include <cstring>
#include <filesystem>
#include <string>

#include "addon/elements/tests/element_fixture.h"

namespace {

// These pairs stand for two different object kinds in the kind test. The first also serves as a
// parent or own pair in other tests, where its upper-case spelling matters because the host
// compares such texts literally.
const char* const kG2 = "{BFE5CCAD-BE4C-4B6D-9B9D-8162611C691A}-{4C55F577-C779-4EA6-8C8F-03FAD20BB7B8}";
const char* const kG11 = "{57B7C584-5C0D-11D6-A0D8-036F034B6792}-{9DE520E8-7BD5-40F6-96F9-4F596E331A00}";

using LibPartTest = ElementTest;

// A lookup answers the part's index, counted from 1, and 0 when it finds none. The placeholder is
// in the library under index 2, yet it must be reported as 0.
TEST_F(LibPartTest, LookupsSkipPlaceholdersAndFallBackToMissingLibraryPart) {
  h.project().addLibPart(planora::MakeLibPart(2, "Window A"));
  planora::LibPart placeholder = planora::MakeLibPart(4, "Ghost");
  placeholder.placeholder = true;
  h.project().addLibPart(placeholder);
  EXPECT_EQ(FindLibPartOfElemType(ElemType_Window, "Window A"), 1);
  EXPECT_EQ(FindLibPartOfElemType(ElemType_Object, "Ghost"), 0) << "a placeholder counts as absent";
  EXPECT_EQ(FindLibPartOfElemType(ElemType_Wall, "Window A"), 0);
  char buffer[32] = "untouched";
  // The substitute name has 18 characters and needs 19 bytes with its terminator. The preset text
  // shows that a buffer one byte too small is left alone rather than filled with a cut name.
  EXPECT_FALSE(GetLibPartFile(4, 7, nullptr, buffer, 18));
  EXPECT_STREQ(buffer, "untouched") << "n = 18: nothing copied";
  EXPECT_FALSE(GetLibPartFile(4, 7, nullptr, buffer, 19));
  // The false answer still means that the part is missing, so a caller must not take a filled
  // buffer for a file that was found.
  EXPECT_STREQ(buffer, "MissingLibraryPart") << "n = 19: copied, still false";
  EXPECT_TRUE(GetLibPartFile(2, 1, nullptr, buffer, 32));
  EXPECT_STREQ(buffer, "Window A");
  // "Window A" has 8 characters, so 9 bytes is the smallest size that succeeds.
  EXPECT_FALSE(GetLibPartFile(2, 1, nullptr, buffer, 8)) << "not shorter than n";
  EXPECT_TRUE(GetLibPartFile(2, 1, nullptr, nullptr, 0)) << "without a buffer: whether it exists";
}

TEST_F(LibPartTest, SectionsAreReadIntoBuffersAndStrings) {
  planora::LibPart part = planora::MakeLibPart(4, "Box");
  // Sections are stored under a four-character code and a number: the IFC text under -1, the 3D
  // script under 0. A section stored under another number would not be found by these readers.
  part.sections[{PlFourCC("IFCS"), -1}] = {'I', 'F', 'C', 'S', 'T', 'E', 'X', 'T'};
  part.sections[{PlFourCC("3DSC"), 0}] = {'B', 'L', 'O', 'C', 'K'};
  h.project().addLibPart(part);
  planora::ElementBytes o = Defaults(6);
  PutField<int32_t>(o.data(), 208, 1);
  Load(6, Add(o));
  char buffer[16];
  // The terminator goes after the n bytes copied, so the buffer must hold n + 1. That is why the
  // 16-byte buffer is passed as 15 below. An answer above n, here 8 against 4, tells the caller
  // that the text was cut.
  EXPECT_EQ(ElemRec_ReadLibPartIfcSection(records, 0, ElemType_Object, buffer, 4), 8);
  EXPECT_STREQ(buffer, "IFCS") << "n bytes, terminated, the full size answered";
  // The part is an object, so asking for it as a lamp is answered with -1, which sets it apart
  // from a section of size 0.
  EXPECT_EQ(ElemRec_ReadLibPartIfcSection(records, 0, ElemType_Lamp, buffer, 4), -1);
  EXPECT_EQ(ElemRec_ReadLibPart3DScript(records, 0, ElemType_Object, buffer, 15), 5);
  EXPECT_EQ(RecordView(&ElemRec_At(records, 0)->section).i16(4), 0);
  CXString script;
  ASSERT_TRUE(ElemRec_ReadLibPart3DScriptString(records, 0, &script));
  EXPECT_STREQ(script.GetText(), "BLOCK");
  PlHandle holder = 0, data = 0;
  ASSERT_TRUE(NewLibPartRecord(1, &holder));
  int32_t size = 0;
  ASSERT_TRUE(GetLibPart3DScriptSize(&holder, &data, &size));
  EXPECT_EQ(size, 5);
  // Both handles belong to the caller, the script data as well as the record holder, and each is
  // disposed of separately.
  hostapi::HostMemDispose(data);
  hostapi::HostMemDispose(holder);
  char own[128], parent[128];
  EXPECT_FALSE(GetLibPartTexts(9, own, parent));
}

TEST_F(LibPartTest, CreatingAPartStepByStep) {
  ElemRec_LoadDefaults(records, 0, ElemType_Window, false);
  // Type 3 is a door while the record holds a window. The mismatch only adds a line to the report:
  // the answer is still 0 and the creation goes on.
  ASSERT_EQ(ElemRec_CreateLibPart(records, 0, 3, "IfcDoor", false, nullptr), 0);
  ASSERT_EQ(h.reportLines().size(), 1u) << "a door part for a window record";
  EXPECT_EQ(h.reportLines()[0],
            "Warning: Creating Libray Object for a non conform element (e.g. wall, column...)!");
  const PlLibPartRecord& r = ElemRec_At(records, 0)->libPart;
  EXPECT_EQ(r.creating, 1);
  EXPECT_STREQ(r.parentGuid,
               "{1C5E3F21-0D4B-4A8E-9B7C-2E6F8A1D3B01}-{00000000-0000-0000-0000-000000000000}")
      << "subtype 187 for doors";
  // The list is made with its full number of entries first, and ElemRec_DefineParam then fills
  // them by index, counted from 0.
  ASSERT_EQ(ElemRec_NewParams(records, 0, 1), 0);
  ElemRec_DefineParam(records, 0, 0, "Leaf", 2, "", "", 0.9, false, false);
  // Only one section is open at a time: each is begun, written and ended before the next begins.
  // The parameter section has no such steps, as one call writes it from the list defined above and
  // the sizes A and B.
  ASSERT_EQ(ElemRec_BeginSection3D(records, 0), PlErr_None);
  ASSERT_EQ(WriteSectionText("BLOCK 1, 1, 1"), PlErr_None);
  ASSERT_EQ(HostApi_LibPartEndSection(), PlErr_None);
  ASSERT_EQ(ElemRec_BeginSectionIfc(records, 0), PlErr_None);
  ASSERT_EQ(WriteSectionText("IFC"), PlErr_None);
  ASSERT_EQ(HostApi_LibPartEndSection(), PlErr_None);
  ASSERT_EQ(ElemRec_WriteParamSection(records, 0, 0.9, 2.1), PlErr_None);
  // The save completes the creation. From here on the part is in the library, as index 1, and can
  // be looked up.
  ASSERT_EQ(ElemRec_SaveLibPart(records, 0), PlErr_None);
  const planora::LibPart* part = model().library.Find(1);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->fileName, "IfcDoor");
  EXPECT_EQ(part->a, 0.9);
  EXPECT_EQ(part->b, 2.1);
  EXPECT_EQ(part->params.Count(), 1);
  EXPECT_EQ(part->folder, DataDir() + "/IFC_LIB_OBJ/tmp") << "under the special folder 2";
  EXPECT_TRUE(std::filesystem::is_directory(DataDir() + "/IFC_LIB_OBJ"));
  EXPECT_EQ(part->sections.count({PlFourCC("IFCS"), -1}), 1u);
  const auto& text = part->sections.at({PlFourCC("3DSC"), 0});
  EXPECT_EQ(std::string(text.begin(), text.end()), "BLOCK 1, 1, 1");

  // The memo, which holds the parameter list, is released before the slot is filled with the
  // defaults of another type.
  ElemRec_FreeMemo(records, 0);
  ElemRec_LoadDefaults(records, 0, ElemType_Door, false);
  // The two refusals differ in the type asked for. The saved part is a door: asking for a door of
  // that name gives -2, asking for a window gives -3.
  EXPECT_EQ(ElemRec_CreateLibPart(records, 0, 3, "IfcDoor", false, nullptr), -2) << "a real part";
  EXPECT_EQ(ElemRec_CreateLibPart(records, 0, 2, "IfcDoor", false, nullptr), -3)
      << "the host knows the name under another type";
}

TEST_F(LibPartTest, UniqueNamesGetASuffixAndNamesAreBoundedAndMustNotBePaths) {
  ElemRec_LoadDefaults(records, 0, ElemType_Object, false);
  ASSERT_EQ(ElemRec_CreateLibPart(records, 0, 4, "Chair", true, kG2), 0);
  const std::string name = ElemRec_At(records, 0)->libPart.fileName;
  EXPECT_EQ(name.rfind("Chair", 0), 0u);
  // "Chair" has 5 characters, so a length above 6 means a suffix of at least two.
  EXPECT_GT(name.size(), 6u) << "hexadecimal time and counter";
  EXPECT_STREQ(ElemRec_At(records, 0)->libPart.parentGuid, kG2) << "the given parent replaces 189";
  // The creation has to be finished before the next one starts in the same record, and the check
  // for an open creation at the end relies on it.
  ASSERT_EQ(ElemRec_SaveLibPart(records, 0), PlErr_None);

  const std::string longName(100, 'L');
  ASSERT_EQ(ElemRec_CreateLibPart(records, 0, 4, longName.c_str(), true, nullptr), 0);
  const std::string kept = ElemRec_At(records, 0)->libPart.fileName;
  // It is the given name that is cut, never the suffix, since the suffix is what makes the name
  // unique. 63 characters and the terminator fill the field, and a last character other than L
  // shows that the suffix is there.
  EXPECT_EQ(kept.size(), 63u) << "the 64-byte field holds the name and its whole suffix";
  EXPECT_NE(kept.back(), 'L');
  ASSERT_EQ(ElemRec_SaveLibPart(records, 0), PlErr_None);

  // Both kinds of separator are refused, because the name becomes a file name and must not lead to
  // another folder.
  for (const char* bad : {"../escape", "a/b", "dir\\part"})
    EXPECT_EQ(ElemRec_CreateLibPart(records, 0, 4, bad, false, nullptr), PlErr_BadParameter) << bad;
  EXPECT_FALSE(model().library.Creating()) << "nothing reached the host";
  // Only the chair and the long name were saved; the refused names added no part.
  EXPECT_EQ(model().library.Count(), 2);
}

TEST_F(LibPartTest, ParameterSectionsAreReplacedWithCheckAndFixUp) {
  planora::LibPart part = planora::MakeLibPart(4, "Shelf");
  // The part begins with sizes 1 and 1 and an empty parameter list, so the 0.6 and the single
  // parameter found at the end can only come from the replacement.
  part.sections[{PlFourCC("PARD"), 0}] = planora::Library::BuildParamSection(1, 1, {});
  h.project().addLibPart(part);
  planora::ElementBytes o = Defaults(6);
  PutField<int32_t>(o.data(), 208, 1);
  Load(6, Add(o));
  EXPECT_FALSE(ElemRec_ReplaceParamSection(records, 0, 1, 1.0, 1.0)) << "no parameter handle";
  ASSERT_EQ(ElemRec_NewParams(records, 0, 1), 0);
  ElemRec_DefineParam(records, 0, 0, "Shelves", 1, "", "", 4, false, false);
  // Part indices count from 1, so 0 names no part and is refused even though the parameter list
  // now exists.
  EXPECT_FALSE(ElemRec_ReplaceParamSection(records, 0, 0, 1.0, 1.0));
  ASSERT_TRUE(ElemRec_ReplaceParamSection(records, 0, 1, 0.6, 1.8));
  // One check and one fix-up in total: the two refused calls above returned before reaching
  // either.
  EXPECT_EQ(model().library.sectionChecks, 1);
  EXPECT_EQ(model().library.sectionFixups, 1);
  EXPECT_EQ(model().library.Find(1)->a, 0.6);
  EXPECT_EQ(model().library.Find(1)->params.Count(), 1);
}

TEST_F(LibPartTest, ObjectKindsComeFromTheStandardGuidPairs) {
  // The part's own pair stands for no kind, so the kind has to come from its parent. The next part
  // carries a kind's pair itself.
  h.project().addLibPart(planora::MakeLibPart(4, "Wall Part", "{AAAAAAAA-0000-0000-0000-000000000001}-{AAAAAAAA-0000-0000-0000-000000000002}", kG2));
  h.project().addLibPart(planora::MakeLibPart(4, "System Part", kG11));
  h.project().addLibPart(planora::MakeLibPart(4, "Plain"));
  ElemRec_SetType(records, 0, ElemType_Object);
  ASSERT_TRUE(ElemRec_SetObjectKindByGuid(records, 0, "Wall Part"));
  // The kind is stored as a 32-bit number with its lowest byte first, so the characters of 'LBW2'
  // read backwards in memory as 2WBL. TSYS below is 'SYST' in the same way.
  EXPECT_EQ(RecordView(host()).text(4, 4), "2WBL") << "'LBW2' through the part's parent";
  EXPECT_EQ(RecordView(host()).i32(208), 1);
  EXPECT_EQ(conv()[196], 1);
  ElemRec_FreeMemo(records, 0);
  ASSERT_TRUE(ElemRec_SetObjectKindByGuid(records, 0, "System Part"));
  EXPECT_EQ(RecordView(host()).text(4, 4), "TSYS");
  ASSERT_TRUE(ElemRec_SetObjectKindByGuid(records, 0, "Plain"));
  // The slot held a kind from the part before, so 0 shows that the field is cleared and not just
  // left unset.
  EXPECT_EQ(RecordView(host()).i32(4), 0) << "no kind";
  EXPECT_FALSE(ElemRec_SetObjectKindByGuid(records, 0, "None"));
  ElemRec_SetType(records, 0, ElemType_Wall);
  // A wall takes no library part, so the call fails, but only after it has overwritten the record.
  // A caller cannot count on its old content after a false answer.
  EXPECT_FALSE(ElemRec_SetObjectKindByGuid(records, 0, "Plain"));
  EXPECT_EQ(ElemRec_GetType(records, 0), ElemType_Wall) << "the wall defaults were loaded";
}

TEST_F(LibPartTest, TheSubtypeTestRetriesWithTheHostsFormOfTheGuids) {
  const std::string lower = "{bfe5ccad-be4c-4b6d-9b9d-8162611c691a}-{4c55f577-c779-4ea6-8c8f-03fad20bb7b8}";
  // This part carries the pair as its own, which puts the host's spelling of it in the library.
  // The retry needs that: it looks up the lower-case pair by value and asks the host again with
  // the text found.
  h.project().addLibPart(planora::MakeLibPart(4, "Base", std::string(kG2)));
  h.project().addLibPart(planora::MakeLibPart(4, "Derived", "{11111111-0000-0000-0000-000000000000}-{22222222-0000-0000-0000-000000000000}", kG2));
  const char* derived = "{11111111-0000-0000-0000-000000000000}-{22222222-0000-0000-0000-000000000000}";
  EXPECT_EQ(FindGuidNamedAttribute(derived, kG2), PlErr_None);
  EXPECT_NE(hostapi::CheckLibPartSubtype(const_cast<char*>(derived), const_cast<char*>(lower.c_str())), PlErr_None)
      << "the host compares literally";
  EXPECT_EQ(FindGuidNamedAttribute(derived, lower.c_str()), PlErr_None)
      << "the registry gives the host's own text of those GUIDs";
}

TEST_F(LibPartTest, RegistryMatchesGuidsNotTextsAndFindsNothingForOtherTexts) {
  h.project().addLibPart(planora::MakeLibPart(4, "No Pair"));
  // The leading space and tab belong to the test: the pair must be recognised behind them, and the
  // name read back below must come without them.
  h.project().addLibPart(planora::MakeLibPart(4, "Paired", std::string(" \t") + kG2));
  h.project().addLibPart(planora::MakeLibPart(4, "Also No Pair", "not a pair"));
  char name[80];
  // This check has to come before the first Find, because that call is what builds the registry.
  EXPECT_FALSE(TheLibPartGuidRegistry().NameOf(2, name)) << "not built before a find";
  int32_t index = 0;
  ASSERT_TRUE(TheLibPartGuidRegistry().Find(
      "{bfe5ccad-be4c-4b6d-9b9d-8162611c691a}-{4C55F577-C779-4EA6-8C8F-03FAD20BB7B8}", &index));
  // The parts without a readable pair are skipped but still counted, so the answer is the part's
  // library index and not its position among the pairs.
  EXPECT_EQ(index, 2);
  ASSERT_TRUE(TheLibPartGuidRegistry().NameOf(2, name));
  EXPECT_STREQ(name, kG2);
  EXPECT_FALSE(TheLibPartGuidRegistry().Find("not a pair", &index))
      << "a text that is not a GUID pair finds no part";
  EXPECT_FALSE(TheLibPartGuidRegistry().Find("", &index));
  // The braces, the dash between them and the hexadecimal digits all look right, but the groups do
  // not have the lengths of a GUID. The parser has to check the layout and not just the outline.
  const std::string sixty = "{" + std::string(60, 'A') + "}-{" + std::string(8, 'B') + "}";
  GuidPair pair;
  EXPECT_FALSE(ParseGuidPair(sixty.c_str(), pair));
  EXPECT_TRUE(ParseGuidPair((std::string(kG2) + " and more").c_str(), pair)) << "text after the pair";
}

TEST_F(LibPartTest, FindLibPartLoadsTheDefaultsOfTheType) {
  h.project().addLibPart(planora::MakeLibPart(5, "Spot"));
  ElemRec_SetType(records, 0, ElemType_Lamp);
  // The door asked for does not agree with the lamp in the record. That is answered with -1 before
  // any name is looked up, as none has been set yet.
  EXPECT_EQ(ElemRec_FindLibPart(records, 0, ElemType_Door, false), -1);
  PlLibPartRecord& r = ElemRec_At(records, 0)->libPart;
  r.type = 5;
  std::strcpy(r.fileName, "Spot");
  // The 7 is a marker: finding 0 there afterwards shows that the lamp defaults replaced the record
  // before the part index was written.
  PutField<int32_t>(host(), 120, 7);
  ASSERT_EQ(ElemRec_FindLibPart(records, 0, ElemType_Lamp, true), PlErr_None);
  EXPECT_EQ(RecordView(host()).i32(208), 1);
  EXPECT_EQ(RecordView(host()).i32(120), 0);
  EXPECT_EQ(RecordView(host()).f64(104), 1.0) << "the lamp defaults";
  std::strcpy(r.fileName, "Gone");
  EXPECT_NE(ElemRec_FindLibPart(records, 0, ElemType_Lamp, false), PlErr_None);
  // This goes by the part index in the element, still 1 from the search that succeeded, and not by
  // the name. That is why it answers true and replaces "Gone" with the name of part 1.
  EXPECT_TRUE(ElemRec_HasLibPartFile(records, 0));
  EXPECT_STREQ(r.fileName, "Spot") << "read back into the record's own library-part record";
}

} // namespace
