/*
 * Reads and edits one host element, held as the single record of an array that the object owns and
 * frees. Load, LoadMemo and LoadLibPart each fill one part of the record and set a flag that later
 * methods test. Parameters are a list of fixed-size entries behind a handle in the memo;
 * SelectParam finds the entry for the text operations, and ArrayCell turns a row and column into a
 * checked position. Setters change the record in memory and do not call Store. To add parameters,
 * ExtendParams comes first, then DefineParam for each new entry, then WriteParamSection.
 */
#include "addon/elements/api_element.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "addon/elements/conversion_fields.h"
#include "addon/elements/elem_host.h"
#include "addon/elements/elem_libparts.h"
#include "addon/elements/elem_params.h"
#include "addon/elements/elem_user_data.h"
#include "addon/elements/host_lookups.h"
#include "addon/hostapi/hostapi.h"
#include "addon/elements/record_fields.h"

using namespace hostapi;

namespace {

constexpr int32_t kEntrySize = int32_t(sizeof(ParamEntry));

// The entry's name up to its terminator, never beyond its field: compared
// in place, as a copy of it was made only to be compared.
std::string_view NameOf(const ParamEntry& e) { return std::string_view(e.name, strnlen(e.name, sizeof e.name)); }

// "%f" of a double: at most 309 digits, the point and six decimals.
CXString RealText(double v) {
  // With a sign and the NUL the longest text takes 318 bytes.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%f", v);
  return CXString(buffer);
}

CXString IntText(int32_t v) {
  // The longest text, "-2147483648", takes 12 bytes with its NUL.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d", int(v));
  return CXString(buffer);
}

// One number read with "%lf"; false when the text does not give one.
bool ReadNumber(const char* text, double& v) { return text && std::sscanf(text, "%lf", &v) == 1; }

// The element (column + row x columns) of an array entry, checked against
// the rows and columns as the text operations check them, and against what
// the value handle holds.
int32_t ArrayCell(const ParamEntry& e, int32_t row, int32_t column, int64_t& cell) {
  if (row < 0 || column < 0) return CXAPIElement::kWrongTypeOrIndex;
  // Row 0 and column 0 pass even when the entry counts none, so an array with one counted
  // dimension is addressed with 0 for the other. With rows 0 and columns 5, row 0 column 4 passes
  // and row 1 fails.
  if ((row > 0 && row >= e.rows) || (column > 0 && column >= e.columns))
    return CXAPIElement::kWrongTypeOrIndex;
  // Cells lie row by row: with 4 columns, row 2 column 1 is cell 1 + 2 x 4 = 9. The product is
  // taken in 64 bits so that large counts cannot overflow it.
  cell = column + int64_t(row) * e.columns;
  const auto h = Get<PlHandle>(e.value, 0);
  // Each cell is an 8-byte double, so cell 9 needs a handle of at least 80 bytes, whatever the
  // entry's counts promise.
  if (!h || int64_t(HandleSize(h)) < (cell + 1) * 8) return CXAPIElement::kOutOfRange;
  return CXAPIElement::kDone;
}

} // namespace

CXAPIElement::CXAPIElement() : record_(ElemRec_NewArray(1)) {}

// The id comes wrapped in UniqueIdOf because a bare int32_t would make this the same signature as
// the constructor by index. Only the search key is set here; Load fetches the element.
CXAPIElement::CXAPIElement(int32_t type, UniqueIdOf uniqueId) : record_(ElemRec_NewArray(1)) {
  if (!record_) return;
  ElemRec_SetType(record_, 0, type);
  ElemRec_SetUniqueId(record_, 0, uniqueId.id);
}

CXAPIElement::CXAPIElement(int32_t type, int32_t index) : record_(ElemRec_NewArray(1)) {
  if (!record_) return;
  ElemRec_SetType(record_, 0, type);
  ElemRec_SetIndex(record_, 0, index);
}

// The memo goes first, as it is reached through the record that the array holds.
CXAPIElement::~CXAPIElement() {
  if (!record_) return;
  ElemRec_FreeMemo(record_, 0);
  ElemRec_FreeArray(&record_);
}

// Makes no check of its own: each caller tests record_ before calling it.
uint8_t* CXAPIElement::Element() const { return ElemRec_Element(record_, 0); }

