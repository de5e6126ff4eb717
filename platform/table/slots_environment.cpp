// The environment queries by four-character selector (slots 70 to 75).
#include <cstring>

#include "platform/kvbase/chars.h"
#include "platform/project/project_location.h"
#include "platform/table/slot_call.h"
#include "platform/table/slot_table.h"

namespace planora {

namespace {


// Answers the host-table calls that choose an operation by a four-character code. Each handler
// opens a SlotCall with the token, leaves through Refused when the call is not Ok, and otherwise
// reports its result through Done. The work is done on the Host found in the call, whose place,
// counters, process window and database flag keep their state from one call to the next. Records
// arrive as untyped pointers, so Put and Get move values by byte offset. AddEnvironmentSlots
// connects the handlers to the table.
template <typename T> void Put(void* record, size_t offset, T value) {
  std::memcpy(static_cast<uint8_t*>(record) + offset, &value, sizeof value);
}
// The offset counts bytes, not elements: Get<int32_t>(p, 4) reads bytes 4 to 7. Copying with
// memcpy keeps the read valid when that position is not aligned for T, and T must be trivially
// copyable.
template <typename T> T Get(const void* record, size_t offset) {
  T v;
  std::memcpy(&v, static_cast<const uint8_t*>(record) + offset, sizeof v);
  return v;
}

// Runs one query per selector. Those that use the record test it for null first, because the code
// decides what the record holds and so the test cannot be made once for all.
PlErr Environment(PlToken t, uint32_t code, void* record, void* extra) {
  SlotCall c("Environment", t, FourCCArg(code));
  if (!c.Ok()) return c.Refused();
  Host& h = *c.host;
  const auto& cfg = h.Config();
  switch (code) {
    case PlFourCC("APPL"): {
      if (!record) return c.Done(PlErr_MissingArgument);
      // The initialiser is positional, so its order must follow the fields of PlProductRecord. The
      // caller's record needs room for the whole structure.
      const PlProductRecord product{cfg.variant, cfg.mainVersion, cfg.release};
      std::memcpy(record, &product, sizeof product);
      return c.Done(PlErr_None);
    }
    case PlFourCC("GSTO"):
      if (!record) return c.Done(PlErr_MissingArgument);
      return c.Done(StoryListAnswer(h, record));
    case PlFourCC("CSTO"):
      if (!record) return c.Done(PlErr_MissingArgument);
      return c.Done(StoryCommandAnswer(h, record));
    case PlFourCC("PROJ"):
      if (!record) return c.Done(PlErr_MissingArgument);
      return c.Done(AnswerProjectQuery(h, record));
    case PlFourCC("GPLA"):
      if (!record) return c.Done(PlErr_MissingArgument);
      // GPLA and CPLA work on the same h.place, so a place taken over by CPLA is what a later GPLA
      // hands out.
      WritePlaceRecord(h.place, record);
      return c.Done(PlErr_None);
    case PlFourCC("CPLA"):
      if (!record) return c.Done(PlErr_MissingArgument);
      ReadPlaceRecord(h.place, record);
      return c.Done(PlErr_None);
    case PlFourCC("GLIB"): {
      if (!record) return c.Done(PlErr_MissingArgument);
      // Asks for a handle of size zero, an empty list. It goes into bytes 4 to 7 and the first
      // four bytes stay as they were. On failure a zero handle is stored before the error is
      // returned.
      const PlHandle libraries = h.Memory().New(0);
      Put<uint32_t>(record, 4, libraries);
      return c.Done(libraries ? PlErr_None : PlErr_OutOfMemory);
    }
    // These selectors are only counted, under their own text. The record is not looked at, so null
    // is accepted here.
    case PlFourCC("SLIB"): case PlFourCC("EDRW"): case PlFourCC("RLIB"): case PlFourCC("NLIB"):
    case PlFourCC("ALIB"): case PlFourCC("CLIB"): case PlFourCC("OWLP"): case PlFourCC("SHAR"):
      ++h.counters[FourCCText(code)];
      return c.Done(PlErr_None);
    default: (void)extra; return c.Done(PlErr_BadParameter);
  }
}

// Drives the host's single process window: IPWD opens it, SPRP and SPRV report progress, CPWD
// closes it and CANC asks about cancelling.
PlErr ProcessWindowSlot(PlToken t, uint32_t code, void* record, void* extra) {
  SlotCall c("ProcessWindow", t, [&] { return FourCCArg(code); });
  if (!c.Ok()) return c.Refused();
  ProcessWindow& w = c.host->Process();
  // Constructing a std::string from a null pointer is undefined, so a missing title becomes an
  // empty one.
  const auto text = [](const void* p) { return p ? std::string(static_cast<const char*>(p)) : std::string(); };
  switch (code) {
    case PlFourCC("IPWD"):
      w.Open(text(record));
      // A prepared answer named "progress" may hold the update at which the window is to count as
      // cancelled; without one, no cancel point is set here.
      if (const auto at = c.host->GetAnswers().CancelAt("progress")) w.CancelAtUpdate(*at);
      return c.Done(PlErr_None);
    case PlFourCC("SPRP"): w.Phase(text(record), extra ? Get<int32_t>(extra, 0) : 0); return c.Done(PlErr_None);
    case PlFourCC("SPRV"): w.Value(record ? Get<int32_t>(record, 0) : 0); return c.Done(PlErr_None);
    case PlFourCC("CPWD"): w.Close(); return c.Done(PlErr_None);
    // The answer is the error code itself; nothing is written to the record.
    case PlFourCC("CANC"): return c.Done(w.Cancelled() ? PlErr_Cancelled : PlErr_None);
    default: return c.Done(PlErr_BadParameter);
  }
}

// Fixed GUID-pair texts of the library-part subtypes the add-on asks for.
const char* SubtypeText(int32_t id) {
  // The texts are literals, so the returned pointer stays valid. An unknown id gives null, which
  // Goodies turns into PlErr_NotFound.
  switch (id) {
    case 187: return "{1C5E3F21-0D4B-4A8E-9B7C-2E6F8A1D3B01}-{00000000-0000-0000-0000-000000000000}";
    case 188: return "{1C5E3F21-0D4B-4A8E-9B7C-2E6F8A1D3B02}-{00000000-0000-0000-0000-000000000000}";
    case 189: return "{1C5E3F21-0D4B-4A8E-9B7C-2E6F8A1D3B03}-{00000000-0000-0000-0000-000000000000}";
    default: return nullptr;
  }
}

// The role of text depends on the selector: GLUI writes into it, while CLST reads it as the GUID
// pair to test against.
PlErr Goodies(PlToken t, uint32_t code, void* value, char* text) {
  SlotCall c("Goodies", t, FourCCArg(code));
  if (!c.Ok()) return c.Refused();
  if (code == PlFourCC("GLUI")) {
    if (!value || !text) return c.Done(PlErr_MissingArgument);
    const char* s = SubtypeText(Get<int32_t>(value, 0));
    if (!s) return c.Done(PlErr_NotFound);
    // Each text is two 38-character GUIDs and a hyphen, 77 characters, so the caller's buffer must
    // hold at least 78 bytes with the terminator.
    std::strcpy(text, s);
    return c.Done(PlErr_None);
  }
  // Null pointers need no test here, since CheckLibPartSubtype makes it for both.
  if (code == PlFourCC("CLST"))
    return c.Done(CheckLibPartSubtype(*c.host, static_cast<const char*>(value), text));
  return c.Done(PlErr_BadParameter);
}

PlErr Automate(PlToken t, uint32_t code, void*, void*) {
  SlotCall c("Automate", t, FourCCArg(code));
  if (!c.Ok()) return c.Refused();
  if (code != PlFourCC("ZOOM") && code != PlFourCC("RDRW") && code != PlFourCC("RBLD"))
    return c.Done(PlErr_BadParameter);
  // Accepted requests leave only a count per code; no view is changed here.
  ++c.host->counters[FourCCText(code)];
  return c.Done(PlErr_None);
}

PlErr DatabaseControl(PlToken t, uint32_t code, void* record, void*) {
  SlotCall c("DatabaseControl", t, FourCCArg(code));
  if (!c.Ok()) return c.Refused();
  if (code != PlFourCC("SECF")) return c.Done(PlErr_BadParameter);
  if (!record) return c.Done(PlErr_MissingArgument);
  // Reads a single byte, and any nonzero value sets the flag: 2 counts as true.
  c.host->databaseFlag = *static_cast<const uint8_t*>(record) != 0;
  return c.Done(PlErr_None);
}

// Only the selector is judged here; value and polygon go on to PolygonAnswer as received.
PlErr PolygonUtility(PlToken t, uint32_t code, void* value, void* polygon) {
  SlotCall c("PolygonUtility", t, FourCCArg(code));
  if (!c.Ok()) return c.Refused();
  if (code != PlFourCC("POLY")) return c.Done(PlErr_BadParameter);
  return c.Done(PolygonAnswer(*c.host, value, polygon));
}

} // namespace

// The handlers are local to this file, so a new one can be reached from outside only once it is
// set here.
void AddEnvironmentSlots(PlHostTable& t) {
  PlSlotSet<PlSlot_PolygonUtility>(t, PolygonUtility);
  PlSlotSet<PlSlot_Environment>(t, Environment);
  PlSlotSet<PlSlot_ProcessWindow>(t, ProcessWindowSlot);
  PlSlotSet<PlSlot_Goodies>(t, Goodies);
  PlSlotSet<PlSlot_Automate>(t, Automate);
  PlSlotSet<PlSlot_DatabaseControl>(t, DatabaseControl);
}

} // namespace planora
