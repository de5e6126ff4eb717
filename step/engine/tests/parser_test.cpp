#include "test_support.h"

#include <cmath>
#include <cstdlib>

#include "step/engine/list_shares.h"

namespace ifc::test {
namespace {

struct Parsed {
  bool opened = false;
  std::vector<std::string> records;
  std::vector<int32_t> codes;
  std::vector<std::string> lines;
};

Parsed Parse(const std::string& text) {
  CapturedLog log;
  MemoryParser p(text);
  Parsed out;
  out.opened = p.OpenFile("t");
  if (out.opened) {
    for (int guard = 0; guard < 1000; ++guard) {
      const StepRecord* r = p.NextRecord();
      if (!r) break;
      out.records.push_back(RenderRecord(r));
    }
  }
  out.codes = log.Codes();
  out.lines = log.Lines();
  return out;
}

struct Case {
  const char* name;
  std::string data;
  std::vector<std::string> records;
  std::vector<int32_t> codes;
  // Where each message stands, as "line:column" within the snippet ("" for
  // a message that names no position).
  std::vector<std::string> at = {};
};

// The snippet's first line is line 8 of the wrapped file.
constexpr int kFirstDataLine = 8;

std::vector<std::string> Positions(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    int line = 0, column = 0;
    const size_t at = l.find(", line ");
    if (at == std::string::npos || std::sscanf(l.c_str() + at, ", line %d, column %d", &line, &column) != 2) {
      out.emplace_back();
      continue;
    }
    out.push_back(std::to_string(line - kFirstDataLine + 1) + ":" + std::to_string(column));
  }
  return out;
}

std::string Deep(int levels) {
  return "#1=IFCA(" + std::string(static_cast<size_t>(levels), '(') + std::string(static_cast<size_t>(levels), ')') +
         ");\n#2=IFCB(1);";
}

std::string DeepTyped(int levels) {
  std::string s = "#1=IFCA(";
  for (int i = 0; i < levels; ++i) s += "T(";
  s += "1";
  for (int i = 0; i < levels; ++i) s += ")";
  return s + ");\n#2=IFCB(1);";
}

const Case kCases[] = {
    {"simple", "#1=IFCPERSON($,'Doe',$,(),$,$,$,$);", {"1=IFCPERSON($,'Doe',$,(),$,$,$,$)"}, {}},
    {"complex", "#5=(IFCA(1)IFCB(.T.));", {"5=(IFCA(1)IFCB(.T.))"}, {}},
    {"typed", "#7=IFCLABEL(IFCTEXT('x'));", {"7=IFCLABEL(IFCTEXT('x'))"}, {}},
    {"typed holds one parameter", "#8=IFCX(A(1,2));\n#9=IFCY();", {"9=IFCY()"}, {20038, 20038, 10009}, {"1:12", "1:12", "2:3"}},
    {"scope order", "#9 = &SCOPE #10=IFCA(1); #11=IFCB(#10); ENDSCOPE /#10/ IFCC(#11);",
     {"10=IFCA(1)", "11=IFCB(#10)", "9=IFCC(#11)"}, {}},
    {"missing semicolon", "#12=IFCA(1)\n#13=IFCB(2);", {"13=IFCB(2)"}, {20038, 10009}, {"2:1", "2:4"}},
    {"list skipping", "#1=IFCA((1,,2),(1,));", {"1=IFCA((1,2),(1))"}, {}},
    {"all kinds", "#3=IFCA(*,$,-4,2.5,'s',#9,.E.,\"0F\",!U(1),(#1,#2));",
     {"3=IFCA(*,$,-4,2.5,'s',#9,.E.,\"1111\",!U(1),(#1,#2))"}, {}},
    {"user defined record", "#4=!MYREC(1);", {"4=!MYREC(1)"}, {}},
    {"record form", "#4=;\n#5=IFCA();", {"5=IFCA()"}, {20037, 10009}, {"1:4", "2:3"}},
    {"nesting at the limit", Deep(255), {"1=IFCA(" + std::string(255, '(') + std::string(255, ')') + ")", "2=IFCB(1)"},
     {}},
    {"nesting too deep", Deep(100000), {"2=IFCB(1)"}, {20058}, {"1:264"}},
    {"typed nesting too deep", DeepTyped(5000), {"2=IFCB(1)"}, {20058}, {"1:519"}},
    {"integer out of range", "#1=IFCA(99999999999);\n#2=IFCB(1);", {"2=IFCB(1)"}, {20033}, {"1:9"}},
    {"real out of range", "#1=IFCA((1.E999,0.));\n#2=IFCB(-1.5E+400);\n#3=IFCC(1.E-999,2.);",
     {"3=IFCC(0,2)"}, {20033, 20033}, {"1:10", "2:9"}},
    {"instance number out of range", "#1=IFCA(#99999999999);\n#99999999999=IFCC();\n#2=IFCB(1);", {"2=IFCB(1)"},
     {20057, 20057}, {"1:9", "2:1"}},
    {"no resuming at instance zero", "#1=A(;\n#0=IFCB(1);\n#2=IFCC(2);", {"2=IFCC(2)"}, {20038, 10009},
     {"1:6", "3:3"}},
    {"four failures end the section", "#1=A(;#2=B(;#3=C(;#4=D(;#5=E();", {},
     {20038, 10009, 20038, 10009, 20038, 10009, 20038}, {"1:6", "1:9", "1:12", "1:15", "1:18", "1:21", "1:24"}},
};

class ParserTable : public ::testing::TestWithParam<Case> {};

TEST_P(ParserTable, RecordsAndMessages) {
  const Case& c = GetParam();
  Parsed p = Parse(WrapData(c.data));
  ASSERT_TRUE(p.opened);
  EXPECT_EQ(p.records, c.records);
  EXPECT_EQ(p.codes, c.codes);
  EXPECT_EQ(Positions(p.lines), c.at) << ::testing::PrintToString(p.lines);
}

INSTANTIATE_TEST_SUITE_P(Records, ParserTable, ::testing::ValuesIn(kCases), CaseName<Case>);

TEST(Parser, MessagesNameTheRecordPosition) {
  Parsed p = Parse(WrapData("#12=IFCA(1)\n#13=IFCB(2);"));
  ASSERT_EQ(p.lines.size(), 2u);
  EXPECT_EQ(p.lines[0], "Error     20038: <t>, line 9, column 1: Expecting a semicolon; found the token <instance name #13>!");
  EXPECT_EQ(p.lines[1],
            "Warning   10009: <t>, line 9, column 4: Skipping all characters until this position due to previous errors "
            "- trying to continue parsing the file with the instance found here!");
}

TEST(Parser, GivingUpIsKnown) {
  CapturedLog log;
  MemoryParser p(WrapData("#1=A(;#2=B(;#3=C(;#4=D(;#5=E();"));
  ASSERT_TRUE(p.OpenFile("t"));
  EXPECT_EQ(p.NextRecord(), nullptr);
  EXPECT_TRUE(p.GaveUp());
  MemoryParser q(WrapData("#1=A();"));
  ASSERT_TRUE(q.OpenFile("t"));
  while (q.NextRecord()) {
  }
  EXPECT_FALSE(q.GaveUp());
}

TEST(Parser, DataAfterTheEndIsReportedOnce) {
  Parsed p = Parse(WrapData("#1=A();") + "junk #2=B(); more");
  EXPECT_EQ(p.records, (std::vector<std::string>{"1=A()"}));
  EXPECT_EQ(p.codes, (std::vector<int32_t>{20035}));
}

TEST(Parser, TruncatedFileReportsUnexpectedEnd) {
  Parsed p = Parse("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('d'),'2;1');\nFILE_NAME('n','t',('a'),('o'),'p','s','z');\n"
                   "FILE_SCHEMA(('IFC2X2_FINAL'));\nENDSEC;\nDATA;\n#1=A();\n#2=B(");
  EXPECT_EQ(p.records, (std::vector<std::string>{"1=A()"}));
  EXPECT_EQ(p.codes, (std::vector<int32_t>{20038}));
  Parsed q = Parse("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('d'),'2;1');\nFILE_NAME('n','t',('a'),('o'),'p','s','z');\n"
                   "FILE_SCHEMA(('IFC2X2_FINAL'));\nENDSEC;\nDATA;\n#1=A();\n");
  EXPECT_EQ(q.records, (std::vector<std::string>{"1=A()"}));
  EXPECT_EQ(q.codes, (std::vector<int32_t>{20036}));
}

TEST(Parser, MissingOpeningKeywordsFailOpen) {
  EXPECT_FALSE(Parse("HEADER;").opened);
  Parsed p = Parse("ISO-10303-21; DATA;");
  EXPECT_FALSE(p.opened);
  EXPECT_EQ(p.codes, (std::vector<int32_t>{20038}));
}

TEST(Parser, HeaderRecordsAndTheirMessages) {
  CapturedLog log;
  MemoryParser p(
      "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('a','b'),'2;2');\n(FILE_NAME('x'));\n!MINE(1);\nOTHER(1);\n"
      "FILE_DESCRIPTION(('c'),'2;1');\nFILE_SCHEMA(('IFC2X2_FINAL'));\nENDSEC;\nDATA;\n#1=IFCA();\nENDSEC;\n"
      "END-ISO-10303-21;\n");
  ASSERT_TRUE(p.OpenFile("t"));
  EXPECT_EQ(log.Codes(), (std::vector<int32_t>{10025, 10027, 10026, 10029, 20044}));
  EXPECT_EQ(log.Text(4), "Missing FILE_NAME instance in the header section!");
  IfcHeaderDescription d = p.FileDescription();
  EXPECT_EQ(d.description.Count(), 2u);
  EXPECT_EQ(d.implementationLevel.View(), "2;2");
  IfcStringList schema = p.FileSchema();
  ASSERT_EQ(schema.Count(), 1u);
  const IfcAggrNode* first = schema.First();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(IfcStringList::ValueOf(first).View(), "IFC2X2_FINAL");
  EXPECT_FALSE(p.FileName().name.IsSet());
  const StepRecord* r = p.NextRecord();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(RenderRecord(r), "1=IFCA()");
  EXPECT_EQ(p.NextRecord(), nullptr);
}

TEST(Parser, SyntaxErrorEndsTheHeaderAtTheFirstRecord) {
  CapturedLog log;
  MemoryParser p("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('a'),'2;1')\nFILE_NAME('n','t',('a'),('o'),'p','s','z');\n"
                 "ENDSEC;\nDATA;\n#1=IFCA();\n#2=IFCB();\nENDSEC;\nEND-ISO-10303-21;\n");
  ASSERT_TRUE(p.OpenFile("t"));
  EXPECT_EQ(log.Codes(), (std::vector<int32_t>{20038, 10009, 20044, 20044, 20044}));
  const StepRecord* r = p.NextRecord();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(RenderRecord(r), "1=IFCA()");
  r = p.NextRecord();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(RenderRecord(r), "2=IFCB()");
}

TEST(Parser, HeaderAttributeCounts) {
  CapturedLog log;
  MemoryParser p("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('a'));\nFILE_NAME('n','t',('a'),('o'),'p','s','z',$);\n"
                 "FILE_SCHEMA(());\nENDSEC;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n");
  ASSERT_TRUE(p.OpenFile("t"));
  EXPECT_EQ(log.Codes(), (std::vector<int32_t>{20028, 10008}));
  EXPECT_EQ(log.Text(1), "Instance #0, attribute 8: Expecting the end of the instance, but found <$>!");
  EXPECT_FALSE(p.FileDescription().implementationLevel.IsSet());
  EXPECT_TRUE(p.FileSchema().IsSet());
  EXPECT_EQ(p.FileSchema().Count(), 0u);
  EXPECT_EQ(p.NextRecord(), nullptr);
}

}  // namespace
}  // namespace ifc::test

