// The XML reader: the tag tree it builds, text collection, failures, and
// documents that try to reach outside themselves.
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <string>

#include "host_fixture.h"

namespace {

class XmlReaderTest : public HostTest {
 protected:
  bool Parse(const std::string& text) { return parser.Parse(CXString("doc"), CXString(text.c_str())); }
  const CXMLTag& Tag(int32_t i) {
    const CXMLTag* tag = parser.TagAt(i);
    EXPECT_NE(tag, nullptr) << i;
    return tag ? *tag : empty;
  }
  std::string Attribute(int32_t i, const char* name) {
    CXString value;
    return Tag(i).GetAttribute(CXString(name), value)
               ? std::string(value.GetText())
               : std::string("<none>");
  }
  CX_Expat_XMLParser parser;
  CXMLTag empty;
};

TEST_F(XmlReaderTest, TagsAttributesAndTextFollowTheDocument) {
  ASSERT_TRUE(Parse("<a x=\"1\" y=\"2\"><b>hello</b></a>"));
  ASSERT_EQ(parser.Nodes().Count(), 2);
  EXPECT_STREQ(Tag(0).name.GetText(), "a");
  EXPECT_EQ(Tag(0).depth, 1);
  EXPECT_EQ(Tag(0).parent, -1);
  ASSERT_EQ(Tag(0).AttributeCount(), 2);
  EXPECT_STREQ(Tag(0).names.Get(0)->GetText(), "x");
  EXPECT_STREQ(Tag(0).names.Get(1)->GetText(), "y");
  EXPECT_STREQ(Tag(0).values.Get(1)->GetText(), "2");
  EXPECT_STREQ(Tag(0).text.GetText(), "");
  EXPECT_STREQ(Tag(1).name.GetText(), "b");
  EXPECT_EQ(Tag(1).depth, 2);
  EXPECT_EQ(Tag(1).parent, 0);
  EXPECT_STREQ(Tag(1).text.GetText(), "hello");

  EXPECT_EQ(Attribute(0, "X"), "1") << "names compare without case";
  EXPECT_EQ(Attribute(0, "z"), "<none>");
  EXPECT_EQ(parser.FindTag(CXString("B"), 0), 1);
  EXPECT_EQ(parser.FindTag(CXString("a"), 1), -1);
  EXPECT_EQ(parser.Nodes().Counter().GetCount(CXMLTag::kCode), 2);
}

TEST_F(XmlReaderTest, TextIsTrimmedOfBlanksChunkByChunk) {
  ASSERT_TRUE(Parse("<r><t>  x  </t><u>\n  <e/>\n</u><v k=\"\"/></r>"));
  EXPECT_STREQ(Tag(1).text.GetText(), "x");
  EXPECT_STREQ(Tag(2).text.GetText(), "\n\n") << "line breaks between child elements stay";
  EXPECT_STREQ(Tag(3).name.GetText(), "e");
  EXPECT_EQ(Tag(3).parent, 2);
  EXPECT_EQ(Attribute(4, "k"), "");
  EXPECT_TRUE(Tag(4).values.Get(0)->HasBuffer()) << "an empty value is an empty text";
}

TEST_F(XmlReaderTest, NamesValuesAndTextsOfAnyLengthAreReadWhole) {
  // Around the length up to which a text is converted without a block of
  // its own, and well past it.
  for (const size_t n : {size_t(1), size_t(254), size_t(255), size_t(256), size_t(257), size_t(5000)}) {
    const std::string name = "n" + std::string(n - 1, 'm');
    const std::string value(n, 'v');
    const std::string text = std::string(n - 1, 't') + "!";
    ASSERT_TRUE(Parse("<" + name + " " + name + "=\"" + value + "\">" + text + "</" + name + ">")) << n;
    const int32_t last = parser.Nodes().Count() - 1;
    EXPECT_EQ(std::string(Tag(last).name.GetText()), name) << n;
    EXPECT_EQ(Tag(last).name.GetCapacity(), int32_t(n) + 1) << n;
    EXPECT_EQ(std::string(Tag(last).names.Get(0)->GetText()), name) << n;
    EXPECT_EQ(Attribute(last, name.c_str()), value) << n;
    EXPECT_EQ(std::string(Tag(last).text.GetText()), text) << n;
  }
}

// Each unit goes through the host's conversion: a unit beyond ASCII is '?'
// but for the half-width forms, and a character of two units is two '?'.
// Short texts and texts past the stack's room alike.
TEST_F(XmlReaderTest, UnitsBeyondAsciiAreConvertedByTheHost) {
  for (const size_t n : {size_t(0), size_t(300)}) {
    const std::string pad(n, 'p');
    ASSERT_TRUE(Parse("<r" + pad + "\xC3\xA9 k=\"" + pad + "&#233;&#xFF61;\">" + pad + "&#x1F600;x</r" + pad +
                      "\xC3\xA9>"))
        << n;
    const int32_t last = parser.Nodes().Count() - 1;
    EXPECT_EQ(std::string(Tag(last).name.GetText()), "r" + pad + "?") << n;
    EXPECT_EQ(std::string(Tag(last).values.Get(0)->GetText()), pad + "?\xA1") << n;
    EXPECT_EQ(std::string(Tag(last).text.GetText()), pad + "??x") << n;
  }
}

TEST_F(XmlReaderTest, EntitiesAndNamespacesOfTheDocumentItselfAreRead) {
  ASSERT_TRUE(Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                    "<!DOCTYPE p [<!ENTITY inner \"from inside\">]>"
                    "<p xmlns:q=\"urn:x\" q:n=\"a&amp;b\">&lt;&#65;&#x42;&gt; &inner;<q:c/></p>"));
  EXPECT_STREQ(Tag(0).text.GetText(), "<AB>from inside")
      << "each chunk is trimmed, so the blank before the entity goes";
  EXPECT_EQ(Attribute(0, "q:n"), "a&b");
  EXPECT_STREQ(Tag(1).name.GetText(), "q:c") << "qualified names as the document spells them";
}

