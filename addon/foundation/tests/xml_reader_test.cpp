// The XML reader: the tag tree it builds, text collection, failures, and
// documents that try to reach outside themselves.
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "host_fixture.h"

namespace {

// One parser serves a whole test, so its table of tags grows with each Parse call. Tests that
// parse more than once index past the tags of the earlier documents or count back from the end.
class XmlReaderTest : public HostTest {
 protected:
  bool Parse(const std::string& text) { return parser.Parse(CXString("doc"), CXString(text.c_str())); }
  // A missing tag is recorded as a failure and answered with the blank member, so the caller's
  // next check fails instead of reading through a null pointer.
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

// Indexes follow the order of the start tags, depth counts from 1 at the root, and parent is an
// index into the same table, with -1 for a root.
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
  // With 1 as the second argument the root "a" at index 0 is not found, and -1 stands for no
  // match.
  EXPECT_EQ(parser.FindTag(CXString("a"), 1), -1);
  EXPECT_EQ(parser.Nodes().Counter().GetCount(CXMLTag::kCode), 2);
}

// Only blanks are trimmed, not line breaks. In <u> the first chunk is a line break and two blanks,
// which shrinks to the line break; the chunk after <e/> adds the second one.
TEST_F(XmlReaderTest, TextIsTrimmedOfBlanksChunkByChunk) {
  ASSERT_TRUE(Parse("<r><t>  x  </t><u>\n  <e/>\n</u><v k=\"\"/></r>"));
  EXPECT_STREQ(Tag(1).text.GetText(), "x");
  EXPECT_STREQ(Tag(2).text.GetText(), "\n\n") << "line breaks between child elements stay";
  EXPECT_STREQ(Tag(3).name.GetText(), "e");
  EXPECT_EQ(Tag(3).parent, 2);
  EXPECT_EQ(Attribute(4, "k"), "");
  // The text alone would look the same for a value that was never set, so the buffer is checked
  // too.
  EXPECT_TRUE(Tag(4).values.Get(0)->HasBuffer()) << "an empty value is an empty text";
}

TEST_F(XmlReaderTest, NamesValuesAndTextsOfAnyLengthAreReadWhole) {
  // Around the length up to which a text is converted without a block of
  // its own, and well past it.
  for (const size_t n : {size_t(1), size_t(254), size_t(255), size_t(256), size_t(257), size_t(5000)}) {
    // The name is exactly n characters long: for n = 1 the second part is empty and the name is
    // just "n".
    const std::string name = "n" + std::string(n - 1, 'm');
    const std::string value(n, 'v');
    // The last character differs from the rest, so a text that loses its end or is joined in the
    // wrong order does not compare equal.
    const std::string text = std::string(n - 1, 't') + "!";
    ASSERT_TRUE(Parse("<" + name + " " + name + "=\"" + value + "\">" + text + "</" + name + ">")) << n;
    // Each pass adds one tag to the same table, so the tag just read is the last one.
    const int32_t last = parser.Nodes().Count() - 1;
    EXPECT_EQ(std::string(Tag(last).name.GetText()), name) << n;
    // The capacity is the length plus one for the terminator, whichever way the text was
    // converted.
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
  // With no padding the texts are a few units long; with 300 they pass the lengths around 256
  // tried in the test above.
  for (const size_t n : {size_t(0), size_t(300)}) {
    const std::string pad(n, 'p');
    ASSERT_TRUE(Parse("<r" + pad + "\xC3\xA9 k=\"" + pad + "&#233;&#xFF61;\">" + pad + "&#x1F600;x</r" + pad +
                      "\xC3\xA9>"))
        << n;
    const int32_t last = parser.Nodes().Count() - 1;
    EXPECT_EQ(std::string(Tag(last).name.GetText()), "r" + pad + "?") << n;
    // U+00E9 becomes '?', while the half-width U+FF61 becomes the single byte A1. In the text
    // below, U+1F600 takes two UTF-16 units and so gives two question marks.
    EXPECT_EQ(std::string(Tag(last).values.Get(0)->GetText()), pad + "?\xA1") << n;
    EXPECT_EQ(std::string(Tag(last).text.GetText()), pad + "??x") << n;
  }
}

// The character references and the internal entity reach the text as if typed in place. The blank
// inside "from inside" stays because it is not at the end of a chunk.
TEST_F(XmlReaderTest, EntitiesAndNamespacesOfTheDocumentItselfAreRead) {
  ASSERT_TRUE(Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                    "<!DOCTYPE p [<!ENTITY inner \"from inside\">]>"
                    "<p xmlns:q=\"urn:x\" q:n=\"a&amp;b\">&lt;&#65;&#x42;&gt; &inner;<q:c/></p>"));
  EXPECT_STREQ(Tag(0).text.GetText(), "<AB>from inside")
      << "each chunk is trimmed, so the blank before the entity goes";
  EXPECT_EQ(Attribute(0, "q:n"), "a&b");
  EXPECT_EQ(Attribute(0, "xmlns:q"), "urn:x") << "a declaration is an attribute like any other";
  EXPECT_STREQ(Tag(1).name.GetText(), "q:c") << "qualified names as the document spells them";
  ASSERT_TRUE(Parse("<u:a z:b=\"1\"/>")) << "no prefix is looked up";
  EXPECT_STREQ(Tag(2).name.GetText(), "u:a");
  EXPECT_EQ(Attribute(2, "z:b"), "1");
}

// Tags 0 to 2 stay in the table after the failure although <a> and <c> were never closed. The next
// document starts at index 3, and its root must not become a child of the unclosed <c>.
TEST_F(XmlReaderTest, ABrokenDocumentKeepsWhatWasReadAndTheNextOneStartsAtTheTop) {
  EXPECT_FALSE(Parse("<a><b>text</b><c>"));
  ASSERT_EQ(parser.Nodes().Count(), 3);
  EXPECT_STREQ(Tag(2).name.GetText(), "c");

  ASSERT_TRUE(Parse("<d><e/></d>"));
  EXPECT_EQ(Tag(3).parent, -1) << "a new document is a root of its own";
  EXPECT_EQ(Tag(3).depth, 1);
  EXPECT_EQ(Tag(4).parent, 3);
  EXPECT_FALSE(Parse(""));
  // Parse in the fixture builds its text from a char pointer, so a default-made CXString has to be
  // handed to the parser directly.
  EXPECT_FALSE(parser.Parse(CXString("doc"), CXString()));
}

TEST_F(XmlReaderTest, TwoDocumentsGiveTwoRootsInOneTable) {
  ASSERT_TRUE(Parse("<one/>"));
  ASSERT_TRUE(Parse("<two><x/></two>"));
  EXPECT_EQ(Tag(0).parent, -1);
  EXPECT_EQ(Tag(1).parent, -1);
  // The parent is 1, the index in the shared table, not 0 as it would be if each document were
  // counted on its own.
  EXPECT_EQ(Tag(2).parent, 1);
  EXPECT_TRUE(parser.Nodes().CheckLinks());
}

// The texts the add-on ships, read by the reader (names as spelled, no
// namespace processing) and by a plain SAX reading with namespace
// processing on: the same tags, field by field, and the same outcome.
class ShippedTextsTest : public HostTest {
 protected:
  // This replaces the inherited set-up instead of extending it: the module is linked with the
  // built resource file, from which Resource takes its texts.
  void SetUp() override {
    h.linkInProcess("torvex", std::string(PL_BIN_DIR) + "/torvex.rsc");
    hostapi::AttachModule();
  }

