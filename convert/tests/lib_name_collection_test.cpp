// The names of generated parts: the text hash and its golden values, the
// parts of the library taken in by their names, and the reuse of a part
// only when its content is that of the new one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shapes/tests/lib_part_fixture.h"

namespace convert {
namespace {

TEST(HashLibPartText, GoldenValues) {
  const struct {
    const char* text;
    uint32_t hash;
  } cases[] = {
      {"", 0}, {"   \t\r\n", 0}, {"abc", 0x12A}, {"a b c", 0x12F}, {"a", 97}, {"{|}~", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(HashLibPartText(c.text), c.hash) << '"' << c.text << '"';
  EXPECT_EQ(HashLibPartText(nullptr), 0u);
}

TEST(HashLibPartText, TheHashIsOfTheChunksNotOfTheJoinedText) {
  shapes::ScriptText whole, split;
  AppendScriptText(whole, "abcdef");
  split.Append(CXString("abc"));
  split.Append(CXString("def"));
  EXPECT_EQ(HashLibPartScript(whole), HashLibPartText("abcdef"));
  EXPECT_EQ(HashLibPartScript(split), HashLibPartText("abc") ^ HashLibPartText("def"));
  EXPECT_NE(HashLibPartScript(whole), HashLibPartScript(split));
  // Blanks that move the other characters change the hash.
  EXPECT_NE(HashLibPartText("ab c"), HashLibPartText("abc "));
}

class LibNameCollectionTest : public LibPartTest {
 protected:
  // A library part of our own name and 3D script, as an earlier import or
  // another program left it.
  int32_t AddPart(const char* name, const char* script3D, bool with3D = true) {
    planora::LibPart p;
    p.type = 4;
    p.fileName = name;
    if (with3D) p.sections[{PlFourCC("3DSC"), 0}] = std::vector<uint8_t>(script3D, script3D + std::strlen(script3D));
    return model().library.Add(p);
  }
  struct Made {
    bool reused = false;
    int32_t libIndex = 0;
    std::string name;
  };
  // The protocol of every script writer: ask, else make and record.
  Made Place(const char* script3D, const shapes::CXParamList& parameters, const char* valueList = "") {
    Fresh();
    shapes::ScriptText s2, s3;
    AppendScriptText(s2, "HOTSPOT2 0, 0");
    AppendScriptText(s3, script3D);
    const CXString values(valueList);
    LibPartContent content{&s2, &s3, nullptr, &values, &parameters};
    CXString name("IFC2XBE");
    CXLibNameCollection::Record record;
    Made m;
    m.reused = CXLibNameCollection::Instance().GetName(records, 0, 4, &name, content, &record);
    m.name = name.GetText();
    if (!m.reused) {
      LibPartSpec spec{4, name.GetText(), &s2, &s3, "IFCBEAM_STANDARD", true, &parameters, &values};
      EXPECT_EQ(Do_LibObjectFromCStr(records, 0, spec), 0);
      EXPECT_TRUE(CXLibNameCollection::Instance().ScanLibrary(records, 0, &record));
    }
    m.libIndex = ElemRec_GetLibIndex(records, 0);
    return m;
  }
  double Param(const char* name) {
    double v = -1;
    EXPECT_TRUE(ElemRec_GetParamNumber(records, 0, name, 0, &v)) << name;
    return v;
  }
};

TEST_F(LibNameCollectionTest, TheLibraryScanTakesInTheNamesOfGeneratedParts) {
  const struct {
    const char* name;
    bool taken;
    uint32_t hash;
  } cases[] = {
      {"IFC2XBEH0000012AH", true, 0x12A},     {"IFC2XBEH0000012AH5f3a", true, 0x12A},
      {"IFC2XSLHdeadBEEFH", true, 0xDEADBEEF}, {"IFC2XBE0000012A", false, 0},
      {"IFC2XBEH00G0012AH", false, 0},        {"ifc2xBEH0000012AH", false, 0},
      {"IFC2XBEH0000012A", false, 0},
  };
  std::vector<CXLibNameCollection::Record> expected;
  for (const auto& c : cases) {
    const int32_t index = AddPart(c.name, "X");
    if (c.taken) expected.push_back({4, c.hash, index});
  }
  CXLibNameCollection collection;
  collection.CollectExistingParts();
  ASSERT_EQ(collection.Records().size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(collection.Records()[k].hash, expected[k].hash);
    EXPECT_EQ(collection.Records()[k].libIndex, expected[k].libIndex);
    EXPECT_EQ(collection.Records()[k].libType, 4);
  }
}

TEST_F(LibNameCollectionTest, AnEqualPartIsReusedWithTheElementsOwnValues) {
  const shapes::CXParamList first = {{"w", "width", "0.5", 2, false, false}};
  const shapes::CXParamList second = {{"w", "width", "0.75", 2, false, false}};
  const Made a = Place("BLOCK w, 1, 1", first);
  ASSERT_FALSE(a.reused);
  EXPECT_EQ(a.name.substr(0, 8), "IFC2XBEH");
  EXPECT_EQ(a.name.size(), 17u);
  EXPECT_DOUBLE_EQ(Param("W"), 0.5);
  const int32_t parts = model().library.Count();
  const Made b = Place("BLOCK  w,\n 1, 1", second);
  EXPECT_FALSE(b.reused) << "other blanks move the characters: another hash";
  const Made c = Place("BLOCK w, 1, 1", second);
  EXPECT_TRUE(c.reused);
  EXPECT_EQ(c.libIndex, a.libIndex);
  EXPECT_DOUBLE_EQ(Param("W"), 0.75);
  EXPECT_EQ(model().library.Count(), parts + 1);
}

// Each element of a reused part compares its content with the part's: the
// part's sections and parameters are read from the library once an import,
// and again only for a part made anew under the same index.
TEST_F(LibNameCollectionTest, APartsContentIsReadFromTheLibraryOnceAnImport) {
  const shapes::CXParamList list = {{"w", "width", "0.5", 2, false, false}};
  const auto reads = [&] {
    int n = 0;
    for (const planora::CallEntry& e : h.calls().Entries())
      n += e.name == "LibPartGetSection" || e.name == "LibPartGetParams";
    return n;
  };
  const Made first = Place("BLOCK w, 1, 1", list);
  ASSERT_FALSE(first.reused);
  h.calls().Clear();
  ASSERT_TRUE(Place("BLOCK w, 1, 1", list).reused);
  const int once = reads();
  EXPECT_GE(once, 4) << "three sections and the parameters";
  for (int k = 0; k < 5; ++k) {
    const Made again = Place("BLOCK w, 1, 1", list);
    EXPECT_TRUE(again.reused);
    EXPECT_EQ(again.libIndex, first.libIndex);
  }
  const int taken = reads() - once;
  h.calls().Clear();
  ASSERT_TRUE(Place("BLOCK w, 1, 1", list).reused);
  EXPECT_EQ(taken, 5 * reads()) << "each later reuse reads only what the element takes of the part";
  EXPECT_LT(reads(), once);

  CXLibNameCollection::Free();
  h.calls().Clear();
  ASSERT_TRUE(Place("BLOCK w, 1, 1", list).reused);
  EXPECT_EQ(reads(), once) << "a new import reads the part again";
}

TEST_F(LibNameCollectionTest, ANewImportFindsThePartsOfTheLastOneInTheLibrary) {
  const shapes::CXParamList list = {{"w", "width", "0.5", 2, false, false}};
  const Made a = Place("BLOCK w, 1, 1", list);
  ASSERT_FALSE(a.reused);
  CXLibNameCollection::Free();
  const Made b = Place("BLOCK w, 1, 1", list);
  EXPECT_TRUE(b.reused);
  EXPECT_EQ(b.libIndex, a.libIndex);
}

// Equal names cancel in the XOR of the parameter names, and a part without
// a 3D script once passed on its hash alone: neither is reused now.
TEST_F(LibNameCollectionTest, APartIsReusedOnlyWhenItsContentIsTheSame) {
  const shapes::CXParamList none;
  const shapes::CXParamList twice = {{"p", "", "1", 2, false, false}, {"p", "", "1", 2, false, false}};
  const Made plain = Place("BLOCK 1, 1, 1", none);
  ASSERT_FALSE(plain.reused);
  const Made doubled = Place("BLOCK 1, 1, 1", twice);
  EXPECT_EQ(doubled.name, plain.name) << "the two names cancel in the hash";
  EXPECT_FALSE(doubled.reused);
  EXPECT_NE(doubled.libIndex, plain.libIndex);

  const shapes::CXParamList text = {{"p", "", "1", 12, false, false}};
  const shapes::CXParamList length = {{"p", "", "1", 2, false, false}};
  const Made t = Place("BLOCK 2, 2, 2", text);
  ASSERT_FALSE(t.reused);
  const Made l = Place("BLOCK 2, 2, 2", length);
  EXPECT_EQ(l.name, t.name) << "types take no part in the hash";
  EXPECT_FALSE(l.reused);

  const Made v = Place("BLOCK 3, 3, 3", none, "values \"a\" 1");
  const Made w = Place("BLOCK 3, 3, 3", none, "values \"a\" 2");
  ASSERT_FALSE(v.reused);
  EXPECT_FALSE(w.reused) << "the value list differs";

  // A part of the library with the name of our content but no 3D script.
  CXLibNameCollection::Free();
  Fresh();
  shapes::ScriptText s2, s3;
  AppendScriptText(s2, "HOTSPOT2 0, 0");
  AppendScriptText(s3, "BLOCK 9, 9, 9");
  LibPartContent content{&s2, &s3, nullptr, nullptr, nullptr};
  CXString name("IFC2XBE");
  ASSERT_FALSE(CXLibNameCollection().GetName(records, 0, 4, &name, content, nullptr));
  AddPart(name.GetText(), "", false);
  CXString again("IFC2XBE");
  EXPECT_FALSE(CXLibNameCollection().GetName(records, 0, 4, &again, content, nullptr));
  EXPECT_EQ(std::string(again.GetText()), name.GetText());
}

// The part found for a content is taken again for the same content without
// a second comparison, until a part is made again under an index whose
// content was read: then every content is compared with the library anew.
TEST_F(LibNameCollectionTest, APartMadeAgainUnderItsIndexIsComparedAnew) {
  const shapes::CXParamList none;
  const Made first = Place("BLOCK 1, 1, 1", none);
  ASSERT_FALSE(first.reused);
  for (int k = 0; k < 3; ++k) {
    const Made again = Place("BLOCK 1, 1, 1", none);
    ASSERT_TRUE(again.reused);
    EXPECT_EQ(again.libIndex, first.libIndex);
    EXPECT_EQ(again.name, first.name);
  }
  planora::LibPart* part = model().library.Find(first.libIndex);
  ASSERT_NE(part, nullptr);
  const std::string other = "BLOCK 5, 5, 5";
  part->sections[{PlFourCC("3DSC"), 0}] = std::vector<uint8_t>(other.begin(), other.end());
  CXLibNameCollection::Record remade{4, HashLibPartText(other.c_str()) ^ HashLibPartText("HOTSPOT2 0, 0"), 0};
  ASSERT_TRUE(CXLibNameCollection::Instance().ScanLibrary(first.libIndex, &remade));
  const Made after = Place("BLOCK 1, 1, 1", none);
  EXPECT_FALSE(after.reused) << "the part under the index holds another script now";
  EXPECT_NE(after.libIndex, first.libIndex);
  EXPECT_EQ(after.name, first.name);
  const Made taken = Place("BLOCK 1, 1, 1", none);
  EXPECT_TRUE(taken.reused);
  EXPECT_EQ(taken.libIndex, after.libIndex);
}

TEST_F(LibNameCollectionTest, APartWithoutHashOrTypeIsNeverRecorded) {
  CXLibNameCollection collection;
  CXLibNameCollection::Record noHash{4, 0, 0}, noType{0, 7, 0}, noIndex{4, 7, 0};
  EXPECT_FALSE(collection.ScanLibrary(3, &noHash));
  EXPECT_FALSE(collection.ScanLibrary(3, &noType));
  EXPECT_FALSE(collection.ScanLibrary(0, &noIndex));
  CXLibNameCollection::Record good{4, 7, 0};
  EXPECT_TRUE(collection.ScanLibrary(3, &good));
  ASSERT_EQ(collection.Records().size(), 1u);
  EXPECT_EQ(collection.Records()[0].libIndex, 3);
}

}  // namespace
}  // namespace convert