bool CXAPIElement::Load() {
  if (!record_ || !ElemRec_Load(record_, 0)) return false;
  elementLoaded_ = true;
  return true;
}

// Returns false when the memo is already loaded, so a second call leaves the list and its edits
// alone. MemoLoaded() tells that case from a failed load.
bool CXAPIElement::LoadMemo() {
  if (!record_ || memoLoaded_ || !ElemRec_LoadMemo(record_, 0)) return false;
  memoLoaded_ = true;
  return true;
}

// Needs Load first, since the library index is taken from the element; an index of 0 or less means
// there is no part to ask for.
bool CXAPIElement::LoadLibPart() {
  if (!record_ || !elementLoaded_ || libPartLoaded_) return false;
  const int32_t index = GetLibIndex();
  if (index <= 0) return false;
  PlLibPartRecord& r = ElemRec_At(record_, 0)->libPart;
  // The part is requested by index alone, so anything the record held from before is cleared.
  std::memset(&r, 0, sizeof r);
  r.index = index;
  if (HostApi_LibPartGet(&r) != PlErr_None) return false;
  libPartLoaded_ = true;
  return true;
}

bool CXAPIElement::Store() { return record_ && ElemRec_Store(record_, 0); }

// Picks the preparation by element type and turns its null result into false. Types without a
// case, such as lines and arcs, also give false.
bool CXAPIElement::Prepare() {
  if (!record_ || !elementLoaded_) return false;
  switch (ElemRec_GetType(record_, 0)) {
    case ElemType_Wall: return ElemRec_PrepareWall(record_, 0, 1.0, 1.0) != nullptr;
    case ElemType_Column: return ElemRec_PrepareColumn(record_, 0, 1.0) != nullptr;
    case ElemType_Beam: return ElemRec_PrepareBeam(record_, 0) != nullptr;
    case ElemType_Mesh: return ElemRec_PrepareMesh(record_, 0) != nullptr;
    case ElemType_Object: case ElemType_Lamp: return ElemRec_PrepareObject(record_, 0) != nullptr;
    case ElemType_Window: return ElemRec_PrepareWindow(record_, 0, 1.0) != nullptr;
    case ElemType_Door: return ElemRec_PrepareDoor(record_, 0, 1.0) != nullptr;
    case ElemType_Slab: return ElemRec_PrepareSlab(record_, 0, 1.0) != nullptr;
    case ElemType_Roof: return ElemRec_PrepareRoof(record_, 0, 1.0) != nullptr;
    case ElemType_Zone: return ElemRec_PrepareZone(record_, 0, 1.0) != nullptr;
    default: return false;
  }
}

// Tests neither the loaded flag nor the type, unlike Prepare; both are left to the caller, who
// gets the record itself.
PLElemRecord* CXAPIElement::PrepareWall() {
  return record_ ? ElemRec_PrepareWall(record_, 0, 1.0, 1.0) : nullptr;
}

bool CXAPIElement::GetGlobalId(CXString& text, int32_t* instanceNumber) {
  // Room for the 22 characters of an IFC GlobalId and the NUL. The caller's text is assigned only
  // after a successful read.
  char globalId[23] = {};
  if (!record_ || !ElemRec_ReadUserData(record_, 0, globalId, instanceNumber)) return false;
  text.Assign(globalId);
  return true;
}

int32_t CXAPIElement::GetField() const { return record_ ? GetI32(Element(), 232) : 0; }

int32_t CXAPIElement::GetLibIndex() const { return record_ ? ElemRec_GetLibIndex(record_, 0) : 0; }

bool CXAPIElement::GetLibPartFileName(CXString& text) {
  char name[256] = {};
  if (!record_ || !elementLoaded_ || !ElemRec_GetLibPartFileName(record_, 0, name, 255)) return false;
  text.Assign(name);
  return true;
}

// The mirror byte lies at 244 for windows and doors but at 83 for objects and lamps, so the type
// decides where to look. Other types report false.
bool CXAPIElement::IsMirrored() const {
  if (!record_ || !elementLoaded_) return false;
  const int32_t type = ElemRec_GetType(record_, 0);
  if (type == ElemType_Window || type == ElemType_Door) return Element()[244] != 0;
  if (type == ElemType_Object || type == ElemType_Lamp) return Element()[83] != 0;
  return false;
}