TEST_F(XmlReaderTest, ABrokenDocumentKeepsWhatWasReadAndTheNextOneStartsAtTheTop) {
  EXPECT_FALSE(Parse("<a><b>text</b><c>"));
  ASSERT_EQ(parser.Nodes().Count(), 3);
  EXPECT_STREQ(Tag(2).name.GetText(), "c");

  ASSERT_TRUE(Parse("<d><e/></d>"));
  EXPECT_EQ(Tag(3).parent, -1) << "a new document is a root of its own";
  EXPECT_EQ(Tag(3).depth, 1);
  EXPECT_EQ(Tag(4).parent, 3);
  EXPECT_FALSE(Parse(""));
  EXPECT_FALSE(parser.Parse(CXString("doc"), CXString()));
}

TEST_F(XmlReaderTest, TwoDocumentsGiveTwoRootsInOneTable) {
  ASSERT_TRUE(Parse("<one/>"));
  ASSERT_TRUE(Parse("<two><x/></two>"));
  EXPECT_EQ(Tag(0).parent, -1);
  EXPECT_EQ(Tag(1).parent, -1);
  EXPECT_EQ(Tag(2).parent, 1);
  EXPECT_TRUE(parser.Nodes().CheckLinks());
}

class XmlOutsideTest : public XmlReaderTest {
 protected:
  void SetUp() override {
    XmlReaderTest::SetUp();
    // ctest runs each case in its own process at the same time: one folder per process.
    dir = std::filesystem::path(::testing::TempDir()) /
          ("xml_outside_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "secret.txt") << "SECRET";
    std::ofstream(dir / "outside.dtd") << "<!ATTLIST a z CDATA \"from-dtd\">\n<!ENTITY e \"DTD\">\n";
    std::ofstream(dir / "param.ent") << "<!ENTITY pe \"PARAM\">";
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    XmlReaderTest::TearDown();
  }
  std::string Url(const char* file) { return "file://" + (dir / file).string(); }
  bool AnyTextHolds(const char* word) {
    for (int32_t i = 0; i < parser.Nodes().Count(); ++i)
      if (parser.TagAt(i) && parser.TagAt(i)->text.FindText(word)) return true;
    return false;
  }
  std::filesystem::path dir;
};

TEST_F(XmlOutsideTest, AnExternalDtdIsNeverLoaded) {
  ASSERT_TRUE(Parse("<!DOCTYPE a SYSTEM \"" + Url("outside.dtd") + "\"><a>x</a>"));
  EXPECT_EQ(Tag(0).AttributeCount(), 0) << "no default attribute from the DTD";
  EXPECT_STREQ(Tag(0).text.GetText(), "x");
}

TEST_F(XmlOutsideTest, ExternalEntitiesEndTheParseUnread) {
  EXPECT_FALSE(Parse("<!DOCTYPE a [<!ENTITY x SYSTEM \"" + Url("secret.txt") + "\">]><a>&x;</a>"));
  EXPECT_FALSE(AnyTextHolds("SECRET"));
  EXPECT_FALSE(Parse("<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + Url("param.ent") + "\"> %p;]><a>&pe;</a>"));
  EXPECT_FALSE(AnyTextHolds("PARAM"));
}

TEST_F(XmlOutsideTest, RefusedOutsideDeclarationsEndTheParseAndInsideOnesStay) {
  parser.RefuseExternalDeclarations(true);
  const std::string cases[] = {
      "<!DOCTYPE a SYSTEM \"" + Url("outside.dtd") + "\"><a>x</a>",
      "<!DOCTYPE a PUBLIC \"-//X//Y//EN\" \"" + Url("outside.dtd") + "\"><a>x</a>",
      "<!DOCTYPE a [<!ENTITY x SYSTEM \"" + Url("secret.txt") + "\">]><a>no reference</a>",
  };
  for (const std::string& doc : cases) EXPECT_FALSE(Parse(doc)) << doc;
  EXPECT_FALSE(AnyTextHolds("no reference")) << "the element after the DOCTYPE is never read";
  EXPECT_TRUE(Parse("<!DOCTYPE p [<!ENTITY inner \"inside\">]><p>&inner;</p>"));
  EXPECT_TRUE(AnyTextHolds("inside"));
}

TEST_F(XmlOutsideTest, EntityExpansionIsBounded) {
  std::string doc = "<!DOCTYPE a [<!ENTITY l0 \"ha\">";
  for (int k = 1; k <= 6; ++k) {
    doc += "<!ENTITY l" + std::to_string(k) + " \"";
    for (int r = 0; r < 10; ++r) doc += "&l" + std::to_string(k - 1) + ";";
    doc += "\">";
  }
  doc += "]><a>&l6;</a>";
  EXPECT_FALSE(Parse(doc)) << "a million expansions";
  EXPECT_LT(Tag(0).text.GetLength(), 200000);
}

TEST_F(XmlOutsideTest, SchemaLocationsAreNotFollowed) {
  std::ofstream(dir / "s.xsd") << "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                                  "<xs:element name=\"a\"><xs:complexType><xs:attribute name=\"z\" "
                                  "default=\"from-xsd\"/></xs:complexType></xs:element></xs:schema>";
  ASSERT_TRUE(Parse("<a xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                    "xsi:noNamespaceSchemaLocation=\"" + Url("s.xsd") + "\">y</a>"));
  EXPECT_EQ(Attribute(0, "z"), "<none>");
}

} // namespace
