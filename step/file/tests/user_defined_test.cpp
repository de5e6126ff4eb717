// User-defined records and their parameters: reading, writing back, copies,
// comparison, memory size and the swap form.
#include <cstdio>

#include "step/file/tests/file_test_support.h"

namespace ifc::test {
namespace {

// Answers the DATA records as the file writes them, one to a line. The checks are EXPECT because
// the ASSERT forms cannot be used in a function that returns a value.
std::string RoundTrip(const std::string& data, bool pretty = false) {
  MemoryFile file;
  CapturedLog log;
  EXPECT_TRUE(file.ReadText(FileOf(data)));
  EXPECT_TRUE(file.Write(kLevel21, pretty));
  return file.Data();
}

TEST(UserDefinedRecords, EveryParameterKindIsWrittenBackInItsPlace) {
  // The one difference between input and output is IFCLABEL('x'), which comes back as
  // !IFCLABEL('x'): a typed parameter is written with the ! whether or not it was read with one.
  EXPECT_EQ(RoundTrip("#1=!THING('it''s',-7,2.5,.RED.,#2,(1,(2,'b')),$,*,IFCLABEL('x'),!MY(#1),\"0A\");\n#2=!B();"),
            "#1=!THING('it''s',-7,2.5,.RED.,#2,(1,(2,'b')),$,*,!IFCLABEL('x'),!MY(#1),\"0A\");\n#2=!B();\n");
}

TEST(UserDefinedRecords, EmptyListsAndRecordsWithoutParametersKeepTheirParentheses) {
  // An empty list as a parameter and no parameter at all are different things, (()) and (), and
  // must not collapse into each other, nor may empty lists nested in a list.
  EXPECT_EQ(RoundTrip("#1=!A(());\n#2=!B();\n#3=!C((),((),()));"), "#1=!A(());\n#2=!B();\n#3=!C((),((),()));\n");
}

TEST(UserDefinedRecords, ThePrettyFormPutsBlanksAroundTheName) {
  EXPECT_EQ(RoundTrip("#1=!A(1,IFCREAL(2.));\n#2=(!B(1)!C());", true),
            "#1 = ! A (1, ! IFCREAL (2.));\n#2 = (! B (1)! C ());\n");
  EXPECT_EQ(RoundTrip("#1=! A (1);"), "#1=!A(1);\n") << "the own reader takes blanks after the !";
}

TEST(UserDefinedRecords, TheUnsetValuesOfIntegersAndRealsAreWrittenUnset) {
  // These are the largest 32-bit integer and the largest double. They stand for "unset" in memory,
  // so a file that holds them as values gets $ back.
  EXPECT_EQ(RoundTrip("#1=!A(2147483647,1.7976931348623157E308);"), "#1=!A($,$);\n");
}

TEST(UserDefinedRecords, AUserDefinedInstancePassesValidationWhateverItHolds) {
  MemoryFile file;
  CapturedLog log;
  EXPECT_TRUE(file.ReadText(FileOf("#1=!A($,$,*,#1);")));
  EXPECT_TRUE(log.Codes().empty());
  EXPECT_TRUE(file.ValidateAll());
}

// The record of the file's only instance, read from one DATA record.
class OneRecord {
 public:
  // The record stays the property of the instance in file_, so it may be used only while this
  // object lives.
  explicit OneRecord(const std::string& data) {
    EXPECT_TRUE(file_.ReadText(FileOf(data)));
    const std::vector<IfcInstance*> all = InstancesInOrder(file_);
    if (!all.empty()) record_ = UserDefinedRecordOf(*all.front());
  }
  const IfcUDRecord& Record() const {
    // A failed read yields an empty record instead of a null dereference, so the test goes on and
    // its own expectations fail.
    static const IfcUDRecord none;
    return record_ ? *record_ : none;
  }

