// IFCXString: texts from the string lists and text resources, and the
// formatted values it appends.
#include <string>

#include "host_fixture.h"

namespace {

// Fills the module's resources with string lists and texts, then checks what IFCXString appends
// from them. Items are picked by a number that starts at 1, and errors and warnings get a prefix
// from list 133. The calls chain on one string, so the expected texts show the order of the
// appends. A failed list lookup appends a warning text, whereas a failed text resource appends
// nothing.
constexpr uint32_t kStrs = PlFourCC("STRS");
constexpr uint32_t kStrf = PlFourCC("STRF");
constexpr uint32_t kText = PlFourCC("TEXT");

class IFCXStringTest : public HostTest {
 protected:
  // The base runs first because it links the program as "torvex", the name whose resources are
  // filled here. The inited flag must be set too, or PutFixText appends a warning instead of its
  // item.
  void SetUp() override {
    HostTest::SetUp();
    auto& r = h.resources("torvex");
    r.PutStrings(kStrs, 131, {"e1", "e2", "Allocation failed, probably memory full!\r\n"});
    r.PutStrings(kStrs, 132, {"w1"});
    r.PutStrings(kStrs, 133, {"Error:   ", "Warning: ", "Error!"});
    r.PutStrings(kStrs, 134, {"IFC_NOMATERIAL", "IFC_INVALID"});
    r.PutStrings(kStrs, 135, {"Reading"});
    r.PutStrings(kStrf, 143, {"fixed"});
    r.PutStrings(kStrs, 136, {std::string(400, 'L')});
    r.PutWithLength(kText, 1000, "35238 (17-10-2003)\r\n");
    // Written without PutWithLength, so that the leading length claims more than the single
    // character that follows.
    r.Put(kText, 1001, {0xFF, 0, 0, 0, 'x'});
    r.PutWithLength(kText, 1002, std::string("ab\0cd", 5));
    hostapi::SetAddOnInited(true);
  }
};

TEST_F(IFCXStringTest, ListItemsAreAppendedWithTheirPrefixes) {
  IFCXString s;
  s.PutError(3);
  EXPECT_STREQ(s.GetText(), "Error:   Allocation failed, probably memory full!\r\n");
  s.SetText("").PutWarning(1).PutChar(' ').PutName(2).PutChar(' ').PutProgressText(1);
  EXPECT_STREQ(s.GetText(), "Warning: w1 IFC_INVALID Reading");
  s.SetText("").PutUiText(3).PutFixText(1);
  EXPECT_STREQ(s.GetText(), "Error!fixed");
}

TEST_F(IFCXStringTest, AMissingItemAppendsTheHostsWarning) {
  IFCXString s;
  // List 134 has only two items, so the lookup fails and the warning takes the place of the name.
  s.PutName(9);
  EXPECT_STREQ(s.GetText(), "Warning at GetLocString: PLAPI_Resource_GetLocStr Failed!\n");
  hostapi::SetAddOnInited(false);
  s.SetText("").PutFixText(1);
  EXPECT_STREQ(s.GetText(), "Warning at GetFixString: Extension is not inited yet/already!\n");
}

TEST_F(IFCXStringTest, TextResourcesAppendAndIdZeroEmpties) {
  IFCXString s;
  s.PutText("build ").PutTextResource(1000);
  EXPECT_STREQ(s.GetText(), "build 35238 (17-10-2003)\r\n");
  s.PutTextResource(1001).PutTextResource(4242);
  EXPECT_STREQ(s.GetText(), "build 35238 (17-10-2003)\r\n") << "missing or malformed: nothing";
  s.SetText("<").PutTextResource(1002).PutChar('>');
  EXPECT_STREQ(s.GetText(), "<ab>") << "a text ends at its first zero byte";
  EXPECT_EQ(s.GetLength(), 4);
  // Id zero replaces rather than appends: the text goes, but the buffer is kept.
  s.PutTextResource(0);
  EXPECT_STREQ(s.GetText(), "");
  EXPECT_TRUE(s.HasBuffer());
}

TEST_F(IFCXStringTest, ValuesAreFormatted) {
  IFCXString s;
  s.PutInt(-7).PutChar(',').PutVector(P3Vector(1.5, -2, 1e-11));
  EXPECT_STREQ(s.GetText(), "-7,1.5000000000, -2.0000000000, 0.0000000000");
  IFCXString big;
  big.PutVector(P3Vector(1e300, 0, 0));
  // 1e300 has 301 digits before the point, then the point and ten decimals; each zero adds ", "
  // and 12 characters.
  EXPECT_EQ(big.GetLength(), 301 + 11 + 2 * 14) << "no work buffer limits the text";
  IFCXString copy;
  copy.SetString(s).PutString(CXString("!"));
  EXPECT_STREQ(copy.GetText(), "-7,1.5000000000, -2.0000000000, 0.0000000000!");
  // Setting a string from itself must not lose its text; the extra character is the "!" appended
  // above.
  copy.SetString(copy);
  EXPECT_EQ(copy.GetLength(), s.GetLength() + 1);
}

} // namespace