int16_t CXAPIElement::GetStory() const {
  return record_ && elementLoaded_ ? GetI16(Element(), PlElem_Story) : int16_t(0);
}

bool CXAPIElement::GetLibPartText(char* buffer) const {
  if (!record_ || !elementLoaded_ || !libPartLoaded_ || !buffer) return false;
  const PlLibPartRecord& r = ElemRec_At(record_, 0)->libPart;
  // One byte longer than the field and zeroed, so CopyText gets a terminated string even when
  // ownGuid fills its field completely.
  char text[sizeof r.ownGuid + 1] = {};
  std::memcpy(text, r.ownGuid, sizeof r.ownGuid);
  CopyText(buffer, text, sizeof r.ownGuid);
  return true;
}

int32_t CXAPIElement::GetHeadWord5() const { return record_ && elementLoaded_ ? GetI32(Element(), 20) : 0; }
int32_t CXAPIElement::GetHeadWord6() const { return record_ && elementLoaded_ ? GetI32(Element(), 24) : 0; }

namespace {
// Guards the line and arc getters. The type matters as much as the loaded flag, because the same
// offset differs in meaning: 160 is the end x of a line but the radius of an arc.
bool LoadedOf(const CXAPIElement& e, int32_t type) {
  return e.Record() && e.ElementLoaded() && ElemRec_GetType(e.Record(), 0) == type;
}
// Unchecked; call it only after LoadedOf has returned true.
double ElementDouble(const CXAPIElement& e, size_t at) { return GetF64(ElemRec_Element(e.Record(), 0), at); }
} // namespace

P3Vector CXAPIElement::GetLineBegin() const {
  if (!LoadedOf(*this, ElemType_Line)) return P3Vector();
  return P3Vector(ElementDouble(*this, 144), ElementDouble(*this, 152), 0.0);
}
P3Vector CXAPIElement::GetLineEnd() const {
  if (!LoadedOf(*this, ElemType_Line)) return P3Vector();
  return P3Vector(ElementDouble(*this, 160), ElementDouble(*this, 168), 0.0);
}
P3Vector CXAPIElement::GetArcCenter() const {
  if (!LoadedOf(*this, ElemType_Arc)) return P3Vector();
  return P3Vector(ElementDouble(*this, 144), ElementDouble(*this, 152), 0.0);
}
double CXAPIElement::GetArcRadius() const {
  return LoadedOf(*this, ElemType_Arc) ? ElementDouble(*this, 160) : 0.0;
}
double CXAPIElement::GetArcBeginAngle() const {
  return LoadedOf(*this, ElemType_Arc) ? ElementDouble(*this, 184) : 0.0;
}
double CXAPIElement::GetArcEndAngle() const {
  return LoadedOf(*this, ElemType_Arc) ? ElementDouble(*this, 192) : 0.0;
}

// Gives 0 for a missing record, an unloaded memo and an absent list alike, so a nonzero count is
// enough for callers to use the list handle.
int32_t CXAPIElement::GetParamCount() const {
  if (!record_ || !memoLoaded_) return 0;
  const PlHandle h = *ElemRec_ParamHolder(record_, 0);
  return h ? ParamEntryCount(h) : 0;
}

// The first match wins, so a later entry with the same name is reachable only by index. The
// pointer leads into the list's memory and must not be kept across ExtendParams or the life of
// this object.
ParamEntry* CXAPIElement::FindParam(const char* name) const {
  const int32_t n = GetParamCount();
  if (!name || !n) return nullptr;
  auto* entries = static_cast<ParamEntry*>(HandleAddress(*ElemRec_ParamHolder(record_, 0)));
  for (int32_t k = 0; k < n; ++k)
    if (NameOf(entries[k]) == name) return &entries[k];
  return nullptr;
}

// The name is not copied: it points into the entry and shares the list's lifetime.
const char* CXAPIElement::GetParamName(int32_t n) const {
  if (n < 0 || n >= GetParamCount()) return nullptr;
  return static_cast<ParamEntry*>(HandleAddress(*ElemRec_ParamHolder(record_, 0)))[n].name;
}