 private:
  MemoryFile file_;
  IfcUDRecord* record_ = nullptr;
};

TEST(UserDefinedRecords, RecordsCompareByNameAndThenParameterByParameter) {
  // Each variant departs from the first record in one place: the name, the kind of the first
  // parameter, or the text of the second.
  OneRecord a("#1=!A(1,'x',(2.,3.));");
  OneRecord same("#1=!A(1,'x',(2.,3.));");
  OneRecord otherName("#1=!B(1,'x',(2.,3.));");
  OneRecord unsetInOne("#1=!A($,'x',(2.,3.));");
  OneRecord otherValue("#1=!A(1,'y',(2.,3.));");
  EXPECT_EQ(IfcUDRecord::Compare(a.Record(), same.Record()), kIfcTrue);
  EXPECT_EQ(IfcUDRecord::Compare(a.Record(), otherName.Record()), kIfcFalse);
  EXPECT_EQ(IfcUDRecord::Compare(a.Record(), unsetInOne.Record()), kIfcFalse) << "unset and set are different kinds";
  EXPECT_EQ(IfcUDRecord::Compare(a.Record(), otherValue.Record()), kIfcFalse);
}

TEST(UserDefinedParameters, CopiesAreDeepButShareTextsListsAndNames) {
  OneRecord r("#1=!A('text',(1,2),IFCLABEL('t'),.E.);");
  const IfcList<IfcUDParam>& params = r.Record().parameters;
  ASSERT_EQ(params.Count(), 4u);
  IfcUDParam text(ElementAt(params, 0));
  EXPECT_EQ(text.Text().Buffer(), ElementAt(params, 0).Text().Buffer()) << "one buffer, two holders";
  IfcUDParam list(ElementAt(params, 1));
  ASSERT_NE(list.List(), nullptr);
  // Equal heads show that the copy holds the same elements and did not duplicate them.
  EXPECT_EQ(list.List()->Head(), ElementAt(params, 1).List()->Head());
  IfcUDParam typed(ElementAt(params, 2));
  EXPECT_EQ(typed.Keyword(), ElementAt(params, 2).Keyword()) << "names are kept once";
  EXPECT_STREQ(typed.Keyword(), "IFCLABEL");
  ASSERT_NE(typed.Nested(), nullptr);
  EXPECT_NE(typed.Nested(), ElementAt(params, 2).Nested()) << "the nested parameter is copied";
  for (uint32_t i = 0; i < 4; ++i) {
    IfcUDParam copy(ElementAt(params, i));
    // Sharing or copying must make no difference to the value: each copy equals its source.
    EXPECT_EQ(IfcUDParam::Compare(copy, ElementAt(params, i)), kIfcTrue) << i;
  }
}

TEST(UserDefinedParameters, TheSettersGiveTheUnsetKindForUnsetValues) {
  IfcUDParam p;
  p.SetInteger(IfcInt::kUnset);
  EXPECT_EQ(p.Kind(), IfcUDKind::Unset);
  p.SetReal(IfcReal::kUnset);
  EXPECT_EQ(p.Kind(), IfcUDKind::Unset);
  p.SetString(IfcString());
  EXPECT_EQ(p.Kind(), IfcUDKind::Unset);
  p.SetList(IfcList<IfcUDParam>());
  EXPECT_EQ(p.Kind(), IfcUDKind::Unset);
  p.SetReference(nullptr);
  EXPECT_EQ(p.Kind(), IfcUDKind::Unset);
  p.SetSpecial(IfcUDKind::Enumeration);
  // Without a name an enumeration gets the keyword UNDEFINED; a given name is turned to upper
  // case, as "low" to "LOW" below.
  EXPECT_STREQ(p.Keyword(), "UNDEFINED");
  p.SetSpecial(IfcUDKind::Enumeration, "low");
  EXPECT_STREQ(p.Keyword(), "LOW");
}

TEST(UserDefinedParameters, TheMemorySizeCountsWhatEachKindOwns) {
  OneRecord r("#1=!A('abc',.EN.,5,(1,2));");
  const IfcList<IfcUDParam>& params = r.Record().parameters;
  // Three characters cost 5 bytes, the same figure the memory size test of simple records adds for
  // 'abc'.
  EXPECT_EQ(ElementAt(params, 0).MemorySize(), 5u);
  EXPECT_EQ(ElementAt(params, 1).MemorySize(), 0u) << "names are kept for the run";
  EXPECT_EQ(ElementAt(params, 2).MemorySize(), 0u);
  // A list counts twice over: the list object the parameter holds, and what that list owns.
  EXPECT_EQ(ElementAt(params, 3).MemorySize(), sizeof(IfcList<IfcUDParam>) + ElementAt(params, 3).List()->MemorySize());
  // The record adds nothing for its name and counts its parameters alone.
  EXPECT_EQ(r.Record().MemorySize(), params.MemorySize());
}

TEST(UserDefinedParameters, TheSwapFormKeepsEveryKind) {
  OneRecord r("#1=!THING('a',-7,2.5,.RED.,#1,(1,(2,'b'),()),$,*,!MY(IFCLABEL('x')),\"0A\");");
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  IfcSwapStream stream(f);
  ASSERT_TRUE(r.Record().SwapOut(stream));
  // The same file is written and then read, and C requires repositioning between the two; the read
  // must also start at the first byte.
  std::rewind(f);
  IfcUDRecord back;
  ASSERT_TRUE(back.SwapIn(stream));
  EXPECT_EQ(IfcUDRecord::Compare(back, r.Record()), kIfcTrue);
  // Goes back again so the list overwrites the single record from the start of the file.
  std::rewind(f);
  IfcUDRecordList list;
  list.Add(r.Record());
  // A default record in the list checks that a missing name and unset parameters survive too: it
  // comes back as UNNAMED with its parameters still unset.
  list.Add(IfcUDRecord());
  ASSERT_TRUE(list.SwapOut(stream));
  std::rewind(f);
  IfcUDRecordList listBack;
  ASSERT_TRUE(listBack.SwapIn(stream));
  ASSERT_EQ(listBack.Count(), 2u);
  EXPECT_EQ(IfcUDRecord::Compare(ElementAt(listBack, 0), r.Record()), kIfcTrue);
  EXPECT_STREQ(ElementAt(listBack, 1).Name(), "UNNAMED");
  EXPECT_FALSE(ElementAt(listBack, 1).parameters.IsSet());
  std::fclose(f);
}

TEST(UserDefinedParameters, AShortSwapFormLeavesTheParameterUnset) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  IfcSwapStream stream(f);
  ASSERT_TRUE(stream.PutI32(static_cast<int32_t>(IfcUDKind::String)));
  // Announces a length of 1000 with nothing behind it, so the read of the text runs into the end
  // of the file.
  ASSERT_TRUE(stream.PutI32(1000));
  std::rewind(f);
  IfcUDParam p;
  EXPECT_FALSE(p.SwapIn(stream));
  EXPECT_FALSE(p.Text().IsSet());
  std::fclose(f);
  f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  // The first stream was made on the file just closed, so the new file needs a stream of its own.
  IfcSwapStream names(f);
  ASSERT_TRUE(names.PutI32(1000));
  std::rewind(f);
  IfcUDRecord record;
  EXPECT_FALSE(record.SwapIn(names)) << "a name length with too few bytes behind it";
  EXPECT_STREQ(record.Name(), "UNNAMED");
  std::fclose(f);
}

}  // namespace
}  // namespace ifc::test