namespace ifc::test {
namespace {

// The one-pass record scan and the token-by-token path build the same tree:
// "\N\" after the equal sign is white space that only the token path reads.
TEST(Parser, RecordScanMatchesTokenPath) {
  struct Row {
    const char* text;
    size_t records;
  } rows[] = {
      {"#1=IFCCARTESIANPOINT((-383850.981,0.,1.E-09,12,-7,3.5E+300,0.7071067811865476));", 1},
      {"#2=IFCWALL('2O2Fr$t4X7Zf8NOew3FLOH',#4,'Wall: it''s',$ , ( #1 , #2 ) ,.T.,*);", 1},
      {"#3=ifcPropertySingleValue('IsExternal',$,IFCBOOLEAN(.T.),IFCLABEL(''),ifcreal(2.));", 1},
      {"#4 = IFCA ( ( ( 1 ) , ( ) ) , \"0F\" , !U(1) );", 1},
      {"#5=IFCX(T(T(T(1))),.notdefined.,'\\X2\\00E4\\X0\\');", 1},
      {"#6=IFCY(123456789012345678901234.5,1.234567890123456789012,-2147483648,#4294967295);", 1},
      {"#7=IFCY(4294967295);", 0},
      {"#8=ENDSCOPEX(1);", 0},
      {"#9=!MYTHING('a',!T(1),(2,!u($)),IFCLABEL('b'));", 1},
      {"#10=!a();", 1},
      {"#11=! B(! C(1));", 1},
  };
  for (const Row& row : rows) {
    const char* r = row.text;
    std::string fast = r;
    std::string slow = fast;
    slow.insert(slow.find('=') + 1, "\\N\\");
    Parsed a = Parse(WrapData(fast));
    Parsed b = Parse(WrapData(slow));
    EXPECT_EQ(a.records, b.records) << r;
    EXPECT_EQ(a.codes, b.codes) << r;
    EXPECT_EQ(a.records.size(), row.records) << r;
  }
}

// Every row walked through Next, a typed parameter's inner one as a row of
// its own, as code that collects references walks the tree.
std::string WalkRows(const StepParam* p) {
  std::string s;
  for (; p; p = p->Next()) {
    if (!s.empty()) s += ",";
    if (p->Kind() == StepParamKind::List) {
      s += "(" + WalkRows(p->First()) + ")";
    } else if (p->Kind() == StepParamKind::Typed) {
      s += std::string(p->Keyword()) + "(" + WalkRows(p->Inner()) + ")";
    } else {
      DescribeParameter(p, s);
    }
  }
  return s;
}

// Parses the record on the scan's path and on the token path, to which a
// "\N\" after "=" sends it, and checks the parameters of its first partial.
template <class Check>
void ForBothPaths(const std::string& text, Check check) {
  for (bool slow : {false, true}) {
    std::string data = text;
    if (slow) data.insert(data.find('=') + 1, "\\N\\");
    CapturedLog log;
    MemoryParser parser(WrapData(data));
    ASSERT_TRUE(parser.OpenFile("t"));
    const StepRecord* r = parser.NextRecord();
    const std::string where = data.substr(0, 60);
    ASSERT_NE(r, nullptr) << where;
    check(r->First()->First(), where);
  }
}

TEST(Parser, NothingFollowsATypedParametersInnerOne) {
  const char* const records[] = {
      "#1=IFCA(IFCB(1),2,IFCC(IFCD('x')),(IFCE(.T.),#3),IFCF((4,5)),6);",
      "#1 = IFCA ( IFCB ( 1 ) , 2 , IFCC ( IFCD ( 'x' ) ) , ( IFCE ( .T. ) , #3 ) , IFCF ( ( 4 , 5 ) ) , 6 ) ;",
  };
  for (const char* text : records) {
    ForBothPaths(text, [](const StepParam* first, const std::string& where) {
      EXPECT_EQ(WalkRows(first), "IFCB(1),2,IFCC(IFCD('x')),(IFCE(.T.),#3),IFCF((4,5)),6") << where;
    });
  }
  ParamPool pool;
  const StepParam* copied = pool.tree.Copy(pool.Typed("IFCA", pool.Int(1)));
  (void)pool.Int(2);
  EXPECT_EQ(copied->Inner()->Next(), nullptr);
}

// Every list of the row and of the rows inside it: the parameter after it
// found from its last element is the one Next finds by walking it.
void ExpectListEndsFound(const StepParam* p, const std::string& where, int* lists) {
  for (; p; p = p->Next()) {
    if (p->Kind() == StepParamKind::Typed) ExpectListEndsFound(p->Inner(), where, lists);
    if (p->Kind() != StepParamKind::List || !p->First()) continue;
    const StepParam* last = p->First();
    while (last->Next()) last = last->Next();
    EXPECT_EQ(p->NextAfterList(last), p->Next()) << where;
    ++*lists;
    ExpectListEndsFound(p->First(), where, lists);
  }
}

TEST(Parser, TheParameterAfterAListIsFoundFromItsLastElement) {
  // The long list spans many blocks of the parse tree, so its row and its
  // last element lie behind jumps.
  std::string longList = "#3=IFCC((";
  for (int i = 0; i < 20000; ++i) longList += "(" + std::to_string(i) + ".5,'t" + std::to_string(i) + "'),";
  longList += "#1),((),(7)),'after');";
  const std::string records[] = {
      "#1=IFCA((1.,2.,3.),#2,((#3,#4),(#5)),$,(.T.),(IFCLABEL('x'),IFCB((1,2))),((1,(2,(3)))));",
      "#2=IFCB('a',((1),()),(()),(#1,#3));",
      longList,
  };
  for (const std::string& text : records) {
    ForBothPaths(text, [](const StepParam* first, const std::string& where) {
      int lists = 0;
      ExpectListEndsFound(first, where, &lists);
      EXPECT_GE(lists, 3) << where;
    });
  }
}

TEST(Parser, ReferencesOnBothSidesOfTheirShortFormReadBack) {
  // The tree keeps small numbers short and large ones at a fixed width:
  // each reads back, walks to the next parameter and copies as it was.
  const std::string refs = "#1,#127,#128,#16383,#16384,#2097151,#2097152,#4294967295";
  const std::string text = "#9=IFCA(" + refs + ",(" + refs + "),IFCB(#16384),7);";
  ForBothPaths(text, [&](const StepParam* first, const std::string& where) {
    EXPECT_EQ(WalkRows(first), refs + ",(" + refs + "),IFCB(#16384),7") << where;
    const uint32_t numbers[] = {1, 127, 128, 16383, 16384, 2097151, 2097152, 4294967295u};
    const StepParam* p = first;
    for (uint32_t n : numbers) {
      ASSERT_NE(p, nullptr) << where;
      EXPECT_EQ(p->Kind(), StepParamKind::Reference) << where;
      EXPECT_EQ(p->Reference(), n) << where;
      ParamPool pool;
      EXPECT_EQ(pool.tree.Copy(p)->Reference(), n) << where;
      p = p->Next();
    }
  });
}

TEST(Parser, RealsReadBackTheDoubleOfTheirTextInEitherForm) {
  // Short reals are kept as their decimal digits, longer ones as the double
  // the scan made of them: either form reads back the correctly rounded
  // double, the sign of a negative zero included.
  const char* texts[] = {"0.", "-0.", "1.5", "-0.25", "6442.", "-87.172798", "0.1", "1.E3", "-1.25E-7", "123456789.123"};
  std::string row;
  for (const char* t : texts) row += std::string(row.empty() ? "" : ",") + t;
  ForBothPaths("#9=IFCA(" + row + ",(" + row + "));", [&](const StepParam* first, const std::string& where) {
    const StepParam* list = first;
    while (list && list->Kind() != StepParamKind::List) list = list->Next();
    ASSERT_NE(list, nullptr) << where;
    for (const StepParam* p : {first, list->First()}) {
      for (const char* t : texts) {
        ASSERT_NE(p, nullptr) << where << " " << t;
        EXPECT_EQ(p->Kind(), StepParamKind::Real) << where << " " << t;
        const double expected = std::strtod(t, nullptr);
        EXPECT_EQ(p->Real(), expected) << where << " " << t;
        EXPECT_EQ(std::signbit(p->Real()), std::signbit(expected)) << where << " " << t;
        ParamPool pool;
        EXPECT_EQ(pool.tree.Copy(p)->Real(), expected) << where << " " << t;
        p = p->Next();
      }
    }
  });
}

TEST(Parser, ShortStringsCarryTheHashTheReaderSharesThemBy) {
  // The hash is made where the string is parsed, of the decoded text; a
  // string the reader does not share by it (empty, longer than 48 bytes,
  // holding a zero byte) and any other kind carry none.
  const std::string longest(48, 'x');
  const std::string tooLong(49, 'y');
  const std::string text = "#9=IFCA('a','it''s','" + longest + "','" + tooLong +
                           "','','\\X\\00z',.T.,\"0F\",('b'),IFCB('c'),7);";
  const struct {
    std::string decoded;
    bool hashed;
  } strings[] = {{"a", true}, {"it's", true}, {longest, true}, {tooLong, false}, {"", false}, {std::string("\0z", 2), false}};
  ForBothPaths(text, [&](const StepParam* first, const std::string& where) {
    const StepParam* p = first;
    for (const auto& s : strings) {
      ASSERT_NE(p, nullptr) << where;
      EXPECT_EQ(p->Text(), s.decoded) << where;
      ParamPool pool;
      for (const StepParam* q : {p, static_cast<const StepParam*>(pool.tree.Copy(p))}) {
        uint64_t hash = 0;
        EXPECT_EQ(q->TextHash(&hash), s.hashed) << where << " " << s.decoded;
        if (s.hashed) {
          EXPECT_EQ(hash, ShortBytesHash(s.decoded)) << where << " " << s.decoded;
        }
      }
      p = p->Next();
    }
    uint64_t hash = 0;
    for (int i = 0; i < 2 && p; ++i, p = p->Next()) EXPECT_FALSE(p->TextHash(&hash)) << where << " " << i;
    ASSERT_NE(p, nullptr) << where;
    EXPECT_TRUE(p->First()->TextHash(&hash)) << where;
    EXPECT_EQ(hash, ShortBytesHash("b")) << where;
    EXPECT_EQ(WalkRows(p), "('b'),IFCB('c'),7") << where;
  });
}

// Reads every string of the row and of the lists in it through the string
// reader that finds the parameter after each from where its text ends: that
// must be the one Next finds, and the text the one ReadStep reads. Answers
// the strings read.
int ExpectStringsStepToTheNext(const StepParam* p, IfcReadFileBase& reader, const std::string& where) {
  int strings = 0;
  for (; p; p = p->Next()) {
    if (p->Kind() == StepParamKind::List) strings += ExpectStringsStepToTheNext(p->First(), reader, where);
    if (p->Kind() != StepParamKind::String) continue;
    IfcString text;
    IfcString read;
    EXPECT_EQ(text.ReadStepToNext(p, reader), p->Next()) << where << " " << strings;
    read.ReadStep(p, reader);
    EXPECT_EQ(text.View(), read.View()) << where;
    ++strings;
  }
  return strings;
}

// A row of every kind of parameter, each before another one and once as the
// last of a list, repeated until the row spans blocks of the tree so that
// every kind also stands just before a jump: walked through Next it reads
// back as it was written, and so do its strings read by the string reader.
TEST(Parser, EveryKindOfParameterStepsToTheOneAfterIt) {
  const std::string row =
      "$,*,(),#7,#16384,#4294967295,0.,-1.5,0.7071067811865476,-87.172798,12,-7,'a','','" + std::string(60, 'w') +
      "','\\X\\00z',.T.,\"0F\",IFCLABEL('x'),(1,(2.,#20000),'s')";
  // As messages show them: reals in their shortest form, a binary's bits,
  // strings decoded.
  const std::string written =
      "$,*,(),#7,#16384,#4294967295,0,-1.5,0.7071067811865476,-87.172798,12,-7,'a','','" + std::string(60, 'w') +
      "','" + std::string("\0z", 2) + "',.T.,\"1111\",IFCLABEL('x'),(1,(2,#20000),'s')";
  std::string record = "#9=IFCA(";
  std::string walked;
  constexpr int kRepeats = 1500;
  for (int i = 0; i < kRepeats; ++i) {
    record += row + ",(" + row + "),";
    walked += written + ",(" + written + "),";
  }
  record += "7);";
  walked += "7";
  ForBothPaths(record, [&](const StepParam* first, const std::string& where) {
    EXPECT_TRUE(WalkRows(first) == walked) << where;
    TableReader reader;
    CapturedLog log;
    // Five strings a row, two rows a repeat.
    EXPECT_EQ(ExpectStringsStepToTheNext(first, reader, where), kRepeats * 10) << where;
    EXPECT_TRUE(log.Codes().empty()) << where;
  });
}

}  // namespace
}  // namespace ifc::test

