// Registered data of the host's element model: what earlier IFC add-ons of
// the host kept per element and owner, read through the element database
// and the tool defaults of the element's tool.
#include <cstring>
#include <vector>

#include "addon/elements/elem_user_data.h"
#include "addon/hostapi/hostapi.h"
#include "addon/elements/record_fields.h"

using namespace hostapi;

namespace {

// QBElements, or null when the host offers none.
const PlQbTable* Qb() {
  const PlHostLibraries* libraries = HostLibraries();
  const PlQbTable* qb = libraries ? libraries->qb : nullptr;
  // A table shorter than PlQbTable lacks entries this code may call, so it counts as no table.
  return qb && qb->size >= sizeof(PlQbTable) ? qb : nullptr;
}

// tool is the tool-default number that Read compares with the element's class and hands to
// HostApi_GetToolDefaults; ToolCodeOfElemType answers the registry's index instead. Types 4 and 5
// share number 3, and a type without a row, such as 7, cannot be read.
struct ToolRow {
  int32_t type, tool, fields;
};
// Element types, their tool-default numbers and their classes' field counts.
const ToolRow kTools[] = {{1, 0, 28}, {2, 1, 26}, {3, 2, 32}, {4, 3, 38}, {5, 3, 38},
                          {6, 4, 31}, {8, 5, 19}, {9, 6, 22}, {10, 7, 21}, {17, 8, 26}};

const ToolRow* ToolOf(int32_t type) {
  for (const ToolRow& r : kTools)
    if (r.type == type) return &r;
  return nullptr;
}

uint32_t ToolCode(int32_t type) {
  switch (type) {
    case 1: return PlFourCC("WAL2");
    case 2: return PlFourCC("COLU");
    case 3: return PlFourCC("BEAM");
    case 4: return PlFourCC("WIND");
    case 5: return PlFourCC("DOOR");
    case 6: return PlFourCC("SYMB");
    case 7: return PlFourCC("LIGH");
    case 8: return PlFourCC("CEIL");
    case 9: return PlFourCC("NROF");
    case 10: return PlFourCC("MESH");
    case 17: return PlFourCC("ROOM");
    default: return 0;
  }
}

// The element type whose tool has that index.
int32_t TypeOfTool(int32_t tool) {
  // Asks the registry for one type after another until the index matches.
  for (int32_t type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 17})
    if (ToolCodeOfElemType(type) == tool) return type;
  return 0;
}

// Owns an element object of the database for one scope.
struct ElementObject {
  explicit ElementObject(PlObjectId object) : id(object) {}
  ~ElementObject() {
    const PlQbTable* qb = Qb();
    if (id && qb) qb->release(id);
  }
  ElementObject(const ElementObject&) = delete;
  ElementObject& operator=(const ElementObject&) = delete;
  PlObjectId id;
};

// The length is taken from the handle itself, so it agrees with the data that Write and CopyZone
// pass along; a record without data gets 0.
PlRegDataHead HeadFor(const UserDataRecord& record) {
  return {kKvDeveloperId, kAddOnIfc2x, int16_t(PlatformSign), record.version, record.flags | 8,
          record.data ? HandleSize(record.data) : 0, 0};
}

} // namespace

CXQBUserData::~CXQBUserData() = default;

// Goes from the type to its four-character code and from there to the registry's index, for
// example from 5 to DOOR to that tool's index. An unknown type, a missing table or a registry
// failure gives 0, on which FindElement gives up.
int32_t ToolCodeOfElemType(int32_t type) {
  const uint32_t code = ToolCode(type);
  const PlQbTable* qb = Qb();
  if (!code || !qb) return 0;
  PlQbTool tool{};
  if (qb->registryTool(HostApi_GetElemTypeRegistry(), code, &tool) != PlErr_None) return 0;
  return tool.index;
}

// Uses type and index when both are above 0, otherwise the unique id, and then fills in elemType
// and elemIndex from what it found. The caller owns the returned object; the methods here wrap it
// in an ElementObject, which releases it.
PlObjectId CXQBUserData::FindElement(PlObjectId database) {
  const PlQbTable* qb = Qb();
  if (!qb || !database) return 0;
  if (elemType > 0 && elemIndex > 0) {
    const int32_t tool = ToolCodeOfElemType(elemType);
    return tool ? qb->elementByTool(database, tool, elemIndex) : 0;
  }
  int32_t tool = 0, index = 0;
  const PlObjectId e = qb->elementByUniqueId(database, uniqueId, &tool, &index);
  if (e) {
    elemType = TypeOfTool(tool);
    elemIndex = index;
  }
  return e;
}

bool CXQBUserData::Read(UserDataRecord* record, uint32_t addOnId) {
  const PlQbTable* qb = Qb();
  if (!record || !qb) return false;
  ElementObject element(FindElement(HostApi_GetElemDatabase(0, 0)));
  // Must follow FindElement, which sets elemType when only a unique id was given.
  const ToolRow* row = ToolOf(elemType);
  if (!element.id || !row) return false;
  if (qb->elementClass(element.id) != row->tool) return false;
  const PlObjectId defaults = HostApi_GetToolDefaults(row->tool);
  const std::vector<uint8_t> mask(size_t(row->fields), 1);
  if (!defaults || qb->pickupDefaults(defaults, element.id, mask.data(), row->fields) != PlErr_None)
    return false;
  PlRegDataHead head{};
  // The element's registered data is reached through the defaults just picked up from it. An
  // add-on id of 0 asks for kAddOnIfc2x.
  const void* data = qb->getRegMDataPtr(defaults, kKvDeveloperId, addOnId ? addOnId : kAddOnIfc2x, &head);
  if (!data || head.length <= 0) return false;
  // The bytes go into a new handle that the caller must dispose of, and the record is written only
  // once nothing can fail any more.
  const PlHandle copy = HandleNew(head.length);
  if (!copy) return false;
  std::memcpy(HandleAddress(copy), data, size_t(head.length));
  record->sign = head.sign;
  record->version = head.version;
  record->flags = head.flags;
  record->reserved = 0;
  record->data = copy;
  return true;
}