// Answers three fixed names from the element itself, so it needs Load but not LoadMemo. Other
// names give kNotFound even when the parameter list has them.
int32_t CXAPIElement::GetParamAsText(const char* name, CXString& typeText,
                                     CXString& valueText) const {
  if (!record_) return kNoRecord;
  if (!elementLoaded_) return kNotLoaded;
  if (!name) return kNotFound;
  const int32_t type = ElemRec_GetType(record_, 0);
  const bool opening = type == ElemType_Window || type == ElemType_Door;
  const bool placed = type == ElemType_Object || type == ElemType_Lamp;
  const bool sizeA = std::strcmp(name, "@_A") == 0, sizeB = std::strcmp(name, "@_B") == 0;
  if (sizeA || sizeB) {
    if (!opening && !placed) return kNotFound;
    // Openings keep A at 88 and B at 104, objects and lamps A at 104 and B at 112. Offset 104 is
    // therefore B for a door but A for a lamp. SetSizeFromText repeats this choice, and the two
    // must stay in step.
    const size_t at = sizeA ? (opening ? 88 : 104) : (opening ? 104 : 112);
    typeText.Assign("real");
    valueText = RealText(GetF64(Element(), at));
    return kDone;
  }
  // Unlike the two sizes, the unique id is answered for every element type.
  if (std::strcmp(name, "@_UID") == 0) {
    typeText.Assign("integer");
    valueText = IntText(GetI32(Element(), PlElem_UniqueId));
    return kDone;
  }
  return kNotFound;
}

int32_t CXAPIElement::SetSizeFromText(const char* name, const char* text) {
  if (!record_) return kNoRecord;
  if (!elementLoaded_) return kNotLoaded;
  const int32_t type = ElemRec_GetType(record_, 0);
  const bool opening = type == ElemType_Window || type == ElemType_Door;
  const bool placed = type == ElemType_Object || type == ElemType_Lamp;
  const bool sizeA = name && std::strcmp(name, "@_A") == 0;
  const bool sizeB = name && std::strcmp(name, "@_B") == 0;
  if ((!sizeA && !sizeB) || (!opening && !placed)) return kNotFound;
  double v = 0.0;
  // Parsed before anything is written, so a text such as "abc" leaves the size as it was. Reading
  // stops at the first character that does not fit: "12.5 m" gives 12.5.
  if (!ReadNumber(text, v)) return kNotANumber;
  PutF64(Element(), sizeA ? (opening ? 88 : 104) : (opening ? 104 : 112), v);
  return kDone;
}

// Sets entry to null on each failure, so callers need only look at the code.
int32_t CXAPIElement::SelectParam(int32_t index, const char* name, ParamEntry*& entry) const {
  entry = nullptr;
  if (!record_) return kNoRecord;
  const int32_t n = GetParamCount();
  if (!memoLoaded_ || n == 0) return kNotLoaded;
  if (!name) return kNotFound;
  auto* entries = static_cast<ParamEntry*>(HandleAddress(*ElemRec_ParamHolder(record_, 0)));
  // An index inside the list must also match the name; a mismatch is kNotFound and is not followed
  // by a search. Only an index outside the list, such as -1, selects by name alone.
  if (index >= 0 && index < n) {
    if (NameOf(entries[index]) != name) return kNotFound;
    entry = &entries[index];
    return kDone;
  }
  entry = FindParam(name);
  return entry ? kDone : kNotFound;
}

