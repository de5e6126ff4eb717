// Every numbered message of the toolkit. Severity is the code divided by
// 10000: 0 note, 1 warning, 2 error, 3 failure.
#pragma once

#include <cstdint>
#include <string_view>

namespace ifc {

enum class IfcMsg : int32_t {
  RealWithoutPoint = 2,
  NumberWithoutPoint = 3,
  ReorganizingNumbers = 5,

  RealForInteger = 10002,
  ComplexInClass2 = 10003,
  OneLeafInClass1 = 10004,
  SingleEntityExternal = 10005,
  ExpectedDerived = 10006,
  SurplusPartialParameters = 10007,
  SurplusParameters = 10008,
  SkippingToResync = 10009,
  RealMissingFullStop = 10010,
  RealBadExponent = 10011,
  BadSChar = 10012,
  BadHexChar = 10013,
  BadAlphabet = 10014,
  BadX2Group = 10015,
  EmptyX2 = 10016,
  BadX4Group = 10017,
  EmptyX4 = 10018,
  BadControlSequence = 10019,
  BadBinaryControl = 10020,
  RawByteReplaced = 10021,
  Iso8859Replaced = 10022,
  X2Replaced = 10023,
  X4Replaced = 10024,
  HeaderExternalMapping = 10025,
  HeaderUnknownEntity = 10026,
  HeaderUserDefined = 10027,
  MixedUserDefined = 10028,
  HeaderDuplicate = 10029,
  UnknownImplementationLevel = 10030,
  WrittenAsHexCodes = 10031,
  InverseNotOneCount = 10032,
  InverseNotReferenced = 10033,
  InverseTooFew = 10034,
  InverseTooMany = 10035,

  ExpectedBoolean = 20002,
  ExpectedEnumeration = 20003,
  ExpectedReference = 20004,
  ExpectedReferenceOrTyped = 20005,
  ExpectedInteger = 20006,
  ExpectedList = 20007,
  ExpectedLogical = 20008,
  ExpectedNumber = 20009,
  ExpectedReal = 20010,
  ExpectedString = 20011,
  ExpectedTyped = 20012,
  ReferencedMissing = 20013,
  DuplicateInstance = 20014,
  EntityRepeated = 20015,
  NoDeclaration = 20016,
  SupertypeMissing = 20017,
  OneOfViolated = 20018,
  AbstractAlone = 20019,
  Unrelated = 20020,
  AndUnsatisfied = 20021,
  OneOfClause = 20022,
  NotOneOfValues = 20023,
  BooleanBadEnumeration = 20024,
  LogicalBadEnumeration = 20025,
  SelectUserDefined = 20026,
  SelectWrongType = 20027,
  MissingAttribute = 20028,
  CannotOpen = 20029,
  UnterminatedString = 20030,
  UnterminatedEnumeration = 20031,
  UnterminatedBinary = 20032,
  BadNumber = 20033,
  UnclosedComment = 20034,
  DataAfterEnd = 20035,
  UnexpectedEof = 20036,
  ExpectedRecordForm = 20037,
  ExpectedToken = 20038,
  InstanceZero = 20039,
  EmptyEnumeration = 20040,
  BadBinaryStart = 20041,
  EmptyBinary = 20042,
  UnknownToken = 20043,
  HeaderEntityMissing = 20044,
  Aborted = 20045,
  UnsetNotAllowed = 20046,
  WrongReferenceType = 20047,
  UnsetTypedInSelect = 20048,
  OptionalElement = 20049,
  AggregateSize = 20050,
  StringLength = 20051,
  HeaderUnset = 20052,
  HeaderStringTooLong = 20053,
  HeaderListEmpty = 20054,
  EmptyInstance = 20055,
  SwapFile = 20056,
  InstanceNumberTooLarge = 20057,
  NestingTooDeep = 20058,
  RealNotFinite = 20059,
  SwitchStackFull = 20060,
  ReadStoppedEarly = 20061,
  WriteFailed = 20062,
  BlockNotWritable = 20063,
  ReadFailed = 20064,
};

// How the text of a message is built around its table text.
enum class IfcMsgForm : uint8_t {
  Expecting,  // "Expecting " + text + ", but found <" + parameter + ">!" behind the attribute prefix
  Attribute,  // behind the attribute prefix
  Position,   // behind the tokenizer's position prefix
  Instance,   // "Instance #" + number + text
  Context,    // through ReportAttributeError
  Header,     // through ReportHeaderError
  Check,      // behind "Reading instance #" + number + ": "
  Plain,      // the text alone
};

struct IfcMsgRow {
  IfcMsg code;
  IfcMsgForm form;
  // Literal text; "{}" marks where a piece is put in, in order.
  const char* text;
};

inline constexpr int32_t MessageSeverity(int32_t code) { return code / 10000; }
inline constexpr int32_t CodeOf(IfcMsg m) { return static_cast<int32_t>(m); }

// The row of a code, or null for a code the toolkit never raises.
const IfcMsgRow* FindMessageRow(IfcMsg code);
// All rows in ascending code order.
const IfcMsgRow* MessageRows(size_t* count);

}  // namespace ifc
