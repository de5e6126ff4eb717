// Every row of the message table against the texts the system must show.
#include "test_support.h"

namespace ifc::test {
namespace {

// One row of the reference table: a message code, sample values for the variable parts of its
// text, and the complete text that must come out. Rows are matched with the message table by
// position, and the code is there to prove that both sides are talking about the same message.
struct Expected {
  int32_t code;
  // Pieces are positional and fill the gaps of the text from left to right, so a value that
  // appears twice is passed twice, as E is in 10032. An empty list means fixed text. The list does
  // not own its elements: it works here because the rows are initialized in place in a
  // namespace-scope array, which keeps the backing arrays alive for the whole run. Setting this
  // member from a braced list in a constructor or an assignment would leave it dangling.
  std::initializer_list<std::string_view> pieces;
  // Written out in full instead of being assembled from the pieces, so that swapped pieces, a lost
  // space or a wrong plural shows up as a difference.
  const char* text;
};

// Rows must stand in ascending code order, exactly as in the message table, so a new message needs
// a row at the same place here. Some texts are only fragments: those starting with a colon or a
// space follow a prefix such as an instance number, and bare phrases such as "the end of the
// instance" are set into a longer sentence. Plural endings are pieces of their own, so 20050 with
// "at least ", "2", "s" and "1" gives "at least 2 elements but it contains 1". A hex escape
// swallows every hex digit after it, so the character following one must not be a hex digit.
const Expected kExpected[] = {
    {2, {}, "Missing decimal point in real number without fractional part!"},
    {3, {}, "Missing decimal point; number values shall be exchanged as real values always (even if they have no fractional part)!"},
    {5, {}, "Reorganizing instance numbers"},
    {10002, {}, "Found a real value instead of an integer constant; the fractional part will be ignored!"},
    {10003, {}, ": An instance consisting of more than one entity has to be exchanged using external mapping in a file of conformance class 2!"},
    {10004, {}, ": An instance with just one leaf has to be exchanged using internal mapping in a file of conformance class 1!"},
    {10005, {}, ": An instance with just a single entity has to be exchanged using internal mapping independent of the conformance class!"},
    {10006, {}, "a <*> parameter for the attribute which is redeclared as DERIVEd"},
    {10007, {}, "the end of the partial instance"},
    {10008, {}, "the end of the instance"},
    {10009, {}, "Skipping all characters until this position due to previous errors - trying to continue parsing the file with the instance found here!"},
    {10010, {}, "Missing full stop in real number!"},
    {10011, {}, "Missing or invalid exponent in real value!"},
    {10012, {"\x01"}, "Invalid character <\x01> - \\S\\ sequence is ignored!"},
    {10013, {"G1"}, "Invalid hexadecimal number <G1> - binary character is ignored!"},
    {10014, {"J"}, "Invalid alphabet reference <\\PJ\\> - only values from <A> to <I> are valid!"},
    {10015, {"00G0"}, "Invalid two-octet hexadecimal number <00G0> - ISO 10646 character is ignored!"},
    {10016, {}, "Missing hexadecimal numbers after \\X2\\!"},
    {10017, {"0000G000"}, "Invalid four-octet hexadecimal number <0000G000> - ISO 10646 character is ignored!"},
    {10018, {}, "Missing hexadecimal numbers after \\X4\\!"},
    {10019, {"qb'"}, "Invalid control sequence <\\qb'> - single backslash <\\> is inserted into the string!"},
    {10020, {"GH"}, "Invalid control sequence <\\GH> - backslash <\\> is ignored!"},
    {10021, {"\xE4"}, "Invalid character <\xE4> is replaced with a blank!"},
    {10022, {"d"}, "ISO 8859 coded character <d> is replaced with a blank!"},
    {10023, {"00E4"}, "ISO 10646 coded character <00E4> is replaced with a blank!"},
    {10024, {"000000E4"}, "ISO 10646 coded character <000000E4> is replaced with a blank!"},
    {10025, {}, "Header instances have to be written using internal mapping!"},
    {10026, {"FOO"}, "Header instance of unknown type <FOO> is ignored!"},
    {10027, {"FOO"}, "User defined Entity <FOO> in the header section is ignored!"},
    {10028, {}, ": Mixing schema defined and user defined entities in one instance is not allowed; user defined partial entities are ignored!"},
    {10029, {"FILE_NAME"}, "A header instance of type <FILE_NAME> has already been defined; the new instance is ignored!"},
    {10030, {"3;1"}, "Unknown implementation level <3;1>!"},
    {10031, {"x", "1", " which is exchanged as a hexcode"}, "The string <x> contains 1 special character which is exchanged as a hexcode - this may lead to problems on systems with a different character set."},
    {10032, {"E", "F", "a", "i", "E", "7", "2"}, "Each instance of E shall be referenced by exactly one instance of F through the attribute <a> (according to the inverse attribute <i> in E). #7 is referenced by 2 other instances."},
    {10033, {"E", "F", "a", "i", "E", "7", "F"}, "Each instance of E shall be referenced by exactly one instance of F through the attribute a (according to the inverse attribute i in E). #7 is not referenced by any F instance at all."},
    {10034, {"E", "2", "s", "F", "a", "i", "E", "7", "only ", "1", "", "F"}, "Each instance of E shall be referenced by at least 2 instances of F through the attribute a (according to the inverse attribute i in E). #7 is referenced by only 1 instance of F."},
    {10035, {"E", "1", "", "F", "a", "i", "E", "7", "3", "s", "F"}, "Each instance of E shall be referenced by at most 1 instance of F through the attribute a (according to the inverse attribute i in E). #7 is referenced by 3 instances of F."},
    {20002, {}, "a boolean value (.T. or .F.)"},
    {20003, {}, "an enumeration value"},
    {20004, {}, "an instance reference"},
    {20005, {}, "an instance reference or a typed parameter"},
    {20006, {}, "an integer value"},
    {20007, {}, "a list"},
    {20008, {}, "a logical value (.T., .F. or .U.)"},
    {20009, {}, "a number"},
    {20010, {}, "a real value"},
    {20011, {}, "a string value"},
    {20012, {}, "a typed parameter"},
    {20013, {}, " is referenced but does not exist in the file or is invalid!"},
    {20014, {}, " exists more than once - all following references will point to the last instance found!"},
    {20015, {"IFCA"}, ": Entity <IFCA> is part of the instance more than once; all but the first occurrence will be ignored!"},
    {20016, {"IFCX"}, ": There is no Express declaration for entities of type <IFCX>!"},
    {20017, {"E", "S"}, "Entity <E> is part of the instance, but it's supertype <S> is missing!"},
    {20018, {"A", "B", "E"}, "The entities <A> and <B> may not be part of the same instance according to the ONEOF clause in entity <E>!"},
    {20019, {"E"}, "Entity <E> is an abstract supertype that may not be instantiated without any of its subtypes!"},
    {20020, {"A", "B"}, "Entity <A> and <B> may not be part of the same instance since they're not related with each other!"},
    {20021, {"c", "E", "first"}, "Unsatisfied AND condition in supertype clause <c> of Entity <E> - the first part of the AND condition is missing in the instance!"},
    {20022, {"A", "B", "E", "c"}, "Subtypes <A> and <B> (or parts of this terms) of entity <E> may not be part of the same instance according to ONEOF clause <c>!"},
    {20023, {"A, B"}, "one of the values <A, B>"},
    {20024, {}, "a boolean value (.T. or .F.)"},
    {20025, {}, "a logical value (.T., .F. or .U.)"},
    {20026, {"an instance reference or one of the following typed parameters: <IfcRatioMeasure, IfcMonetaryMeasure>"}, "an instance reference or one of the following typed parameters: <IfcRatioMeasure, IfcMonetaryMeasure>"},
    {20027, {"t"}, "t"},
    {20028, {}, "Missing attribute!"},
    {20029, {}, "Couldn't open the file!"},
    {20030, {"EOF"}, "Expecting (') at the end of the text string; found <EOF>!"},
    {20031, {"x"}, "Expecting '.' at the end of the enumeration; found <x>!"},
    {20032, {"x"}, "Expecting '\"' at the end of the binary value; found <x>!"},
    {20033, {}, "Missing or invalid integer or real value!"},
    {20034, {}, "Comment is not closed until the end of the file!"},
    {20035, {}, "<END-ISO-10303-21;> shall not be followed by any data!"},
    {20036, {}, "Unexpected end of file!"},
    {20037, {"semicolon"}, "Expecting a single simple record or a list of Simple Records; found the token <semicolon>!"},
    {20038, {"a semicolon", "EOF"}, "Expecting a semicolon; found the token <EOF>!"},
    {20039, {}, "The instance number shall be a positive value!"},
    {20040, {}, "An enumeration value shall not be empty!"},
    {20041, {"4"}, "Expecting '0', '1', '2' or '3' at the start of the binary value; found <4>!"},
    {20042, {"1"}, "Missing binary value after the start value <1>!"},
    {20043, {"?"}, "Unknown or invalid token <?>!"},
    {20044, {"FILE_NAME"}, "Missing FILE_NAME instance in the header section!"},
    {20045, {}, "Process was aborted!"},
    {20046, {}, "The attribute shall have a value ($ is not allowed)!"},
    {20047, {"IFCPERSON", "#5"}, "Expecting a reference to an instance of type <IFCPERSON>; #5 is not of the required type!"},
    {20048, {}, "A typed parameter inside a select type shall not have the value <$>!"},
    {20049, {}, "The aggregation shall not contain optional elements!"},
    {20050, {"at least ", "2", "s", "1"}, "The aggregation shall contain at least 2 elements but it contains 1!"},
    {20051, {"exactly ", "22", "s", "3"}, "The string shall contain exactly 22 characters but it contains 3!"},
    {20052, {}, "Optional values ($) are not allowed in the header section!"},
    {20053, {"257"}, "The string shall contain at most 256 characters but it contains 257!"},
    {20054, {}, "The list shall contain at least one element!"},
    {20055, {}, "The instance is empty (it shall contain at least one partial entity instance)!"},
    {20056, {"writing", ""}, "Error writing the temporary swapfile!"},
    {20057, {}, "The instance number shall not be greater than 4294967295!"},
    {20058, {}, "Parameters are nested more than 256 levels deep - the instance is ignored!"},
    {20059, {"inf"}, "The real value <inf> is not a finite number and is written as <$>!"},
    {20060, {}, "The least-recently-used switch is saved more than 12 times; the save is refused and the switch stays off!"},
    {20061, {}, "Reading stopped after four records in a row could not be read - the rest of the DATA section is missing!"},
    {20062, {"closing", "out.ifc"}, "Error closing the file <out.ifc> - the file is not complete!"},
    {20063, {"IFCROOT"}, ": The attributes of entity <IFCROOT> cannot be written - the file is not complete!"},
    {20064, {"in.ifc", "4096", "8192"}, "Error reading the file <in.ifc> - only 4096 of its 8192 bytes could be read!"},
};

// Walks both tables side by side and checks three things for each row: that the codes agree, that
// the sample pieces produce the expected text, and that looking the code up leads back to the same
// row.
TEST(MessageTable, EveryCodeHasItsText) {
  size_t count = 0;
  const IfcMsgRow* rows = MessageRows(&count);
  // This has to be an ASSERT: the loop below takes its bound from the message table but also
  // indexes kExpected, so with more rows than expected texts it would read past the end of the
  // array.
  ASSERT_EQ(count, std::size(kExpected));
  for (size_t i = 0; i < count; ++i) {
    const Expected& e = kExpected[i];
    // Stops at the first mismatch, because one missing or extra row shifts all rows after it and
    // every later comparison would fail for the same reason.
    ASSERT_EQ(CodeOf(rows[i].code), e.code) << "row " << i;
    // For 20062, for example, the pieces "closing" and "out.ifc" must give "Error closing the file
    // <out.ifc> - the file is not complete!". The failure message names the code, since the row
    // index alone says little to a reader.
    EXPECT_EQ(IfcMessageText(rows[i].code, e.pieces), e.text) << e.code;
    // Compares addresses, not contents: the lookup has to return the table's own row, and a second
    // row with the same code could not pass unnoticed.
    EXPECT_EQ(FindMessageRow(rows[i].code), &rows[i]);
  }
}

// Checks the numbering itself, apart from the texts: the order of the rows, the severity that
// follows from a code, the highest code in each severity, and the lookup of codes that have no
// row.
TEST(MessageTable, OrderAndSeverity) {
  size_t count = 0;
  const IfcMsgRow* rows = MessageRows(&count);
  for (size_t i = 0; i < count; ++i) {
    int32_t code = CodeOf(rows[i].code);
    // The first row has no predecessor, and with the unsigned index i - 1 would wrap around to a
    // huge value.
    if (i > 0) {
      // The comparison is strict, so it rules out duplicate codes as well as rows out of order.
      EXPECT_LT(CodeOf(rows[i - 1].code), code);
    }
    int32_t severity = MessageSeverity(code);
    // The severity is the code divided by 10000 with the remainder dropped: 5 gives 0 for a note,
    // 10035 gives 1 for a warning and 20064 gives 2 for an error.
    EXPECT_EQ(severity, code / 10000);
    // Each severity has its own upper bound, which is the last code in use for warnings and
    // errors. Appending a message such as 20065 therefore means raising the bound here too. The
    // last branch also demands severity 2, so a table row with a code of 30000 or more fails
    // whatever its number.
    EXPECT_TRUE(severity == 0 ? code < 10 : severity == 1 ? code <= 10035 : severity == 2 && code <= 20064) << code;
  }
  // Code 4 falls in a gap between the rows 3 and 5, and 10036 lies just past the last warning. In
  // both cases the lookup must answer null instead of the nearest row, which a search through
  // sorted rows could return if it did not compare the code it ends on.
  EXPECT_EQ(FindMessageRow(static_cast<IfcMsg>(4)), nullptr);
  EXPECT_EQ(FindMessageRow(static_cast<IfcMsg>(10036)), nullptr);
}

}  // namespace
}  // namespace ifc::test
