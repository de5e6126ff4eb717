/*
 * Feeds small code page texts to the parser, to the older-form overlay and to the iconv reader,
 * and checks the tables that come out. A page is looked into only once its error has been found
 * empty. Decoding goes through arrays indexed by byte, one for single bytes and one for each lead
 * byte, while encoding goes through a map from character to byte code. The last test depends on
 * the converters that the host's iconv offers.
 */
#include <gtest/gtest.h>

#include "code_page_files.h"
#include "code_page_iconv.h"

namespace cpgen {
namespace {

// A two-byte page in the published form: CR LF line ends, comments, a lead
// byte range of two bytes, and the 0x1A byte after ENDCODEPAGE.
constexpr const char kTinyPage[] =
    "CODEPAGE 9999            ; a tiny page\r\n\r\n"
    "CPINFO 2 0x3f 0x30fb\r\n\r\n"
    "MBTABLE 3\r\n\r\n0x00\t0x0000\t;Null\r\n0x41\t0x0041\t;A\r\n0xa1\t0xff61\t;Halfwidth\r\n\r\n"
    "DBCSRANGE 1\r\n\r\n0x81 0x82 ;Lead Byte Range\r\n\r\n"
    "DBCSTABLE 1 ;LeadByte = 0x81\r\n0x40\t0x3000\r\n"
    "DBCSTABLE 2 ;LeadByte = 0x82\r\n0xa0\t0x3042\r\n0xa1\t0x3043\r\n\r\n"
    "WCTABLE 4\r\n\r\n0x0041\t0x41\r\n0x00c1\t0x41\t;best fit\r\n0x3042\t0x82a0\r\n0xff61\t0xa1\r\n\r\n"
    "ENDCODEPAGE\r\n\x1a";

TEST(CodePageFiles, ReadsEverySection) {
  // The text goes on with a 0x1A byte after ENDCODEPAGE, so the empty error also shows that this
  // byte is accepted.
  const PageResult r = ParseCodePageFile(kTinyPage);
  ASSERT_EQ(r.error, "");
  const CodePageData& p = r.page;
  EXPECT_EQ(p.number, 9999);
  EXPECT_EQ(p.tableCount, 2);
  EXPECT_EQ(p.singleBytes[0x41], 0x41);
  EXPECT_EQ(p.singleBytes[0xA1], 0xFF61);
  // A byte without a row holds -1 and not 0, because 0 is a real character: byte 0x00 maps to it.
  EXPECT_EQ(p.singleBytes[0x42], -1);
  ASSERT_EQ(p.leadRows.size(), 2u);
  EXPECT_EQ(p.leadRows.at(0x81)[0x40], 0x3000);
  EXPECT_EQ(p.leadRows.at(0x82)[0xA1], 0x3043);
  // Trail byte 0x40 has a row under lead byte 0x81 only, so the rows of two lead bytes must not
  // mix.
  EXPECT_EQ(p.leadRows.at(0x82)[0x40], -1);
  EXPECT_EQ(p.encode.at(0x00C1), 0x41);
  // A two-byte code is lead byte times 256 plus trail byte: 0x82 and 0xA0 give 0x82A0.
  EXPECT_EQ(p.encode.at(0x3042), 0x82A0);
}

TEST(CodePageFiles, RefusesDamagedFiles) {
  const std::string page = kTinyPage;
  // Each case damages one place. The first cut leaves DBCSTABLE 2 with one of its two announced
  // rows, and the replaced lengths 11 and 13 are those of the texts searched for.
  const std::pair<std::string, std::string> cases[] = {
      {page.substr(0, page.find("0xa1\t0x3043")), "the file ends inside a table"},
      {page.substr(0, page.find("ENDCODEPAGE")), "no ENDCODEPAGE"},
      {std::string(page).replace(page.find("DBCSTABLE 2"), 11, "DBCSTABLX 2"), "expected the DBCSTABLE"},
      {std::string(page).replace(page.find("0x3042\t0x82a0"), 13, "0x3042\tzz"), "expected two numbers"},
  };
  for (const auto& [text, error] : cases) {
    EXPECT_NE(ParseCodePageFile(text).error.find(error), std::string::npos) << error;
  }
}

TEST(CodePageFiles, OlderFormReplacesTheNewerCharacterOfAByte) {
  PageResult r = ParseCodePageFile(
      "CODEPAGE 10000\nCPINFO 1 0x3f 0x3f\nMBTABLE 2\n0xdb 0x20ac\n0xbd 0x2126\n"
      "WCTABLE 3\n0x20ac 0xdb\n0x00a4 0x3f\n0x2126 0xbd\nENDCODEPAGE\n");
  ASSERT_EQ(r.error, "");
  TakeOlderForm(r.page,
                ParseTwoColumnTable("# header\n0xDB\t0x00A4\t#CURRENCY SIGN\n0xBD\t0x2126\n0xF0\t#undefined\n"));
  EXPECT_EQ(r.page.singleBytes[0xDB], 0x00A4);
  // Byte 0xDB now decodes to 0x00A4, so the encoding from 0x20AC to 0xDB has to go, or the two
  // directions would disagree.
  EXPECT_EQ(r.page.encode.count(0x20AC), 0u);
  EXPECT_EQ(r.page.encode.at(0x00A4), 0xDB);
  EXPECT_EQ(r.page.encode.at(0x2126), 0xBD);
}

TEST(CodePageIconv, ShiftJisFromTheCLibrary) {
  const PageResult r = PageFromIconv(932, 2);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.page.encode.at(0x3042), 0x82A0);
  EXPECT_EQ(r.page.encode.at(0x0041), 0x41);
  EXPECT_EQ(r.page.leadRows.at(0x93)[0xFA], 0x65E5);
  EXPECT_EQ(r.page.singleBytes[0xB1], 0xFF71);
  // A page number that iconv has no converter for must come back as an error text.
  EXPECT_EQ(PageFromIconv(4711, 1).error.empty(), false);
}

}  // namespace
}  // namespace cpgen