int32_t CXAPIElement::GetParamText(int32_t index, const char* name, int32_t row, int32_t column,
                                   CXString& typeText, CXString& valueText) const {
  ParamEntry* e = nullptr;
  if (const int32_t code = SelectParam(index, name, e)) return code;
  if (e->type < 1 || e->type > 13) return kWrongTypeOrIndex;
  // The value is read both as a number and as text before the type is considered. For an array
  // these bytes hold a handle, so the reading that the type uses is replaced below by the cell's.
  double v = GetF64(e->value, 0);
  std::string text = std::string(reinterpret_cast<const char*>(e->value),
                                 strnlen(reinterpret_cast<const char*>(e->value), 256));
  if (e->dimension == PlParamArray) {
    int64_t cell = 0;
    if (e->type == 12) {
      if (row < 0 || column < 0) return kWrongTypeOrIndex;
      // The texts of a text array follow each other with their NULs.
      const auto h = Get<PlHandle>(e->value, 0);
      cell = column + int64_t(row) * e->columns;
      // Without a handle the size is 0, so the loop below does not run and p is not read.
      const int32_t size = h ? HandleSize(h) : 0;
      const char* p = static_cast<const char*>(HandleAddress(h));
      int32_t at = 0;
      // Texts vary in length, so the cell is found by walking. With "ab", "" and "cde" stored,
      // cell 2 starts at 3 + 1 = 4. Both the loop test and strnlen stop at the handle's end.
      for (int64_t k = 0; k < cell && at < size; ++k) at += int32_t(strnlen(p + at, size_t(size - at))) + 1;
      if (!p || at >= size || cell >= int64_t(e->rows) * e->columns) return kOutOfRange;
      text.assign(p + at, strnlen(p + at, size_t(size - at)));
    } else {
      if (const int32_t code = ArrayCell(*e, row, column, cell)) return code;
      v = GetF64(HandleAddress(Get<PlHandle>(e->value, 0)), size_t(cell) * 8);
    }
  } else if (row >= 0 || column >= 0) {
    return kWrongTypeOrIndex;
  }
  // Booleans and integers are stored as doubles too; the type only decides how the number is
  // written out.
  switch (e->type) {
    case 2: case 3: case 4: case 7:
      typeText.Assign("Real");
      valueText = RealText(v);
      break;
    case 5: case 13:
      typeText.Assign("Bool");
      valueText.Assign(v != 0.0 ? "1" : "0");
      break;
    case 12:
      typeText.Assign("String");
      valueText.Assign(text.c_str());
      break;
    default:
      typeText.Assign("Integer");
      // The fraction is dropped towards zero: 2.9 gives "2" and -2.9 gives "-2".
      valueText = IntText(int32_t(v));
      break;
  }
  return kDone;
}

bool CXAPIElement::SameScalarParam(int32_t n, const CXAPIElement& other) const {
  ParamEntry* mine = nullptr;
  ParamEntry* theirs = nullptr;
  // Each side is selected with its own name so that SelectParam's name test passes; the two names
  // may differ. An n outside either list yields a null name and ends here.
  if (SelectParam(n, GetParamName(n), mine) != kDone || other.SelectParam(n, other.GetParamName(n), theirs) != kDone)
    return false;
  if (mine->type != theirs->type || mine->type < 1 || mine->type > 13 || mine->dimension == PlParamArray ||
      theirs->dimension == PlParamArray)
    return false;
  // A text is read up to its terminator, every other type from the value's
  // first eight bytes, and the same bytes make the same text.
  if (mine->type == 12) {
    const auto text = [](const ParamEntry& e) {
      return std::string_view(reinterpret_cast<const char*>(e.value), strnlen(reinterpret_cast<const char*>(e.value), 256));
    };
    return text(*mine) == text(*theirs);
  }
  // Bytes are compared, not numbers: 0.0 and -0.0 are equal as doubles but print differently,
  // while a NaN with the same bytes counts as the same.
  return std::memcmp(mine->value, theirs->value, sizeof(double)) == 0;
}

// Checks everything before it writes, so any code other than kDone and kTextCut means the entry is
// unchanged.
int32_t CXAPIElement::SetParamByIndex(int32_t index, const char* name, int32_t row,
                                      int32_t column, const char* text) {
  ParamEntry* e = nullptr;
  if (const int32_t code = SelectParam(index, name, e)) return code;
  if (e->type < 1 || e->type > 13 || !text) return kWrongTypeOrIndex;
  const bool array = e->dimension == PlParamArray;
  if (!array && (row >= 0 || column >= 0)) return kWrongTypeOrIndex;
  if (e->type == 12) {
    // Elements of a text array are not addressed as numbers.
    if (array) return kWrongTypeOrIndex;
    // Cleared first so that no tail of a longer old text stays behind the new one.
    std::memset(e->value, 0, sizeof e->value);
    CopyText(reinterpret_cast<char*>(e->value), text, sizeof e->value);
    // kTextCut still means the text was stored, only shortened: 300 characters return it, 255
    // return kDone.
    return std::strlen(text) > 255 ? kTextCut : kDone;
  }
  double v = 0.0;
  int64_t cell = 0;
  if (array)
    if (const int32_t code = ArrayCell(*e, row, column, cell)) return code;
  if (!ReadNumber(text, v)) return kNotANumber;
  // An array entry's value holds the handle, so the number goes into the memory behind it; writing
  // to the value would destroy the handle.
  if (array) PutF64(HandleAddress(Get<PlHandle>(e->value, 0)), size_t(cell) * 8, v);
  else PutF64(e->value, 0, v);
  return kDone;
}

