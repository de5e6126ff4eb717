// The text of every message code, one row a code in ascending order.
#include <algorithm>

#include "step/engine/message_codes.h"

namespace ifc {
namespace {

using F = IfcMsgForm;

// Rows must stand in ascending numeric order of their codes, because FindMessageRow finds them by
// binary search; a row put in the wrong place can hide itself and its neighbours. A new code
// therefore goes where its number belongs, not at the end. Two rows may share a text, as
// X2Replaced and X4Replaced do, since only the code is searched. The number and order of the "{}"
// marks is a contract with the reporting code: HeaderEntityMissing filled with FILE_NAME reads
// "Missing FILE_NAME instance in the header section!". Instance rows begin with a space or a
// colon, so each brings its own separator. Limits inside the texts are literals and follow no
// constant.
constexpr IfcMsgRow kRows[] = {
    {IfcMsg::RealWithoutPoint, F::Attribute, "Missing decimal point in real number without fractional part!"},
    {IfcMsg::NumberWithoutPoint, F::Attribute,
     "Missing decimal point; number values shall be exchanged as real values always (even if they have no "
     "fractional part)!"},
    {IfcMsg::ReorganizingNumbers, F::Plain, "Reorganizing instance numbers"},
    {IfcMsg::RealForInteger, F::Attribute,
     "Found a real value instead of an integer constant; the fractional part will be ignored!"},
    {IfcMsg::ComplexInClass2, F::Instance,
     ": An instance consisting of more than one entity has to be exchanged using external mapping in a file of "
     "conformance class 2!"},
    {IfcMsg::OneLeafInClass1, F::Instance,
     ": An instance with just one leaf has to be exchanged using internal mapping in a file of conformance class "
     "1!"},
    {IfcMsg::SingleEntityExternal, F::Instance,
     ": An instance with just a single entity has to be exchanged using internal mapping independent of the "
     "conformance class!"},
    {IfcMsg::ExpectedDerived, F::Expecting, "a <*> parameter for the attribute which is redeclared as DERIVEd"},
    {IfcMsg::SurplusPartialParameters, F::Expecting, "the end of the partial instance"},
    {IfcMsg::SurplusParameters, F::Expecting, "the end of the instance"},
    {IfcMsg::SkippingToResync, F::Position,
     "Skipping all characters until this position due to previous errors - trying to continue parsing the file "
     "with the instance found here!"},
    {IfcMsg::RealMissingFullStop, F::Position, "Missing full stop in real number!"},
    {IfcMsg::RealBadExponent, F::Position, "Missing or invalid exponent in real value!"},
    {IfcMsg::BadSChar, F::Position, "Invalid character <{}> - \\S\\ sequence is ignored!"},
    {IfcMsg::BadHexChar, F::Position, "Invalid hexadecimal number <{}> - binary character is ignored!"},
    {IfcMsg::BadAlphabet, F::Position, "Invalid alphabet reference <\\P{}\\> - only values from <A> to <I> are valid!"},
    {IfcMsg::BadX2Group, F::Position,
     "Invalid two-octet hexadecimal number <{}> - ISO 10646 character is ignored!"},
    {IfcMsg::EmptyX2, F::Position, "Missing hexadecimal numbers after \\X2\\!"},
    {IfcMsg::BadX4Group, F::Position,
     "Invalid four-octet hexadecimal number <{}> - ISO 10646 character is ignored!"},
    {IfcMsg::EmptyX4, F::Position, "Missing hexadecimal numbers after \\X4\\!"},
    {IfcMsg::BadControlSequence, F::Position,
     "Invalid control sequence <\\{}> - single backslash <\\> is inserted into the string!"},
    {IfcMsg::BadBinaryControl, F::Position, "Invalid control sequence <\\{}> - backslash <\\> is ignored!"},
    {IfcMsg::RawByteReplaced, F::Position, "Invalid character <{}> is replaced with a blank!"},
    {IfcMsg::Iso8859Replaced, F::Position, "ISO 8859 coded character <{}> is replaced with a blank!"},
    {IfcMsg::X2Replaced, F::Position, "ISO 10646 coded character <{}> is replaced with a blank!"},
    {IfcMsg::X4Replaced, F::Position, "ISO 10646 coded character <{}> is replaced with a blank!"},
    {IfcMsg::HeaderExternalMapping, F::Plain, "Header instances have to be written using internal mapping!"},
    {IfcMsg::HeaderUnknownEntity, F::Plain, "Header instance of unknown type <{}> is ignored!"},
    {IfcMsg::HeaderUserDefined, F::Plain, "User defined Entity <{}> in the header section is ignored!"},
    {IfcMsg::MixedUserDefined, F::Instance,
     ": Mixing schema defined and user defined entities in one instance is not allowed; user defined partial "
     "entities are ignored!"},
    {IfcMsg::HeaderDuplicate, F::Plain,
     "A header instance of type <{}> has already been defined; the new instance is ignored!"},
    {IfcMsg::UnknownImplementationLevel, F::Plain, "Unknown implementation level <{}>!"},
    {IfcMsg::WrittenAsHexCodes, F::Plain,
     "The string <{}> contains {} special character{} - this may lead to problems on systems with a different "
     "character set."},
    {IfcMsg::InverseNotOneCount, F::Plain,
     "Each instance of {} shall be referenced by exactly one instance of {} through the attribute <{}> "
     "(according to the inverse attribute <{}> in {}). #{} is referenced by {} other instances."},
    {IfcMsg::InverseNotReferenced, F::Plain,
     "Each instance of {} shall be referenced by exactly one instance of {} through the attribute {} (according "
     "to the inverse attribute {} in {}). #{} is not referenced by any {} instance at all."},
    {IfcMsg::InverseTooFew, F::Plain,
     "Each instance of {} shall be referenced by at least {} instance{} of {} through the attribute {} "
     "(according to the inverse attribute {} in {}). #{} is referenced by {}{} instance{} of {}."},
    {IfcMsg::InverseTooMany, F::Plain,
     "Each instance of {} shall be referenced by at most {} instance{} of {} through the attribute {} "
     "(according to the inverse attribute {} in {}). #{} is referenced by {} instance{} of {}."},
    {IfcMsg::ExpectedBoolean, F::Expecting, "a boolean value (.T. or .F.)"},
    {IfcMsg::ExpectedEnumeration, F::Expecting, "an enumeration value"},
    {IfcMsg::ExpectedReference, F::Expecting, "an instance reference"},
    {IfcMsg::ExpectedReferenceOrTyped, F::Expecting, "an instance reference or a typed parameter"},
    {IfcMsg::ExpectedInteger, F::Expecting, "an integer value"},
    {IfcMsg::ExpectedList, F::Expecting, "a list"},
    {IfcMsg::ExpectedLogical, F::Expecting, "a logical value (.T., .F. or .U.)"},
    {IfcMsg::ExpectedNumber, F::Expecting, "a number"},
    {IfcMsg::ExpectedReal, F::Expecting, "a real value"},
    {IfcMsg::ExpectedString, F::Expecting, "a string value"},
    {IfcMsg::ExpectedTyped, F::Expecting, "a typed parameter"},
    {IfcMsg::ReferencedMissing, F::Instance, " is referenced but does not exist in the file or is invalid!"},
    {IfcMsg::DuplicateInstance, F::Instance,
     " exists more than once - all following references will point to the last instance found!"},
    {IfcMsg::EntityRepeated, F::Instance,
     ": Entity <{}> is part of the instance more than once; all but the first occurrence will be ignored!"},
    {IfcMsg::NoDeclaration, F::Instance, ": There is no Express declaration for entities of type <{}>!"},
    {IfcMsg::SupertypeMissing, F::Check, "Entity <{}> is part of the instance, but it's supertype <{}> is missing!"},
    {IfcMsg::OneOfViolated, F::Check,
     "The entities <{}> and <{}> may not be part of the same instance according to the ONEOF clause in entity "
     "<{}>!"},
    {IfcMsg::AbstractAlone, F::Check,
     "Entity <{}> is an abstract supertype that may not be instantiated without any of its subtypes!"},
    {IfcMsg::Unrelated, F::Check,
     "Entity <{}> and <{}> may not be part of the same instance since they're not related with each other!"},
    {IfcMsg::AndUnsatisfied, F::Check,
     "Unsatisfied AND condition in supertype clause <{}> of Entity <{}> - the {} part of the AND condition is "
     "missing in the instance!"},
    {IfcMsg::OneOfClause, F::Check,
     "Subtypes <{}> and <{}> (or parts of this terms) of entity <{}> may not be part of the same instance "
     "according to ONEOF clause <{}>!"},
    {IfcMsg::NotOneOfValues, F::Expecting, "one of the values <{}>"},
    {IfcMsg::BooleanBadEnumeration, F::Expecting, "a boolean value (.T. or .F.)"},
    {IfcMsg::LogicalBadEnumeration, F::Expecting, "a logical value (.T., .F. or .U.)"},
    {IfcMsg::SelectUserDefined, F::Expecting, "{}"},
    {IfcMsg::SelectWrongType, F::Expecting, "{}"},
    {IfcMsg::MissingAttribute, F::Attribute, "Missing attribute!"},
    {IfcMsg::CannotOpen, F::Position, "Couldn't open the file!"},
    {IfcMsg::UnterminatedString, F::Position, "Expecting (') at the end of the text string; found <{}>!"},
    {IfcMsg::UnterminatedEnumeration, F::Position, "Expecting '.' at the end of the enumeration; found <{}>!"},
    {IfcMsg::UnterminatedBinary, F::Position, "Expecting '\"' at the end of the binary value; found <{}>!"},
    {IfcMsg::BadNumber, F::Position, "Missing or invalid integer or real value!"},
    {IfcMsg::UnclosedComment, F::Position, "Comment is not closed until the end of the file!"},
    {IfcMsg::DataAfterEnd, F::Position, "<END-ISO-10303-21;> shall not be followed by any data!"},
    {IfcMsg::UnexpectedEof, F::Position, "Unexpected end of file!"},
    {IfcMsg::ExpectedRecordForm, F::Position,
     "Expecting a single simple record or a list of Simple Records; found the token <{}>!"},
    {IfcMsg::ExpectedToken, F::Position, "Expecting {}; found the token <{}>!"},
    {IfcMsg::InstanceZero, F::Position, "The instance number shall be a positive value!"},
    {IfcMsg::EmptyEnumeration, F::Position, "An enumeration value shall not be empty!"},
    {IfcMsg::BadBinaryStart, F::Position,
     "Expecting '0', '1', '2' or '3' at the start of the binary value; found <{}>!"},
    {IfcMsg::EmptyBinary, F::Position, "Missing binary value after the start value <{}>!"},
    {IfcMsg::UnknownToken, F::Position, "Unknown or invalid token <{}>!"},
    {IfcMsg::HeaderEntityMissing, F::Plain, "Missing {} instance in the header section!"},
    {IfcMsg::Aborted, F::Plain, "Process was aborted!"},
    {IfcMsg::UnsetNotAllowed, F::Context, "The attribute shall have a value ($ is not allowed)!"},
    {IfcMsg::WrongReferenceType, F::Context,
     "Expecting a reference to an instance of type <{}>; {} is not of the required type!"},
    {IfcMsg::UnsetTypedInSelect, F::Context, "A typed parameter inside a select type shall not have the value <$>!"},
    {IfcMsg::OptionalElement, F::Context, "The aggregation shall not contain optional elements!"},
    {IfcMsg::AggregateSize, F::Context, "The aggregation shall contain {}{} element{} but it contains {}!"},
    {IfcMsg::StringLength, F::Context, "The string shall contain {}{} character{} but it contains {}!"},
    {IfcMsg::HeaderUnset, F::Header, "Optional values ($) are not allowed in the header section!"},
    {IfcMsg::HeaderStringTooLong, F::Header, "The string shall contain at most 256 characters but it contains {}!"},
    {IfcMsg::HeaderListEmpty, F::Header, "The list shall contain at least one element!"},
    {IfcMsg::EmptyInstance, F::Context,
     "The instance is empty (it shall contain at least one partial entity instance)!"},
    {IfcMsg::SwapFile, F::Plain, "Error {} the temporary swapfile{}!"},
    {IfcMsg::InstanceNumberTooLarge, F::Position, "The instance number shall not be greater than 4294967295!"},
    {IfcMsg::NestingTooDeep, F::Position,
     "Parameters are nested more than 256 levels deep - the instance is ignored!"},
    {IfcMsg::RealNotFinite, F::Plain, "The real value <{}> is not a finite number and is written as <$>!"},
    {IfcMsg::SwitchStackFull, F::Plain,
     "The least-recently-used switch is saved more than 12 times; the save is refused and the switch stays off!"},
    {IfcMsg::ReadStoppedEarly, F::Plain,
     "Reading stopped after four records in a row could not be read - the rest of the DATA section is missing!"},
    {IfcMsg::WriteFailed, F::Plain, "Error {} the file <{}> - the file is not complete!"},
    {IfcMsg::BlockNotWritable, F::Instance,
     ": The attributes of entity <{}> cannot be written - the file is not complete!"},
    {IfcMsg::ReadFailed, F::Plain, "Error reading the file <{}> - only {} of its {} bytes could be read!"},
};

}  // namespace

// Gives callers the whole table for walking through it, in the same ascending order that the
// search uses. The count is written without a check, so the pointer must not be null. There is no
// closing row that marks the end, which makes the count the only bound a caller has. It is the
// size of the array divided by the size of one row: if a row took 24 bytes, ten rows would give
// 240 / 24 = 10. Adding a row needs no change here.
const IfcMsgRow* MessageRows(size_t* count) {
  *count = sizeof(kRows) / sizeof(kRows[0]);
  // The array turns into a pointer to its first row here and loses its length, which is why the
  // count travels separately. The rows are constants with static storage: the pointer stays valid
  // as long as the program runs, and the caller must neither free nor change what it points to.
  // The array has internal linkage, so other source files reach it through this function and
  // FindMessageRow.
  return kRows;
}

// Looks up the row of one code, or returns null when the table has none, so a caller that may hold
// an unlisted code has to test the result before reading the form or the text. The search halves
// the range at each step, which takes about seven comparisons for a table of around a hundred
// rows. It changes nothing and allocates nothing, and since the table is constant, threads can
// call it at the same time without a lock.
const IfcMsgRow* FindMessageRow(IfcMsg code) {
  // One past the last row: it closes the search range and doubles as the "nothing found" position,
  // but no row lies there, so it may be compared and not read. The length comes from the array
  // itself and so keeps up when rows are added or removed.
  const IfcMsgRow* end = kRows + sizeof(kRows) / sizeof(kRows[0]);
  // Finds the first row whose code is not less than the one sought, which is the row itself only
  // if the code is listed. With codes 10, 20 and 30, a search for 20 stops at 20, a search for 25
  // stops at 30, and a search for 40 runs to the end. The comparison takes the row first and the
  // code second, the order std::lower_bound calls it in; std::upper_bound would pass them the
  // other way round.
  const IfcMsgRow* it = std::lower_bound(kRows, end, code, [](const IfcMsgRow& row, IfcMsg c) {
    // Codes are compared as signed 32-bit numbers, the type in which the message log takes them.
    // The order of the rows is thus decided by the numeric values of the codes, not by their names
    // or by the order in which the enumeration lists them. Whoever changes this comparison has to
    // sort the table by the same rule.
    return static_cast<int32_t>(row.code) < static_cast<int32_t>(c);
  });
  // The test against the end has to come first, since reading a code there would go beyond the
  // array. The test for equality is needed as well, because the search also stops at the next
  // higher code when the wanted one is absent: a search for 25 that stopped at 30 must give null,
  // not the text of 30.
  return (it != end && it->code == code) ? it : nullptr;
}

}  // namespace ifc
