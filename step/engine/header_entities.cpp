/*
 * Builds, writes, reads and checks the Part 21 header records FILE_NAME, FILE_DESCRIPTION and
 * FILE_SCHEMA. Writing puts the record start, the attributes in file order and the common ending
 * of EndRecord. Reading goes through ReadAttributes, which walks a table of readers and a table of
 * target addresses side by side, so both must keep the order used for writing. The checks report
 * each bad attribute and return whether all were good. Time stamps come from one clock shared by
 * the whole process.
 */
#include "step/engine/header_entities.h"

#include <ctime>

#include "step/engine/number_text.h"
#include "step/engine/read_base.h"
#include "step/engine/write_base.h"

namespace ifc {
namespace {

IfcLocalTime SystemLocalTime() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // The C library counts years from 1900 and months from 0, so 124 and 2 become 2024 and 3.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

IfcClock g_clock = &SystemLocalTime;

// The width is a minimum: 7 at width 2 gives "07", while 123 stays "123". A negative value is
// written as zero.
void AppendPadded(std::string& out, int value, int width) {
  NumberText t = DecText(value < 0 ? 0 : value);
  for (size_t i = t.len; i < static_cast<size_t>(width); ++i) out.push_back('0');
  out.append(t.View());
}

// Gives local time without a zone, such as "2024-03-05T07:08:09".
std::string TimeStampText(const IfcLocalTime& t) {
  std::string s;
  AppendPadded(s, t.year, 4);
  s.push_back('-');
  AppendPadded(s, t.month, 2);
  s.push_back('-');
  AppendPadded(s, t.day, 2);
  s.push_back('T');
  AppendPadded(s, t.hour, 2);
  s.push_back(':');
  AppendPadded(s, t.minute, 2);
  s.push_back(':');
  AppendPadded(s, t.second, 2);
  return s;
}

// Reads the parameters in file order into the attributes; each reader
// takes one parameter. Reports a missing attribute once and the first
// surplus parameter.
template <size_t N>
void ReadAttributes(const StepParam* p, IfcReadFileBase& reader, void (*const (&readers)[N])(void*, const StepParam*,
                                                                                              IfcReadFileBase&),
                    void* const (&targets)[N]) {
  // For a record of two attributes, one parameter fills the first target and reports the second as
  // missing, leaving it as it was; with three parameters, both targets are filled and the third is
  // reported.
  for (size_t i = 0; i < N; ++i) {
    if (!p) {
      reader.ReportMissingAttribute();
      return;
    }
    readers[i](targets[i], p, reader);
    reader.NextAttribute();
    p = p->Next();
  }
  if (p) reader.ReportSurplusParameters(p);
}

// The cast from void* checks nothing, so a reader must stand at the same index as a target of its
// own type.
void ReadString(void* target, const StepParam* p, IfcReadFileBase& r) { static_cast<IfcString*>(target)->ReadStep(p, r); }
void ReadList(void* target, const StepParam* p, IfcReadFileBase& r) {
  static_cast<IfcStringList*>(target)->ReadStep(p, r);
}

void EndRecord(IfcWriteFileBase& writer) {
  writer.SetSeparatorFlag(false);
  // The line feed rules out PutPlain, which takes only text without one.
  writer.PutString(");\n");
}

}  // namespace

// Returns the clock in use before, so that a caller can put it back. Null selects the system
// clock, which keeps g_clock callable at all times.
IfcClock SetHeaderClock(IfcClock clock) {
  IfcClock old = g_clock;
  g_clock = clock ? clock : &SystemLocalTime;
  return old;
}

IfcHeaderName::IfcHeaderName(const IfcString& name_, const IfcStringList& author_,
                             const IfcStringList& organization_, const IfcString& preprocessorVersion_,
                             const IfcString& originatingSystem_, const IfcString& authorisation_)
    : name(name_),
      author(author_),
      organization(organization_),
      originatingSystem(originatingSystem_),
      authorisation(authorisation_) {
  // The stamp is taken when the header is built, not when it is written, so a header written later
  // still shows its time of construction.
  timeStamp.Assign(TimeStampText(g_clock()));
  std::string version(preprocessorVersion_.View());
  // The suffix is added on every construction, so the caller passes the version without it; a
  // value taken from an existing header would carry it twice.
  version.append(kVersionSuffix);
  preprocessorVersion.Assign(version);
}

void IfcHeaderName::WriteStep(IfcWriteFileBase& writer) const {
  // Header records have no instance number in Part 21, hence the 0.
  writer.WriteRecordStart(0, "FILE_NAME");
  name.WriteStep(writer);
  timeStamp.WriteStep(writer);
  author.WriteStep(writer);
  organization.WriteStep(writer);
  preprocessorVersion.WriteStep(writer);
  originatingSystem.WriteStep(writer);
  authorisation.WriteStep(writer);
  EndRecord(writer);
}

void IfcHeaderName::ReadStep(const StepParam* first, IfcReadFileBase& reader) {
  using Reader = void (*)(void*, const StepParam*, IfcReadFileBase&);
  // Author and organization, third and fourth in the record, are lists; the other five attributes
  // are strings.
  static constexpr Reader kReaders[7] = {ReadString, ReadString, ReadList, ReadList, ReadString, ReadString, ReadString};
  void* const targets[7] = {&name, &timeStamp, &author, &organization, &preprocessorVersion, &originatingSystem,
                            &authorisation};
  ReadAttributes(first, reader, kReaders, targets);
}

bool IfcHeaderName::Check() const {
  constexpr std::string_view e = "FILE_NAME";
  bool ok = CheckHeaderString(e, "name", name);
  // The &= still calls the check after an earlier failure, where && would skip it, so one pass
  // reports all the bad attributes of the record.
  ok &= CheckHeaderString(e, "time_stamp", timeStamp);
  ok &= CheckHeaderStringList(e, "author", author);
  ok &= CheckHeaderStringList(e, "organization", organization);
  ok &= CheckHeaderString(e, "preprocessor_version", preprocessorVersion);
  ok &= CheckHeaderString(e, "originating_system", originatingSystem);
  ok &= CheckHeaderString(e, "authorisation", authorisation);
  return ok;
}

void IfcHeaderDescription::WriteStep(IfcWriteFileBase& writer) const {
  writer.WriteRecordStart(0, "FILE_DESCRIPTION");
  description.WriteStep(writer);
  implementationLevel.WriteStep(writer);
  EndRecord(writer);
}

void IfcHeaderDescription::ReadStep(const StepParam* first, IfcReadFileBase& reader) {
  using Reader = void (*)(void*, const StepParam*, IfcReadFileBase&);
  static constexpr Reader kReaders[2] = {ReadList, ReadString};
  void* const targets[2] = {&description, &implementationLevel};
  ReadAttributes(first, reader, kReaders, targets);
}

bool IfcHeaderDescription::Check() const {
  constexpr std::string_view e = "FILE_DESCRIPTION";
  bool ok = CheckHeaderStringList(e, "description", description);
  ok &= CheckHeaderString(e, "implementation_level", implementationLevel);
  return ok;
}

void IfcHeaderSchema::WriteStep(IfcWriteFileBase& writer) const {
  writer.WriteRecordStart(0, "FILE_SCHEMA");
  schemaIdentifiers.WriteStep(writer);
  EndRecord(writer);
}

void IfcHeaderSchema::ReadStep(const StepParam* first, IfcReadFileBase& reader) {
  using Reader = void (*)(void*, const StepParam*, IfcReadFileBase&);
  static constexpr Reader kReaders[1] = {ReadList};
  void* const targets[1] = {&schemaIdentifiers};
  ReadAttributes(first, reader, kReaders, targets);
}

bool IfcHeaderSchema::Check() const { return CheckHeaderStringList("FILE_SCHEMA", "schema_identifiers", schemaIdentifiers); }

bool CheckHeaderString(std::string_view entity, std::string_view attribute, const IfcString& value) {
  if (!value.IsSet()) {
    ReportHeaderError(IfcMsg::HeaderUnset, entity, attribute, IfcMessageText(IfcMsg::HeaderUnset));
    return false;
  }
  size_t n = value.Length();
  // A length of 256 still passes; 257 is reported together with the length found.
  if (n > 256) {
    ReportHeaderError(IfcMsg::HeaderStringTooLong, entity, attribute,
                      IfcMessageText(IfcMsg::HeaderStringTooLong, {DecText(static_cast<int64_t>(n))}));
    return false;
  }
  return true;
}

bool CheckHeaderStringList(std::string_view entity, std::string_view attribute, const IfcStringList& list) {
  if (!list.IsSet()) {
    ReportHeaderError(IfcMsg::HeaderUnset, entity, attribute, IfcMessageText(IfcMsg::HeaderUnset));
    return false;
  }
  // An empty list needs its own test, because the loop below would find nothing wrong with it.
  if (list.Count() == 0) {
    ReportHeaderError(IfcMsg::HeaderListEmpty, entity, attribute, IfcMessageText(IfcMsg::HeaderListEmpty));
    return false;
  }
  bool ok = true;
  for (const IfcAggrNode* n = list.First(); n; n = list.Next(n)) {
    // Strings after a bad one are checked too: lengths of 10, 300 and 400 give two reports, both
    // under the list's attribute name, and the result is false.
    ok &= CheckHeaderString(entity, attribute, IfcStringList::ValueOf(n));
  }
  return ok;
}

}  // namespace ifc