// Selects by name only. A single value wants both row and column negative, and any failed array
// position is reported as kOutOfRange. The value pointer may be null, and it is left untouched on
// failure.
int32_t CXAPIElement::GetBoolParam(const char* name, int32_t row, int32_t column,
                                   bool* value) const {
  ParamEntry* e = FindParam(name);
  if (!e) return kNotFound;
  if (e->type != 13 && e->type != 5) return kWrongTypeOrIndex;
  double v = 0.0;
  if (e->dimension == PlParamArray) {
    int64_t cell = 0;
    if (ArrayCell(*e, row, column, cell) != kDone) return kOutOfRange;
    v = GetF64(HandleAddress(Get<PlHandle>(e->value, 0)), size_t(cell) * 8);
  } else if (row < 0 && column < 0) {
    v = GetF64(e->value, 0);
  } else {
    return kOutOfRange;
  }
  if (value) *value = v != 0.0;
  return kDone;
}

// Converts nothing: a parameter that is not a single text gives false and leaves the buffer alone.
bool CXAPIElement::GetTextParam(const char* name, char* buffer) const {
  if (!elementLoaded_ || !memoLoaded_ || !buffer) return false;
  const ParamEntry* e = FindParam(name);
  if (!e || e->type != 12 || e->dimension != 0) return false;
  CopyText(buffer, TextOfValue(*e).c_str(), 256);
  return true;
}

// Replaces the parameter list with the library part's defaults followed by n empty entries, so
// edits to the former list are lost. With 10 defaults and n = 2, DefineParam fills entries 10 and
// 11. The pointers a and b may be null.
bool CXAPIElement::ExtendParams(int32_t n, double* a, double* b) {
  // Both are needed: a loaded element for its library part, and at least
  // one new entry (fewer entries than the defaults cannot hold them).
  if (!record_ || !elementLoaded_ || n <= 0) return false;
  ElemRec_FreeMemo(record_, 0);
  double da = 1.0, db = 1.0;
  int32_t count = 0;
  PlHandle* holder = ElemRec_ParamHolder(record_, 0);
  if (HostApi_LibPartGetParams(GetLibIndex(), &da, &db, &count, holder) != PlErr_None || !*holder)
    return false;
  if (a) *a = da;
  if (b) *b = db;
  memoLoaded_ = true;
  count = ParamEntryCount(*holder, count);
  // Written as a division so that the limit is tested before (count + n) * kEntrySize is computed,
  // which then cannot overflow. A failure from here on leaves the plain defaults in the record,
  // marked as loaded.
  if (count > PlMaxHandleSize / kEntrySize - n) return false;
  const PlHandle grown = HandleNew((count + n) * kEntrySize);
  if (!grown) return false;
  // Zeroed entries have type 0, which the text operations refuse until DefineParam sets a real
  // one.
  Kv().memClear(HandleAddress(grown), int64_t(count + n) * kEntrySize);
  // The entries move with their array handles, so only the old list goes.
  std::memcpy(HandleAddress(grown), HandleAddress(*holder), size_t(count) * kEntrySize);
  HostMemDispose(*holder);
  *holder = grown;
  return true;
}

