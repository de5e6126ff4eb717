/*
 * Keeps a process-wide copy of the host's selection and moves data blocks between streams and the
 * user data of the selected elements. The host's walk calls a collector for each record, and the
 * collector appends to the list that the container's read, write and count methods then go
 * through. That list is as recent as the last refresh, so RefreshSelection has to run before those
 * methods when the selection has changed. The stored records and the current stream are separate
 * state, which a refresh leaves alone.
 */
#include "exchange/session/selected_elements.h"

#include <cstdio>
#include <cstring>

#include "addon/hostapi/hostapi.h"
#include "exchange/session/export_seams.h"
#include "exchange/session/not_available.h"

namespace exchange {
namespace {

// Owns the container; the pointers handed out are borrowed and dangle after the next
// GetDataContainer or FreeDataContainer.
std::unique_ptr<CXDataContainer> g_container;

constexpr int32_t kBlockId = 1;
constexpr int16_t kBlockVersion = 11;

struct TypeKindName {
  int32_t type;
  const char* name;
};
// Six characters each, so that the id fields line up.
constexpr TypeKindName kKindNames[] = {
    {1, "Wall  "}, {2, "Column"}, {3, "Beam  "}, {4, "Window"}, {5, "Door  "},  {6, "Object"},
    {7, "Lamp  "}, {8, "Slab  "}, {9, "Roof  "}, {10, "Mesh  "}, {17, "Zone  "},
};

// Null doubles as the answer "not selectable", so a row added to the table also lets
// CollectSelectedElement accept that type.
const char* KindName(int32_t type) {
  for (const auto& k : kKindNames) {
    if (k.type == type) return k.name;
  }
  return nullptr;
}

bool IsSelectableType(int32_t type) { return KindName(type) != nullptr; }

// The target is emptied first, so an empty source leaves it empty. The two must be different
// streams, because the source's length is read after the clearing.
void CopyStream(const CDataStream& from, CDataStream& to) {
  to.Clear();
  if (from.Length() > 0) (void)to.Write(hostapi::HandleAddress(from.Handle()), from.Length());
}

}  // namespace

bool WriteElementBlock(int32_t type, int32_t index, const CDataStream& stream) {
  CXUserData data(type, 0, index);
  return data.WriteBlock(stream, kBlockId, kBlockVersion);
}

// The block is asked for by its id; the other header fields go in as zero.
bool ReadElementBlock(int32_t type, int32_t index, CDataStream& out) {
  CXUserData data(type, 0, index);
  UserDataBlockHeader header{};
  header.id = kBlockId;
  return data.ReadBlock(out, header);
}

void CXDataContainer::RefreshSelection() {
  ElemRecArray records = ElemRec_NewArray(1);
  if (!records) return;
  selection_.clear();
  (void)ForSelectedElemsOnAllStories(records, 0, &selection_, CollectSelectedElement);
  ElemRec_FreeMemo(records, 0);
  ElemRec_FreeArray(&records);
}

void CXDataContainer::SetCurrentStream(int32_t type, int32_t index, const CDataStream& stream) {
  currentType_ = type;
  currentIndex_ = index;
  CopyStream(stream, current_);
}

bool CXDataContainer::DiffersFromCurrent(int32_t type, int32_t index, const CDataStream& stream) const {
  return !(type == currentType_ && index == currentIndex_ && stream.Length() == current_.Length());
}

// The answer tells whether the type occurs in the selection; the outcome of the writes does not
// enter it.
bool CXDataContainer::WriteToSelected(int32_t type, int32_t, const CDataStream& stream) {
  bool any = false;
  for (const SelectedElement& e : selection_) {
    if (e.type != type) continue;
    (void)WriteElementBlock(type, e.index, stream);
    any = true;
  }
  return any;
}

// The position counts through the whole selection, not among the elements of the type. With a
// wall, a door and a wall selected, type 1 at position 1 is refused and position 2 is the second
// wall.
bool CXDataContainer::WriteToSelectedAt(int32_t type, int32_t, int32_t position, const CDataStream& stream) {
  if (position < 0 || size_t(position) >= selection_.size() || selection_[size_t(position)].type != type)
    return false;
  (void)WriteElementBlock(type, selection_[size_t(position)].index, stream);
  return true;
}

// A null stream turns the call into a test for a selected element of the type. Several matches are
// read one after another into the same stream.
bool CXDataContainer::ReadFromSelected(int32_t type, int32_t, CDataStream* out) {
  bool any = false;
  for (const SelectedElement& e : selection_) {
    if (e.type != type) continue;
    if (out) (void)ReadElementBlock(type, e.index, *out);
    any = true;
  }
  return any;
}

bool CXDataContainer::ReadFromSelectedAt(int32_t type, int32_t, int32_t position, CDataStream* out) {
  if (position < 0 || size_t(position) >= selection_.size() || selection_[size_t(position)].type != type)
    return false;
  if (out) (void)ReadElementBlock(type, selection_[size_t(position)].index, *out);
  return true;
}

int32_t CXDataContainer::CountSelected(int32_t type) const {
  int32_t n = 0;
  // The comparison is evaluated before the addition and adds 0 or 1.
  for (const SelectedElement& e : selection_) n += type == 0 || e.type == type;
  return n;
}

// The pair (type, index) is the key of a stored record, while elementIndex is the element written
// to. The first match is enough, since SetRecord keeps the keys unique.
bool CXDataContainer::WriteRecordToElement(int32_t type, int32_t index, int32_t elementIndex) {
  for (const StreamRecord& r : records_) {
    if (r.type != type || r.index != index) continue;
    (void)WriteElementBlock(type, elementIndex, *r.stream);
    return true;
  }
  return false;
}

bool CXDataContainer::SetRecord(int32_t type, int32_t index, const CDataStream& stream) {
  for (StreamRecord& r : records_) {
    if (r.type == type && r.index == index) {
      CopyStream(stream, *r.stream);
      return false;
    }
  }
  StreamRecord record{type, index, std::make_unique<CDataStream>()};
  CopyStream(stream, *record.stream);
  records_.push_back(std::move(record));
  return false;
}

// Calling this drops the selection and the stored records. Code that wants to keep them uses
// ExistingDataContainer, which gives null while there is no container.
CXDataContainer* GetDataContainer() {
  g_container = std::make_unique<CXDataContainer>();
  return g_container.get();
}
CXDataContainer* ExistingDataContainer() { return g_container.get(); }
void FreeDataContainer() { g_container.reset(); }

bool CollectSelectedElement(ElemRecArray records, int32_t i, void* context) {
  if (!records) return false;
  const int32_t type = ElemRec_GetType(records, i);
  if (!IsSelectableType(type) || !context) return true;
  // An element that cannot be loaded is left out, and the walk goes on.
  if (ElemRec_Load(records, i))
    static_cast<SelectedElements*>(context)->emplace_back(type, 0, ElemRec_GetUniqueId(records, i),
                                                          ElemRec_GetIndex(records, i));
  return true;
}

bool ReportSelectedElement(ElemRecArray records, int32_t i, void*) {
  if (!records) return false;
  (void)ReportElementGuid(records, i);
  return true;
}

// Here a failed load ends the walk, unlike in CollectSelectedElement.
bool CollectSelectedForTree(ElemRecArray records, int32_t i, void* context) {
  if (!records || !ElemRec_Load(records, i)) return false;
  (void)ReportElementGuid(records, i);
  const int32_t type = ElemRec_GetType(records, i);
  int32_t kind = 0;
  const bool plain = type == 1 || type == 5 || type == 4 || type == 3 || type == 2 || type == 10 || type == 8 ||
                     type == 9;
  // Types such as 6, 7 and 17 are not plain and depend on the code of their library part, which is
  // asked for with the memo data loaded.
  if (!plain) {
    if (!ElemRec_HasMemoData(records, i) || !ElemRec_LoadMemo(records, i)) return true;
    const auto ifcType = GetExportSeams().libPartIfcType;
    const int32_t code = ifcType ? ifcType(records, i) : 0;
    // Freed before the code is judged, so that the exits below need not release it.
    ElemRec_FreeMemo(records, i);
    // Code 2 gives kind 1 and code 5 gives kind 4. Code 7, or the 0 used when no seam is
    // installed, leaves the element out.
    if (code >= 1 && code <= 3) {
      kind = 1;
    } else if (code >= 4 && code <= 6) {
      kind = 4;
    } else {
      return true;
    }
  }
  if (context)
    static_cast<SelectedElements*>(context)->emplace_back(type, kind, ElemRec_GetUniqueId(records, i),
                                                          ElemRec_GetIndex(records, i));
  return true;
}

bool ReportElementGuid(ElemRecArray records, int32_t i) {
  const char* kind = KindName(ElemRec_GetType(records, i));
  if (!kind || !ElemRec_Load(records, i)) return false;
  CXReportStream& report = ReportStream();
  report.Put("Sel: ").Put(kind);
  report.Format(" { PL_ID: %6u }{ PL_UID: %6u } ", unsigned(ElemRec_GetIndex(records, i)),
                unsigned(ElemRec_GetUniqueId(records, i)));
  char globalId[32] = {};
  int32_t number = 0;
  if (ElemRec_ReadUserData(records, i, globalId, &number)) {
    // Cuts the text at 22 characters, the length of an IFC GlobalId.
    globalId[22] = 0;
    report.Format(" { InstNum: %6u }{ ifcGloballyUniqueId: { %s }}", unsigned(number), globalId);
    report.Put(" ##\n");
    return true;
  }
  report.Put(" +++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++\n");
  return false;
}

bool ReportSelectedGuids() {
  ElemRecArray records = ElemRec_NewArray(2);
  if (!records) return false;
  (void)ForSelectedElemsOnAllStories(records, 0, nullptr, ReportSelectedElement);
  ElemRec_FreeMemo(records, 0);
  ElemRec_FreeMemo(records, 1);
  ElemRec_FreeArray(&records);
  return true;
}

bool AssociateCoveringMenu() {
  if (const auto associate = GetExportSeams().associateCovering) return associate();
  ReportNotAvailable("Associating coverings");
  return false;
}

}  // namespace exchange