PlErr CXQBUserData::Write(const UserDataRecord* record) {
  const PlQbTable* qb = Qb();
  if (!record) return PlErr_MissingArgument;
  if (!qb) return PlErr_EmptySlot;
  ElementObject element(FindElement(HostApi_GetElemDatabase(0, 0)));
  if (!element.id) return PlErr_NotFound;
  const PlRegDataHead head = HeadFor(*record);
  return qb->setRegMData(element.id, &head, HandleAddress(record->data), record->flags);
}

// Replaces a zone by a copy that carries the record's data: copy, register, store, then delete the
// source, all within one undoable step. Elements of a type other than 17 are refused before
// anything is changed.
bool CXQBUserData::CopyZone(const UserDataRecord* record) {
  const PlQbTable* qb = Qb();
  if (!record || !qb) return false;
  const PlObjectId database = HostApi_GetElemDatabase(0, 0);
  ElementObject source(FindElement(database));
  if (!source.id || elemType != 17) return false;
  bool ok = HostApi_BeginUndoable("HVAC Room copy") == PlErr_None;
  // Each host call stands left of the && so that it runs even after a failed step; ok only
  // remembers that one failed.
  ok = qb->beginChanges(database) == PlErr_None && ok;
  int32_t newIndex = 0;
  ElementObject copy(qb->copyElement(database, source.id, &newIndex));
  if (copy.id) {
    const PlRegDataHead head = HeadFor(*record);
    ok = qb->setRegMData(copy.id, &head, HandleAddress(record->data), record->flags) == PlErr_None && ok;
    ok = qb->storeElement(database, copy.id, newIndex) == PlErr_None && ok;
    ok = qb->elementOperation(database, copy.id, 0) == PlErr_None && ok;
    ok = qb->elementOperation(database, source.id, 1) == PlErr_None && ok;
    ok = qb->deleteElement(database, source.id) == PlErr_None && ok;
  } else {
    ok = false;
  }
  // Both brackets are closed on the failing path too.
  qb->endChanges(database);
  HostApi_EndUndoable();
  // Sent after the changes are closed, first for the new index, then with the source's index
  // negated. elemIndex also holds for a source found by unique id, since FindElement filled it in.
  if (copy.id) {
    HostApi_NotifyElemChange(17, newIndex);
    HostApi_NotifyElemChange(17, -elemIndex);
  }
  return ok;
}

// Takes the registered block as a sign at offset 0, the unique id at offset 4 and the GlobalId
// from offset 12.
bool ReadElemGlobalIdOf(int32_t type, int32_t index, uint32_t addOnId, int32_t* uniqueId,
                        CXString* globalId) {
  CXQBUserData element(type, index, 0);
  UserDataRecord record{};
  if (!element.Read(&record, addOnId)) return false;
  const bool older = addOnId == kAddOnIfc20 || addOnId == kAddOnIfc151;
  const int32_t textSize = older ? 20 : 22;
  const int32_t size = HandleSize(record.data);
  const auto* data = static_cast<const uint8_t*>(HandleAddress(record.data));
  // The data must hold the GlobalId it is read for.
  const bool ok = size >= 12 + textSize;
  if (!ok) {
    CXString line;
    line.Format("Warning: The data that add-on 0x%08X registered for element %d:%d holds %d bytes, fewer than "
                "the %d of its GlobalId; it is ignored.",
                unsigned(addOnId), int(type), int(index), int(size), int(12 + textSize));
    ReportStream().Put(line.GetText()).EndLine();
  }
  if (ok) {
    // One byte more than the longer form and zeroed, so either length ends in a NUL.
    char text[23] = {};
    std::memcpy(text, data + 12, size_t(textSize));
    if (globalId) *globalId = older ? GlobalIdFromOldForm(text) : CXString(text);
    int32_t id = GetI32(data, 4);
    // Under a sign other than this platform's the id is in the other byte order; the text is bytes
    // and needs no swap.
    if (GetI16(data, 0) != int16_t(PlatformSign)) Kv().swap4(&id);
    if (uniqueId) *uniqueId = id;
  }
  // The handle made by Read is this function's to free, also when its data was too short.
  HostMemDispose(record.data);
  return ok;
}

bool FindElemGlobalId(int32_t type, int32_t index, uint32_t* addOnId, int32_t* uniqueId,
                      CXString* globalId) {
  // The order is the preference: the first add-on whose data gives a non-empty GlobalId wins and
  // the rest are not asked.
  for (uint32_t id : {kAddOnIfc2x2, kAddOnIfc2x, kAddOnIfc20}) {
    CXString text("");
    int32_t uid = 0;
    // Cleared on each turn, so a search that finds nothing leaves 0 and an empty text; addOnId is
    // written only on success.
    if (uniqueId) *uniqueId = 0;
    if (globalId) globalId->Assign("");
    if (ReadElemGlobalIdOf(type, index, id, &uid, &text) && text.GetLength() > 0) {
      if (addOnId) *addOnId = id;
      if (uniqueId) *uniqueId = uid;
      if (globalId) *globalId = text;
      return true;
    }
  }
  return false;
}