namespace ifc::test {
namespace {

// A stream whose size is given as 2 GiB or more: its size and every
// position must stay 64-bit, or the file reads as empty. Its bytes end
// long before that size, which the parser says once it has read them all.
class HugeParser : public MemoryParser {
 public:
  HugeParser(std::string text, int64_t extra) : MemoryParser(text), size_(static_cast<int64_t>(text.size()) + extra) {}
  int64_t Size() override { return size_; }
  void Progress(int64_t done, int64_t total, IfcProgressKind kind) override {
    MemoryParser::Progress(done, total, kind);
    totals.push_back(total);
  }
  std::vector<int64_t> totals;

 private:
  int64_t size_;
};

TEST(Parser, AFileOfTwoGibibytesOrMoreIsReadWhole) {
  for (int64_t extra : {int64_t{1} << 31, int64_t{1} << 32, int64_t{5} << 30}) {
    CapturedLog log;
    HugeParser p(WrapData("#1=IFCA(1);\n#2=IFCB(#1);"), extra);
    ASSERT_TRUE(p.OpenFile("t")) << extra;
    std::vector<std::string> records;
    while (const StepRecord* r = p.NextRecord()) records.push_back(RenderRecord(r));
    EXPECT_EQ(records, (std::vector<std::string>{"1=IFCA(1)", "2=IFCB(#1)"})) << extra;
    ASSERT_FALSE(p.totals.empty());
    EXPECT_EQ(p.totals.back(), p.Size());
    EXPECT_EQ(log.Codes(), (std::vector<int32_t>{20064})) << extra;
  }
}

// One record of about the given size, made of one value repeated (its last
// character, a separator, left off the last one).
std::string LargeRecord(const std::string& open, const std::string& value, const std::string& close,
                        size_t bytes) {
  std::string r = "#1=" + open;
  r.reserve(bytes + 64);
  while (r.size() < bytes) r += value;
  r.pop_back();
  return r + close + ";";
}

TEST(Parser, ARecordTakesAtMostThreeBytesPerByteOfItsText) {
  constexpr size_t kBytes = size_t{2} << 20;
  const struct {
    const char* what;
    std::string record;
  } cases[] = {
      {"unset values", LargeRecord("IFCA((", "$,", "))", kBytes)},
      {"one-digit integers", LargeRecord("IFCA((", "7,", "))", kBytes)},
      {"short reals", LargeRecord("IFCA((", "0.,", "))", kBytes)},
      {"reals with a fraction", LargeRecord("IFCA((", "0.1,", "))", kBytes)},
      {"long reals", LargeRecord("IFCA((", "-1234.5678901234567E-200,", "))", kBytes)},
      {"references", LargeRecord("IFCA((", "#9,", "))", kBytes)},
      {"empty strings", LargeRecord("IFCA((", "'',", "))", kBytes)},
      {"empty lists", LargeRecord("IFCA((", "(),", "))", kBytes)},
      {"nested lists", LargeRecord("IFCA((", "((1)),", "))", kBytes)},
      {"enumerations", LargeRecord("IFCA((", ".T.,", "))", kBytes)},
      {"typed values", LargeRecord("IFCA((", "A(1),", "))", kBytes)},
      {"partials", LargeRecord("(", "A()X", "B())", kBytes)},
      {"one string", "#1=IFCA('" + std::string(kBytes, 'x') + "');"},
      {"one string with escapes", "#1=IFCA('" + std::string(kBytes / 2, 'x') + "\\X2\\0041\\X0\\" +
                                      std::string(kBytes / 2, 'y') + "');"},
      {"one binary", "#1=IFCA(\"0" + std::string(kBytes, 'F') + "\");"},
      {"a long comment", "#1=IFCA(/*" + std::string(kBytes, '*') + "*/1);"},
  };
  for (const auto& c : cases) {
    CapturedLog log;
    MemoryParser p(WrapData(c.record + "\n#2=IFCB(1);"));
    ASSERT_TRUE(p.OpenFile("t")) << c.what;
    const StepRecord* r = p.NextRecord();
    ASSERT_NE(r, nullptr) << c.what;
    EXPECT_EQ(r->Number(), 1u) << c.what;
    EXPECT_LE(p.RecordBytes(), 3 * c.record.size()) << c.what;
    const StepRecord* next = p.NextRecord();
    ASSERT_NE(next, nullptr) << c.what;
    EXPECT_EQ(RenderRecord(next), "2=IFCB(1)") << c.what;
  }
}

TEST(Parser, ALargeRecordReadsBackItsValues) {
  std::string record = "#1=IFCA((";
  for (int i = 0; i < 100000; ++i) record += std::to_string(i) + "," + std::to_string(i) + ".5,#" + std::to_string(i + 1) + ",";
  record += "'end'));";
  MemoryParser p(WrapData(record));
  ASSERT_TRUE(p.OpenFile("t"));
  const StepRecord* r = p.NextRecord();
  ASSERT_NE(r, nullptr);
  int i = 0;
  const StepParam* e = r->First()->First()->First();
  for (; e && e->Kind() == StepParamKind::Integer; ++i) {
    ASSERT_EQ(e->Integer(), i);
    e = e->Next();
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->Real(), i + 0.5);
    e = e->Next();
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->Reference(), static_cast<uint32_t>(i + 1));
    e = e->Next();
  }
  EXPECT_EQ(i, 100000);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Text(), "end");
  EXPECT_EQ(e->Next(), nullptr);
}

}  // namespace
}  // namespace ifc::test