  // A plain copy of what is compared for one tag. hasText tells a tag that received no characters
  // from one whose characters were all trimmed away.
  struct Tag {
    std::string name;
    int32_t depth = 0;
    int32_t parent = -1;
    bool hasText = false;
    std::string text;
    std::vector<std::pair<std::string, std::string>> attributes;
  };
  struct Reading {
    bool parsed = false;
    std::vector<Tag> tags;
  };

  // The terminator is converted along with the n units, hence n + 1 on both sides. Returning
  // through c_str() then cuts the result at the first zero byte, so the terminator does not count
  // in the length.
  static std::string Narrow(const XMLCh* text, XMLSize_t n) {
    std::vector<uint16_t> units(text, text + n);
    units.push_back(0);
    std::string bytes(n + 1, '\0');
    hostapi::Kv().charFrom16(units.data(), int32_t(n + 1), bytes.data(), int32_t(n + 1));
    return bytes.c_str();
  }

  // Xerces' own events with namespace processing on, and the reader's
  // rules for what a tag keeps of them.
  class NamespaceReading : public xercesc::DefaultHandler {
   public:
    // The parent is the innermost element still open. For <a><b/></a>, a gets depth 1 and parent
    // -1, then b gets depth 2 and parent 0.
    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname,
                      const xercesc::Attributes& attrs) override {
      Tag tag;
      tag.name = Narrow(qname, xercesc::XMLString::stringLen(qname));
      tag.depth = int32_t(open.size()) + 1;
      tag.parent = open.empty() ? -1 : open.back();
      for (XMLSize_t i = 0; i < attrs.getLength(); ++i)
        tag.attributes.emplace_back(Narrow(attrs.getQName(i), xercesc::XMLString::stringLen(attrs.getQName(i))),
                                    Narrow(attrs.getValue(i), xercesc::XMLString::stringLen(attrs.getValue(i))));
      // The index is taken before the tag is appended, so it is the place the tag is about to get:
      // 0 for the first.
      open.push_back(int32_t(reading.tags.size()));
      reading.tags.push_back(std::move(tag));
    }
    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override { open.pop_back(); }
    void characters(const XMLCh* const chars, const XMLSize_t length) override {
      if (open.empty()) return;
      // The tag is looked up by index on every call, since appending tags can move the vector's
      // storage.
      Tag& tag = reading.tags[size_t(open.back())];
      // Set before the trimming, so a chunk of blanks alone still counts as text, though an empty
      // one.
      tag.hasText = true;
      tag.text += Narrow(chars, length);
      // The whole text so far is trimmed after each chunk, not just the new part. If it is all
      // blanks, the search gives npos and everything is erased.
      tag.text.erase(0, tag.text.find_first_not_of(' ') == std::string::npos ? tag.text.size()
                                                                             : tag.text.find_first_not_of(' '));
      // For "a b " the last other character is at 2, so erasing starts at 3. On an empty text npos
      // + 1 wraps to 0, which is a valid start.
      tag.text.erase(tag.text.find_last_not_of(' ') + 1);
    }
    Reading reading;
    // Indexes into reading.tags of the elements not yet ended, outermost first; its size gives the
    // depth.
    std::vector<int32_t> open;
  };