// The kind decides what value points to: a double for 1 and 6, a NUL-terminated text for 2 and 5,
// one byte for 3 and an int32_t for 4. An unknown kind returns before the entry is touched.
bool CXAPIElement::DefineParam(int32_t n, const char* name, const char* description, int32_t kind,
                               const void* value, bool flag) {
  if (!record_ || !elementLoaded_ || n < 0 || n >= GetParamCount() || !value) return false;
  ParamEntry& e = static_cast<ParamEntry*>(HandleAddress(*ElemRec_ParamHolder(record_, 0)))[n];
  int32_t type = 0;
  switch (kind) {
    case 1: type = 2; break;
    case 2: type = 12; break;
    case 3: type = 13; break;
    case 4: type = 1; break;
    case 5: type = 15; break;
    case 6: type = 3; break;
    default: return false;
  }
  CopyText(e.name, name, sizeof e.name);
  CopyText(e.description, description, sizeof e.description);
  e.dimension = 0;
  e.rows = e.columns = 0;
  e.flags = flag ? 1 : 0;
  e.type = type;
  std::memset(e.value, 0, sizeof e.value);
  switch (kind) {
    case 1: case 6: PutF64(e.value, 0, Get<double>(value, 0)); break;
    case 2: CopyText(reinterpret_cast<char*>(e.value), static_cast<const char*>(value), sizeof e.value); break;
    case 3: PutF64(e.value, 0, *static_cast<const uint8_t*>(value) ? 1.0 : 0.0); break;
    case 4: PutF64(e.value, 0, double(Get<int32_t>(value, 0))); break;
    // Kind 5 carries only a text, which takes the place of the description copied above, and its
    // value stays zero. Its type 15 is outside 1 to 13, so GetParamText and SetParamByIndex refuse
    // such an entry.
    default: CopyText(e.description, static_cast<const char*>(value), sizeof e.description); break;
  }
  return true;
}

// Works on the list as it stands, so the DefineParam calls must come before it.
bool CXAPIElement::WriteParamSection(double a, double b) {
  if (!record_ || !elementLoaded_ || GetParamCount() < 1) return false;
  return ElemRec_ReplaceParamSection(record_, 0, GetLibIndex(), a, b);
}

// Appends to the library part's script: the old section is read, joined with the new text in a
// fresh handle and handed back whole.
bool CXAPIElement::SetValueListScript(const char* text) {
  if (!record_ || !elementLoaded_ || !text || !text[0] || GetLibIndex() <= 0) return false;
  PlSectionHeader header{};
  header.code = PlFourCC("VLSC");
  PlHandle old = 0;
  // A section that cannot be read counts as empty, and the new text then becomes the whole script.
  if (HostApi_LibPartGetSection(GetLibIndex(), &header, &old) != PlErr_None) old = 0;
  const int32_t oldSize = old ? HandleSize(old) : 0;
  const char* oldText = static_cast<const char*>(HandleAddress(old));
  const char* cr = oldText ? static_cast<const char*>(std::memchr(oldText, '\r', size_t(oldSize))) : nullptr;
  const char* lf = oldText ? static_cast<const char*>(std::memchr(oldText, '\n', size_t(oldSize))) : nullptr;
  // The added text follows the old script's line ends. If a CR comes first there, "a\nb" and
  // "a\r\nb" both become "a\r\nb"; otherwise the text is added unchanged.
  const bool crFirst = cr && (!lf || cr < lf);
  std::string added;
  for (const char* p = text; *p; ++p) {
    if (!crFirst) added += *p;
    else if (*p == '\n') added += "\r\n";
    else if (*p != '\r') added += *p;
  }
  bool ok = false;
  // The extra byte is for the NUL. The sum is kept in 64 bits until it has passed the handle
  // limit.
  const int64_t size = int64_t(oldSize) + int64_t(added.size()) + 1;
  const PlHandle fresh = size <= PlMaxHandleSize ? HandleNew(int32_t(size)) : 0;
  if (fresh) {
    auto* p = static_cast<char*>(HandleAddress(fresh));
    if (oldSize) std::memcpy(p, oldText, size_t(oldSize));
    std::memcpy(p + oldSize, added.c_str(), added.size() + 1);
    ok = HostApi_LibPartUpdateSection(GetLibIndex(), &header, fresh) == PlErr_None;
  }
  // Both handles are released here whether or not the host accepted the script.
  PlHandle freshHolder = fresh;
  HostMemDispose(freshHolder);
  HostMemDispose(old);
  return ok;
}
