// Library slots (110 to 129) and the subtype test 'CLST' of slot 73.
#include <cstring>

#include "platform/project/record_bytes.h"
#include "platform/table/handle_transfer.h"
#include "platform/table/slot_call.h"
#include "platform/table/slot_table.h"

namespace planora {

namespace {

// Serves the library of the current project: finding parts, handing out their parameters and
// sections, and building new parts. Lib takes the library from the call's host, so handlers use it
// only after c.Ok() has passed. A new part takes several calls: LibPartCreate begins it, sections
// come whole through LibPartAddSection or in pieces through the new, write and end calls, and
// LibPartSave finishes it and yields the index. The library carries that state between calls.
// Section data crosses the table in memory handles.
Library& Lib(SlotCall& c) { return c.host->GetProject().library; }

// Builds the argument text before the handler has tested its record, so null must be handled here.
// A record of type 3 and index 7 gives a text that starts with "3, 7, ".
std::string PartArg(const void* record) {
  if (!record) return "null";
  const auto* r = static_cast<const PlLibPartRecord*>(record);
  return std::to_string(r->type) + ", " + std::to_string(r->index) + ", " +
         Quoted(TextField(r->fileName, 0, sizeof r->fileName).c_str());
}

// Like PartArg, this runs ahead of the null test in the handlers.
std::string HeaderArg(const void* header) {
  if (!header) return "null";
  const auto* h = static_cast<const PlSectionHeader*>(header);
  return FourCCArg(h->code) + ", " + std::to_string(h->subId);
}

PlErr LibPartGetNum(PlToken t, int32_t* count) {
  SlotCall c("LibPartGetNum", t, "");
  if (!c.Ok()) return c.Refused();
  if (!count) return c.Done(PlErr_MissingArgument);
  *count = Lib(c).Count();
  return c.Done(PlErr_None);
}

// The record is both question and answer: type and file name select the part, then FillRecord
// writes the found part into it. When nothing matches, the record is left alone.
PlErr LibPartSearch(PlToken t, void* record, int32_t) {
  SlotCall c("LibPartSearch", t, PartArg(record));
  if (!c.Ok()) return c.Refused();
  if (!record) return c.Done(PlErr_MissingArgument);
  auto* r = static_cast<PlLibPartRecord*>(record);
  const LibPart* p = Lib(c).Search(r->type, TextField(r->fileName, 0, sizeof r->fileName));
  if (!p) return c.Done(PlErr_NotFound);
  p->FillRecord(*r);
  return c.Done(PlErr_None);
}

// Looks up by the index in the record; the type and file name in it appear in the argument text
// but do not affect the result.
PlErr LibPartGet(PlToken t, void* record) {
  SlotCall c("LibPartGet", t, [&] { return PartArg(record); });
  if (!c.Ok()) return c.Refused();
  if (!record) return c.Done(PlErr_MissingArgument);
  auto* r = static_cast<PlLibPartRecord*>(record);
  const LibPart* p = Lib(c).Find(r->index);
  if (!p) return c.Done(PlErr_NotFound);
  p->FillRecord(*r);
  return c.Done(PlErr_None);
}

// All four outputs are required, even if the caller wants just one of them.
PlErr LibPartGetParams(PlToken t, int32_t index, double* a, double* b, int32_t* count,
                       PlHandle* params) {
  SlotCall c("LibPartGetParams", t, std::to_string(index));
  if (!c.Ok()) return c.Refused();
  if (!a || !b || !count || !params) return c.Done(PlErr_MissingArgument);
  const LibPart* p = Lib(c).Find(index);
  if (!p) return c.Done(PlErr_NotFound);
  // The handle is made before any output is written, so running out of memory leaves all four
  // outputs as they were.
  const PlHandle h = WriteParams(c.host->Memory(), p->params);
  if (!h) return c.Done(PlErr_OutOfMemory);
  *a = p->a;
  *b = p->b;
  *count = p->params.Count();
  *params = h;
  return c.Done(PlErr_None);
}

PlErr LibPartGetSection(PlToken t, int32_t index, void* header, PlHandle* data) {
  SlotCall c("LibPartGetSection", t, [&] { return std::to_string(index) + ", " + HeaderArg(header); });
  if (!c.Ok()) return c.Refused();
  if (!header || !data) return c.Done(PlErr_MissingArgument);
  const LibPart* p = Lib(c).Find(index);
  const auto* h = static_cast<const PlSectionHeader*>(header);
  if (!p) return c.Done(PlErr_NotFound);
  // Sections are keyed by code and subId together, so one part can hold several sections with the
  // same code.
  const auto it = p->sections.find({h->code, h->subId});
  if (it == p->sections.end()) return c.Done(PlErr_NotFound);
  *data = NewHandleWith(c.host->Memory(), it->second);
  // A failed allocation has already put zero in *data, so the caller finds no stale handle there.
  return c.Done(*data ? PlErr_None : PlErr_OutOfMemory);
}

// Packs a, b and the parameters into a new section handle without touching any stored part. The
// record must be given, but it serves only the argument text.
PlErr LibPartMakeParamSection(PlToken t, void* record, PlHandle params, double* a, double* b,
                              int32_t, PlHandle* section) {
  SlotCall c("LibPartMakeParamSection", t, PartArg(record));
  if (!c.Ok()) return c.Refused();
  if (!record || !a || !b || !section) return c.Done(PlErr_MissingArgument);
  StoredParams stored;
  // Parameters that cannot be read end the call before *section is written.
  if (!ReadParams(c.host->Memory(), params, stored)) return c.Done(PlErr_BadParameter);
  *section = NewHandleWith(c.host->Memory(), Library::BuildParamSection(*a, *b, stored));
  return c.Done(*section ? PlErr_None : PlErr_OutOfMemory);
}

PlErr LibPartCreate(PlToken t, void* record) {
  SlotCall c("LibPartCreate", t, PartArg(record));
  if (!c.Ok()) return c.Refused();
  if (!record) return c.Done(PlErr_MissingArgument);
  const auto* r = static_cast<const PlLibPartRecord*>(record);
  // The part is filled locally and handed over only after the name and location checks, so a
  // rejected request never reaches BeginCreate.
  LibPart part;
  part.type = r->type;
  part.fileName = TextField(r->fileName, 0, sizeof r->fileName);
  part.ownGuid = TextField(r->ownGuid, 0, sizeof r->ownGuid);
  part.parentGuid = TextField(r->parentGuid, 0, sizeof r->parentGuid);
  // The part becomes a file under its location, so its name is a file name.
  if (part.fileName.find_first_of("/\\") != std::string::npos) return c.Done(PlErr_BadParameter);
  // A zero location is allowed and leaves the folder unset. A nonzero one must be known to the
  // host, otherwise the call ends with PlErr_BadId.
  if (r->location) {
    const std::string* path = c.host->LocationPath(r->location);
    if (!path) return c.Done(PlErr_BadId);
    part.folder = *path;
  }
  return c.Done(Lib(c).BeginCreate(std::move(part)));
}

// The bytes are read into a vector that is then moved into the library. No index is passed,
// because the section belongs to the part being created.
PlErr LibPartAddSection(PlToken t, void* header, PlHandle data) {
  SlotCall c("LibPartAddSection", t, HeaderArg(header));
  if (!c.Ok()) return c.Refused();
  if (!header) return c.Done(PlErr_MissingArgument);
  std::vector<uint8_t> bytes;
  if (!ReadHandleBytes(c.host->Memory(), data, bytes)) return c.Done(PlErr_BadId);
  return c.Done(Lib(c).AddSection(*static_cast<const PlSectionHeader*>(header), std::move(bytes)));
}

// Unlike LibPartAddSection, this names its part by index. Whether that index exists is left to
// UpdateSection, whose result is returned unchanged.
PlErr LibPartUpdateSection(PlToken t, int32_t index, void* header, PlHandle data) {
  SlotCall c("LibPartUpdateSection", t, std::to_string(index) + ", " + HeaderArg(header));
  if (!c.Ok()) return c.Refused();
  if (!header) return c.Done(PlErr_MissingArgument);
  std::vector<uint8_t> bytes;
  if (!ReadHandleBytes(c.host->Memory(), data, bytes)) return c.Done(PlErr_BadId);
  return c.Done(Lib(c).UpdateSection(index, *static_cast<const PlSectionHeader*>(header),
                                     std::move(bytes)));
}

// Starts a section whose content follows through LibPartWriteSection and is closed by
// LibPartEndSection.
PlErr LibPartNewSection(PlToken t, void* header) {
  SlotCall c("LibPartNewSection", t, HeaderArg(header));
  if (!c.Ok()) return c.Refused();
  if (!header) return c.Done(PlErr_MissingArgument);
  return c.Done(Lib(c).NewSection(*static_cast<const PlSectionHeader*>(header)));
}

// The text is handed over as bytes with a length, so it is not treated as a terminated string.
// Only the length goes into the argument text.
PlErr LibPartWriteSection(PlToken t, int32_t length, const char* text) {
  SlotCall c("LibPartWriteSection", t, std::to_string(length));
  if (!c.Ok()) return c.Refused();
  return c.Done(Lib(c).WriteSection(reinterpret_cast<const uint8_t*>(text), length));
}

PlErr LibPartEndSection(PlToken t) {
  SlotCall c("LibPartEndSection", t, "");
  if (!c.Ok()) return c.Refused();
  return c.Done(Lib(c).EndSection());
}

PlErr LibPartSave(PlToken t, void* record) {
  SlotCall c("LibPartSave", t, PartArg(record));
  if (!c.Ok()) return c.Refused();
  int32_t index = 0;
  const PlErr e = Lib(c).Save(index);
  // The record is optional. The new index is written back only on success, so a failed save leaves
  // the caller's index unchanged.
  if (e == PlErr_None && record) static_cast<PlLibPartRecord*>(record)->index = index;
  return c.Done(e);
}

PlErr LibPartSectionCheck(PlToken t, int32_t index, void* header) {
  SlotCall c("LibPartSectionCheck", t, std::to_string(index) + ", " + HeaderArg(header));
  if (!c.Ok()) return c.Refused();
  if (!header) return c.Done(PlErr_MissingArgument);
  // Counted before the lookup, so checks that end in PlErr_NotFound count too, while those with a
  // null header do not.
  ++Lib(c).sectionChecks;
  const LibPart* p = Lib(c).Find(index);
  const auto* h = static_cast<const PlSectionHeader*>(header);
  // Tests the part first, since an unknown index gives null. Using count looks for the key without
  // adding it to the map.
  if (!p || !p->sections.count({h->code, h->subId})) return c.Done(PlErr_NotFound);
  return c.Done(PlErr_None);
}

// Only records that it was called; record and header may be null, as both are used just for the
// argument text.
PlErr LibPartSectionFixup(PlToken t, void* record, PlHandle, void* header) {
  SlotCall c("LibPartSectionFixup", t, PartArg(record) + ", " + HeaderArg(header));
  if (!c.Ok()) return c.Refused();
  ++Lib(c).sectionFixups;
  return c.Done(PlErr_None);
}

} // namespace

// Tells whether partText is guidPair or descends from it, by following parentGuid from part to
// part. Texts are compared exactly, including letter case.
PlErr CheckLibPartSubtype(Host& host, const char* partText, const char* guidPair) {
  if (!partText || !guidPair) return PlErr_MissingArgument;
  Library& lib = host.GetProject().library;
  std::string text = partText;
  // Up the parent chain, at most once per part, so a loop of parents ends.
  for (int32_t step = 0; step <= lib.Count(); ++step) {
    // Compared before the lookup, so a text equal to guidPair succeeds even if the library holds
    // no such part. Say A has parent B, B has parent C, and only A and B are in the library: steps
    // 0, 1 and 2 compare A, B and C. With a count of 2, the last of these needs the <= in the
    // loop.
    if (text == guidPair) return PlErr_None;
    const LibPart* part = nullptr;
    // The search does not stop at the first hit, so if two parts share an ownGuid the later one
    // supplies the parent.
    for (const LibPart& p : lib.All())
      if (p.ownGuid == text) part = &p;
    // The chain ends at an unknown part or at one without a parent.
    if (!part || part->parentGuid.empty()) return PlErr_NotFound;
    text = part->parentGuid;
  }
  return PlErr_NotFound;
}

// AddModelSlots sets these same fifteen slots, so the order of the two calls matters when both
// work on one table.
void AddLibrarySlots(PlHostTable& t) {
  PlSlotSet<PlSlot_LibPartGetNum>(t, LibPartGetNum);
  PlSlotSet<PlSlot_LibPartSearch>(t, LibPartSearch);
  PlSlotSet<PlSlot_LibPartGet>(t, LibPartGet);
  PlSlotSet<PlSlot_LibPartGetParams>(t, LibPartGetParams);
  PlSlotSet<PlSlot_LibPartGetSection>(t, LibPartGetSection);
  PlSlotSet<PlSlot_LibPartMakeParamSection>(t, LibPartMakeParamSection);
  PlSlotSet<PlSlot_LibPartCreate>(t, LibPartCreate);
  PlSlotSet<PlSlot_LibPartAddSection>(t, LibPartAddSection);
  PlSlotSet<PlSlot_LibPartUpdateSection>(t, LibPartUpdateSection);
  PlSlotSet<PlSlot_LibPartNewSection>(t, LibPartNewSection);
  PlSlotSet<PlSlot_LibPartWriteSection>(t, LibPartWriteSection);
  PlSlotSet<PlSlot_LibPartEndSection>(t, LibPartEndSection);
  PlSlotSet<PlSlot_LibPartSave>(t, LibPartSave);
  PlSlotSet<PlSlot_LibPartSectionCheck>(t, LibPartSectionCheck);
  PlSlotSet<PlSlot_LibPartSectionFixup>(t, LibPartSectionFixup);
}

} // namespace planora