  // The inner block matters: the reader, its source and the limits must be destroyed before
  // Terminate, as Xerces objects may not outlive the library's set-up.
  static Reading WithNamespaces(const std::string& text) {
    xercesc::XMLPlatformUtils::Initialize();
    NamespaceReading handler;
    {
      xercesc::SecurityManager limits;
      xercesc::SAX2XMLReaderImpl reader;
      reader.setContentHandler(&handler);
      // DefaultHandler throws from fatalError, which is what ends the parse of a malformed text
      // and leaves parsed false.
      reader.setErrorHandler(&handler);
      reader.setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
      reader.setFeature(xercesc::XMLUni::fgXercesSchema, false);
      reader.setFeature(xercesc::XMLUni::fgXercesLoadSchema, false);
      reader.setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
      reader.setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
      reader.setProperty(xercesc::XMLUni::fgXercesSecurityManager, &limits);
      // The source does not adopt the buffer, so the bytes still belong to text, which has to live
      // until the parse is done.
      xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "", false);
      try {
        reader.parse(source);
        // Reached only if parse did not throw. The tags gathered before a failure stay in the
        // handler, so readings of broken texts can be compared as well.
        handler.reading.parsed = true;
      } catch (...) {
      }
    }
    xercesc::XMLPlatformUtils::Terminate();
    return std::move(handler.reading);
  }

  // A fresh parser for each text makes the indexes start at 0, as they do in the other reading.
  static Reading ByTheReader(const std::string& text) {
    CX_Expat_XMLParser parser;
    parser.RefuseExternalDeclarations(true);
    Reading reading;
    reading.parsed = parser.Parse(CXString("doc"), CXString(text.c_str()));
    for (int32_t i = 0; i < parser.Nodes().Count(); ++i) {
      const CXMLTag* tag = parser.TagAt(i);
      // A gap in the table gives up the whole reading: no tags and parsed false, which does not
      // match a reading that succeeded.
      if (!tag) return {};
      Tag read{tag->name.GetText(), tag->depth, tag->parent, tag->text.HasBuffer(), tag->text.GetText(), {}};
      for (int32_t a = 0; a < tag->AttributeCount(); ++a)
        read.attributes.emplace_back(tag->names.Get(a)->GetText(), tag->values.Get(a)->GetText());
      reading.tags.push_back(std::move(read));
    }
    return reading;
  }

  // Both ways: every tag of one reading is the other's at the same index.
  static void ExpectSame(const std::string& what, const std::string& text) {
    SCOPED_TRACE(what);
    const Reading expected = WithNamespaces(text);
    const Reading read = ByTheReader(text);
    EXPECT_EQ(read.parsed, expected.parsed);
    // Equal sizes are required before the loop, which uses one index for both lists. A failed
    // ASSERT leaves only this function, so the caller goes on to the next text.
    ASSERT_EQ(read.tags.size(), expected.tags.size());
    for (size_t i = 0; i < read.tags.size(); ++i) {
      const Tag& a = read.tags[i];
      const Tag& b = expected.tags[i];
      const bool same = a.name == b.name && a.depth == b.depth && a.parent == b.parent && a.hasText == b.hasText &&
                        a.text == b.text && a.attributes == b.attributes;
      ASSERT_TRUE(same) << "tag " << i << ": <" << a.name << "> against <" << b.name << ">, text \"" << a.text
                        << "\" against \"" << b.text << "\", " << a.attributes.size() << " against "
                        << b.attributes.size() << " attributes";
    }
  }

  static std::string Resource(int32_t id) {
    IFCXString text;
    text.PutTextResource(id);
    return text.GetText();
  }
};

TEST_F(ShippedTextsTest, EachDefinitionsFileAndEachCarriedTextReadsAsWithNamespaces) {
  const std::filesystem::path folder = std::filesystem::path(PL_SHARED_DIR) / "psd" / "IFC2x3_TC1";
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << folder << " is absent";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".xml") continue;
    // Binary mode hands over the bytes as stored, leaving line ends and encoding to the parsers.
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    ExpectSame(entry.path().filename().string(), bytes.str());
    ++files;
  }
  // Without this a folder holding no .xml file would pass with nothing compared.
  EXPECT_GT(files, 0);
  const std::string definitions = Resource(1342);
  const std::string treeParameters = Resource(1343);
  // Two empty texts would fail to parse in both readings and so count as the same; they are ruled
  // out first.
  ASSERT_FALSE(definitions.empty());
  ASSERT_FALSE(treeParameters.empty());
  ExpectSame("TEXT 1342", definitions);
  ExpectSame("TEXT 1343", treeParameters);
  // Cut short, the text fails at the same tag either way.
  ExpectSame("TEXT 1342 cut short", definitions.substr(0, definitions.size() / 2));
}

class XmlOutsideTest : public XmlReaderTest {
 protected:
  void SetUp() override {
    XmlReaderTest::SetUp();
    // ctest runs each case in its own process at the same time: one folder per process.
    dir = std::filesystem::path(::testing::TempDir()) /
          ("xml_outside_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Each stream is a temporary, closed at the end of its statement, so the files are complete on
    // disk before a parse could look for them.
    std::ofstream(dir / "secret.txt") << "SECRET";
    std::ofstream(dir / "outside.dtd") << "<!ATTLIST a z CDATA \"from-dtd\">\n<!ENTITY e \"DTD\">\n";
    std::ofstream(dir / "param.ent") << "<!ENTITY pe \"PARAM\">";
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    XmlReaderTest::TearDown();
  }
  // The path is absolute and brings its own leading slash, which gives the three slashes of a
  // local file URL.
  std::string Url(const char* file) { return "file://" + (dir / file).string(); }
  // Searches the tags of all documents parsed so far in the test, but only their texts, not their
  // attributes.
  bool AnyTextHolds(const char* word) {
    for (int32_t i = 0; i < parser.Nodes().Count(); ++i)
      if (parser.TagAt(i) && parser.TagAt(i)->text.FindText(word)) return true;
    return false;
  }
  std::filesystem::path dir;
};

// Loading the DTD would give <a> the default attribute z. The parse still succeeds: by default an
// external DTD is passed over, not treated as an error.
TEST_F(XmlOutsideTest, AnExternalDtdIsNeverLoaded) {
  ASSERT_TRUE(Parse("<!DOCTYPE a SYSTEM \"" + Url("outside.dtd") + "\"><a>x</a>"));
  EXPECT_EQ(Tag(0).AttributeCount(), 0) << "no default attribute from the DTD";
  EXPECT_STREQ(Tag(0).text.GetText(), "x");
}

// The first document refers to an outside file through a general entity in the content, the second
// through a parameter entity in the DOCTYPE that would declare pe. Both must fail, with nothing of
// the files in a text.
TEST_F(XmlOutsideTest, ExternalEntitiesEndTheParseUnread) {
  EXPECT_FALSE(Parse("<!DOCTYPE a [<!ENTITY x SYSTEM \"" + Url("secret.txt") + "\">]><a>&x;</a>"));
  EXPECT_FALSE(AnyTextHolds("SECRET"));
  EXPECT_FALSE(Parse("<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + Url("param.ent") + "\"> %p;]><a>&pe;</a>"));
  EXPECT_FALSE(AnyTextHolds("PARAM"));
}

// In the third case the entity is declared but not used, so it is the declaration itself that ends
// the parse. The last document goes through the same parser, which shows that neither the setting
// nor the failures block internal entities.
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

// Each level repeats the one below ten times, so l6 stands for 10^6 copies of "ha", or 2,000,000
// characters. The parse must stop early, with under a tenth of that kept in the text.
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

// If the schema were read, <a> would gain z with the value "from-xsd". The document must still
// parse, with the location kept as a mere attribute.
TEST_F(XmlOutsideTest, SchemaLocationsAreNotFollowed) {
  std::ofstream(dir / "s.xsd") << "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                                  "<xs:element name=\"a\"><xs:complexType><xs:attribute name=\"z\" "
                                  "default=\"from-xsd\"/></xs:complexType></xs:element></xs:schema>";
  ASSERT_TRUE(Parse("<a xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                    "xsi:noNamespaceSchemaLocation=\"" + Url("s.xsd") + "\">y</a>"));
  EXPECT_EQ(Attribute(0, "z"), "<none>");
}

} // namespace
