/*
 * Reads and writes an element record's parameter list, a handle of ParamEntry items kept in the
 * record's memo. Lookups open it through Params, which holds the lock, and find an entry by
 * position or by name. A single value lies in the entry's value bytes; an array entry has a handle
 * there, to 8-byte numbers or to texts packed one after another. The list has to be there first,
 * through ElemRec_EnsureMemo, ElemRec_LoadLibParams or ElemRec_NewParams, as lookups find nothing
 * without it. The sizes A and B come from the element's own bytes instead.
 */
#include "addon/elements/elem_params.h"

#include <cstdio>
#include <cstring>

#include "addon/elements/elem_host.h"
#include "addon/elements/host_lookups.h"
#include "addon/hostapi/hostapi.h"
#include "addon/elements/record_fields.h"

using namespace hostapi;

namespace {

constexpr int32_t kEntrySize = int32_t(sizeof(ParamEntry));

// Type 12 is text and handled apart; 5 to 7 are neither numbers nor text here.
bool IsNumberType(int32_t t) { return (t >= 1 && t <= 4) || (t >= 8 && t <= 11) || t == 13; }

// A name that fills its field has no NUL, so the field size bounds the length.
std::string NameOf(const ParamEntry& e) { return std::string(e.name, strnlen(e.name, sizeof e.name)); }

// Changes a to z only; other bytes stay as they are.
std::string UpperName(const ParamEntry& e) {
  std::string s = NameOf(e);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// The entries of the record's parameter handle, locked while this lives.
class Params {
 public:
  // With no handle the count is 0, so loops over the entries do not run and nothing is locked.
  Params(ElemRecArray a, int32_t i) : h_(*ElemRec_ParamHolder(a, i)) {
    count_ = h_ ? ParamEntryCount(h_) : 0;
    if (h_) state_ = HandleLock(h_);
  }
  ~Params() {
    // Puts back the state found at the start instead of simply unlocking, so an outer lock on the
    // same handle survives.
    if (h_) HostMemSetState(h_, state_);
  }
  Params(const Params&) = delete;
  Params& operator=(const Params&) = delete;

  int32_t Count() const { return count_; }
  // Has no range check: callers compare k with Count() first. The reference points into the locked
  // handle and must not be used once this object is gone.
  ParamEntry& operator[](int32_t k) { return static_cast<ParamEntry*>(HandleAddress(h_))[k]; }

 private:
  PlHandle h_;
  int32_t count_ = 0;
  int32_t state_ = 0;
};

// The array value of an entry: its handle and how many values (numbers or
// texts) it can hold by its size and its rows and columns.
PlHandle ArrayHandle(const ParamEntry& e) { return Get<PlHandle>(e.value, 0); }
// Widened before the multiplication so that large rows and columns cannot overflow.
int64_t Cells(const ParamEntry& e) {
  return e.rows > 0 && e.columns > 0 ? int64_t(e.rows) * e.columns : 0;
}

// Checks the handle's real size as well as the shape. In a 3 x 2 array value 5 needs 6 * 8 = 48
// bytes, so a handle of 40 bytes gives false.
bool ArrayNumber(const ParamEntry& e, int64_t k, double* out) {
  const PlHandle h = ArrayHandle(e);
  if (k < 0 || k >= Cells(e) || !h || HandleSize(h) < (k + 1) * 8) return false;
  if (out) *out = GetF64(HandleAddress(h), size_t(k) * 8);
  return true;
}

// Text k of a text array, walking the NUL-ended texts inside the handle.
bool ArrayText(const ParamEntry& e, int64_t k, std::string& out) {
  // With the six bytes of "ab", "" and "c", each with its NUL, k = 2 steps over "ab" to byte 3,
  // over the empty text to byte 4, and reads "c". Running out of bytes before text k gives false,
  // and a last text without a NUL ends at the handle's end.
  const PlHandle h = ArrayHandle(e);
  if (k < 0 || k >= Cells(e) || !h) return false;
  const int32_t size = HandleSize(h);
  const char* p = static_cast<const char*>(HandleAddress(h));
  int32_t at = 0;
  for (int64_t n = 0; n < k; ++n) {
    while (at < size && p[at]) ++at;
    if (at >= size) return false;
    ++at;
  }
  if (at >= size) return false;
  const auto length = int32_t(strnlen(p + at, size_t(size - at)));
  out.assign(p + at, size_t(length));
  return true;
}

void CopyOut(char* buffer, int32_t size, const std::string& text) {
  if (!buffer || size < 1) return;
  CopyText(buffer, text.c_str(), size_t(size));
}

// The element's own "A" and "B": windows and doors by size, objects and
// lamps as factors, zones by their stamp sizes.
bool ElementSizes(ElemRecArray a, int32_t i, double& sa, double& sb) {
  // For windows and doors the second size is what ElemRec_GetSizes reports as the height.
  const uint8_t* e = ElemRec_Element(a, i);
  switch (ElemRec_GetType(a, i)) {
    case ElemType_Window: case ElemType_Door: sa = GetF64(e, 88); sb = GetF64(e, 104); return true;
    case ElemType_Object: case ElemType_Lamp: sa = GetF64(e, 104); sb = GetF64(e, 112); return true;
    case ElemType_Zone: sa = GetF64(e, 464); sb = GetF64(e, 472); return true;
    default: return false;
  }
}

std::string NumberText(double v) {
  CXString s("");
  s.AppendDouble(v);
  return s.GetText();
}

// Grows an array's value handle to `bytes` (a new one when it has none).
bool GrowValues(ParamEntry& e, int64_t bytes) {
  // Tested before the casts below, which a larger number would not survive. A handle that is
  // already big enough is kept at its size.
  if (bytes > PlMaxHandleSize) return false;
  PlHandle h = ArrayHandle(e);
  const int32_t old = h ? HandleSize(h) : 0;
  if (h && old >= bytes) return true;
  const PlHandle grown = h ? HandleResize(h, int32_t(bytes)) : HandleNew(int32_t(bytes));
  if (!grown) return false;
  // Clears just the added part: growing from 16 to 40 bytes zeroes bytes 16 to 39 and keeps the
  // old values.
  Kv().memClear(static_cast<uint8_t*>(HandleAddress(grown)) + old, bytes - old);
  // Stored again because a resize may hand back another handle.
  Put<PlHandle>(e.value, 0, grown);
  return true;
}

// The entry takes the table's shape only when the table has more cells; otherwise it keeps its own
// and the cells outside the table become 0. A 2 x 2 table put into a 3 x 3 entry fills the upper
// left corner and zeroes the other five cells.
bool NumbersFromTable(ParamEntry& e, const CXParamArray& table) {
  const int64_t wanted =
      table.rows > 0 && table.columns > 0 ? int64_t(table.rows) * table.columns : 0;
  const bool enlarge = Cells(e) < wanted;
  // Called even when the shape is large enough, since the handle may be missing or shorter than
  // the shape says.
  if (!GrowValues(e, (enlarge ? wanted : Cells(e)) * 8)) return false;
  if (enlarge) {
    e.rows = table.rows;
    e.columns = table.columns;
  }
  // Fetched after the growth, which can move the values.
  auto* values = static_cast<uint8_t*>(HandleAddress(ArrayHandle(e)));
  for (int32_t k = 0; k < e.rows; ++k)
    for (int32_t l = 0; l < e.columns; ++l) {
      double v = 0.0;
      if (table.kind == 0 && k < table.rows && l < table.columns)
        v = *table.numbers.Get(int32_t(l + int64_t(k) * table.columns));
      // Table and entry count with their own columns: row 1, column 0 is value 2 of a 2 x 2 table
      // but value 3 of a 3 x 3 entry.
      PutF64(values, size_t(l + int64_t(k) * e.columns) * 8, v);
    }
  return true;
}

// Adds up the lengths with their NULs first, so the handle is large enough before a text is
// written: "ab", "" and "c" take 3 + 1 + 2 = 6 bytes. ArrayText reads this layout back.
bool TextsFromTable(ParamEntry& e, const CXParamArray& table) {
  const int64_t cells = table.rows > 0 && table.columns > 0 ? int64_t(table.rows) * table.columns : 0;
  int64_t bytes = 0;
  const CXPagedArray<CXString>& texts = table.texts;
  for (int64_t k = 0; k < cells; ++k) bytes += texts.Get(int32_t(k))->GetLength() + 1;
  if (!GrowValues(e, bytes)) return false;
  auto* p = static_cast<char*>(HandleAddress(ArrayHandle(e)));
  for (int64_t k = 0; k < cells; ++k) {
    const CXString& t = *texts.Get(int32_t(k));
    std::memcpy(p, t.GetText(), size_t(t.GetLength()) + 1);
    p += t.GetLength() + 1;
  }
  // The entry says as many texts as it holds.
  e.rows = table.rows;
  e.columns = table.columns;
  return true;
}

} // namespace

// Creates the cells with 0.0 or empty texts, because ElemRec_GetParamTable then writes to them by
// index. Both lists are cleared, as the table may have held the other kind before.
void CXParamArray::Reset(const char* newName, uint8_t newKind, int32_t newRows, int32_t newColumns) {
  name.Assign(newName);
  kind = newKind;
  rows = newRows;
  columns = newColumns;
  numbers.Clear();
  texts.Clear();
  const int64_t cells = rows > 0 && columns > 0 ? int64_t(rows) * columns : 0;
  for (int64_t k = 0; k < cells && k < CXPagedArray<double>::kMaxElements; ++k) {
    if (kind == 0) numbers.Append(0.0);
    else texts.Append(CXString(""));
  }
}

// Points into the memo itself, so callers can replace the handle in place.
PlHandle* ElemRec_ParamHolder(ElemRecArray array, int32_t i) {
  return reinterpret_cast<PlHandle*>(ElemRec_At(array, i)->memo + PlMemo_Params);
}

// A claimed count is believed only as far as the handle reaches: 10 claimed with room for 8 gives
// 8. A negative one means the size alone decides. An incomplete entry at the end is not counted.
int32_t ParamEntryCount(PlHandle params, int32_t claimed) {
  const int32_t held = params ? HandleSize(params) / kEntrySize : 0;
  if (claimed < 0) return held < 0 ? 0 : held;
  return claimed < held ? claimed : held;
}

// At most 255 characters, which with the NUL fill the 256 bytes that ParamValue hands out.
std::string TextOfValue(const ParamEntry& e) {
  const char* t = reinterpret_cast<const char*>(e.value);
  return std::string(t, strnlen(t, 255));
}

int32_t ElemRec_NewParams(ElemRecArray array, int32_t i, int32_t n) {
  // Dividing the limit keeps n * kEntrySize from overflowing below.
  if (n < 0 || n > PlMaxHandleSize / kEntrySize) return -1;
  const PlHandle h = HandleNew(n * kEntrySize);
  if (!h) return -1;
  // Zeroed entries count as single values, since their dimension is 0, until ElemRec_DefineParam
  // fills them in.
  Kv().memClear(HandleAddress(h), int64_t(n) * kEntrySize);
  // The old list is freed only when the new one exists, so a failed allocation keeps it.
  FreeHandleList(*ElemRec_ParamHolder(array, i));
  *ElemRec_ParamHolder(array, i) = h;
  return 0;
}

// Type 12 takes its value from text, every other type from value. The dimension, rows and columns
// are not touched.
int32_t ElemRec_DefineParam(ElemRecArray array, int32_t i, int32_t n, const char* name,
                            int32_t type, const char* description, const char* text, double value,
                            bool flag0, bool flag1) {
  Params params(array, i);
  if (n < 0 || n >= params.Count()) return -1;
  ParamEntry& e = params[n];
  CopyText(e.name, name, sizeof e.name);
  CopyText(e.description, description, sizeof e.description);
  e.type = type;
  std::memset(e.value, 0, sizeof e.value);
  if (type == 12) CopyText(reinterpret_cast<char*>(e.value), text, sizeof e.value);
  else PutF64(e.value, 0, value);
  // Replaces the two lowest bits and keeps the rest: flags 13 with flag0 false and flag1 true
  // become 12 + 2 = 14.
  e.flags = int16_t((e.flags & ~3) | (flag0 ? 1 : 0) | (flag1 ? 2 : 0));
  return 0;
}

// True means that the host answered. A part without parameters also gives true and leaves the
// record's present list alone.
bool ElemRec_LoadLibParams(ElemRecArray array, int32_t i, int32_t libIndex) {
  if (libIndex < 1) return false;
  double a = 1.0, b = 1.0;
  int32_t count = 0;
  PlHandle params = 0;
  const bool ok = HostApi_LibPartGetParams(libIndex, &a, &b, &count, &params) == PlErr_None;
  const int32_t n = ParamEntryCount(params, count);
  if (ok && params && n >= 1) {
    PlHandle* holder = ElemRec_ParamHolder(array, i);
    FreeHandleList(*holder);
    // The copy owns copies of the array values, so both lists free their own.
    const PlHandle copy = HandleNew(n * kEntrySize);
    if (copy) {
      // The byte copy still holds the handles of the host's list; the loop gives each array entry
      // one of its own.
      std::memcpy(HandleAddress(copy), HandleAddress(params), size_t(n) * kEntrySize);
      auto* entries = static_cast<ParamEntry*>(HandleAddress(copy));
      for (int32_t k = 0; k < n; ++k) {
        if (entries[k].dimension != PlParamArray) continue;
        const PlHandle from = ArrayHandle(entries[k]);
        // Stays 0 when there is nothing to copy or no memory, so the entry does not keep the
        // shared handle.
        PlHandle to = 0;
        if (from && (to = HandleNew(HandleSize(from))))
          std::memcpy(HandleAddress(to), HandleAddress(from), size_t(HandleSize(from)));
        Put<PlHandle>(entries[k].value, 0, to);
      }
    }
    *holder = copy;
  }
  // Runs on the failure path too, since the list from the host has to be freed here.
  FreeHandleList(params);
  return ok;
}

// False means a list was already there; true means a load was tried, not that it worked.
bool ElemRec_EnsureMemo(ElemRecArray array, int32_t i) {
  if (*ElemRec_ParamHolder(array, i)) return false;
  ElemRec_LoadMemo(array, i);
  return true;
}

bool ElemRec_GetParamNumber(ElemRecArray array, int32_t i, const char* name, int32_t index,
                            double* value) {
  if (!name) return false;
  Params params(array, i);
  for (int32_t k = 0; k < params.Count(); ++k) {
    const ParamEntry& e = params[k];
    // Only the entry's name is put in capitals, so the caller has to pass capitals: "width"
    // matches nothing.
    if (UpperName(e) != name) continue;
    // An entry of an unsuitable type does not end the search; a later one of the same name can
    // still answer. Types 8 to 11, which IsNumberType accepts, are passed over here.
    if (e.type != 1 && e.type != 2 && e.type != 3 && e.type != 4 && e.type != 13) continue;
    if (e.dimension == 0) {
      if (value) *value = GetF64(e.value, 0);
      return true;
    }
    // An array is read by its element index, which runs over rows x columns.
    if (e.dimension == PlParamArray && index >= 0 && ArrayNumber(e, index, value)) return true;
  }
  return false;
}

bool ElemRec_GetParamText(ElemRecArray array, int32_t i, const char* name, int32_t index,
                          char* buffer, int32_t size) {
  if (!name || !buffer || size < 1) return false;
  Params params(array, i);
  for (int32_t k = 0; k < params.Count(); ++k) {
    const ParamEntry& e = params[k];
    if (UpperName(e) != name || e.type != 12) continue;
    if (e.dimension == 0) {
      const std::string text = TextOfValue(e);
      // A single text that does not fit with its NUL is passed over, not cut; a text from an array
      // is cut to the buffer.
      if (int32_t(text.size()) >= size) continue;
      CopyOut(buffer, size, text);
      return true;
    }
    std::string text;
    if (e.dimension == PlParamArray && ArrayText(e, index, text)) {
      CopyOut(buffer, size, text);
      return true;
    }
  }
  return false;
}

namespace {

// The value buffer needs 256 bytes, because a text may use them all. Kind becomes 1 for a number,
// 2 for a text and 0 for other types, which still count as success. On false the kind is not
// written, so the caller sets it.
bool ParamValue(ParamEntry& e, int64_t k, int32_t* kind, void* value) {
  const bool array = e.dimension == PlParamArray;
  if (IsNumberType(e.type)) {
    double v = GetF64(e.value, 0);
    if (array && !ArrayNumber(e, k, &v)) return false;
    *kind = 1;
    std::memcpy(value, &v, sizeof v);
    return true;
  }
  if (e.type == 12) {
    std::string text = TextOfValue(e);
    if (array && !ArrayText(e, k, text)) return false;
    *kind = 2;
    CopyText(static_cast<char*>(value), text.c_str(), 256);
    return true;
  }
  *kind = 0;
  return true;
}

} // namespace

bool ElemRec_GetParam(ElemRecArray array, int32_t i, int32_t n, char* name, int32_t* kind,
                      void* value, int32_t* type) {
  if (!name || !kind || !value) return false;
  Params params(array, i);
  if (n < 0 || n >= params.Count()) return false;
  ParamEntry& e = params[n];
  CopyText(name, NameOf(e).c_str(), sizeof e.name);
  // Arrays are only announced here, with kind 0; ElemRec_GetParamArrayValue reads their values.
  if (e.dimension == PlParamArray) *kind = 0;
  else ParamValue(e, 0, kind, value);
  if (type) *type = e.type;
  return true;
}

bool ElemRec_GetParamArrayValue(ElemRecArray array, int32_t i, int32_t n, int32_t k,
                                int32_t* count, char* name, int32_t* kind, void* value,
                                int32_t* type) {
  if (!name || !kind || !value) return false;
  Params params(array, i);
  if (n < 0 || n >= params.Count()) return false;
  ParamEntry& e = params[n];
  CopyText(name, NameOf(e).c_str(), sizeof e.name);
  const int64_t cells = int64_t(e.rows) * e.columns;
  // Given even when k is out of range, so a first call can find out how far to count.
  if (count) *count = int32_t(cells);
  // A single value is returned whatever k is. In an array k runs along the rows: in a 2 x 3 array
  // k = 4 is row 1, column 1.
  if (e.dimension != PlParamArray) ParamValue(e, 0, kind, value);
  else if (k < 0 || k >= cells || !ParamValue(e, k, kind, value)) *kind = 0;
  if (type) *type = e.type;
  return true;
}

bool ElemRec_GetParamTable(ElemRecArray array, int32_t i, int32_t n, CXParamArray* table) {
  if (!table) return false;
  Params params(array, i);
  if (n < 0 || n >= params.Count()) return false;
  ParamEntry& e = params[n];
  if (e.dimension != PlParamArray || Cells(e) <= 0) return false;
  const std::string name = NameOf(e);
  if (IsNumberType(e.type)) {
    table->Reset(name.c_str(), 0, e.rows, e.columns);
    for (int64_t k = 0; k < Cells(e); ++k) {
      double v = 0.0;
      // A cell the handle does not reach stays 0.0 and does not fail the table; a missing text
      // likewise stays empty.
      ArrayNumber(e, k, &v);
      *table->numbers.Get(int32_t(k)) = v;
    }
    return true;
  }
  if (e.type == 12) {
    table->Reset(name.c_str(), 1, e.rows, e.columns);
    for (int64_t k = 0; k < Cells(e); ++k) {
      std::string text;
      ArrayText(e, k, text);
      table->texts.Get(int32_t(k))->Assign(text.c_str());
    }
    return true;
  }
  return false;
}

bool ElemRec_GetSizes(ElemRecArray array, int32_t i, double* a, double* b, double* height) {
  const uint8_t* e = ElemRec_Element(array, i);
  const auto zzyzx = [&](double& h) {
    Params params(array, i);
    for (int32_t k = 0; k < params.Count(); ++k) {
      const std::string n = NameOf(params[k]);
      // Just these two spellings match; mixed case does not.
      if (n == "ZZYZX" || n == "zzyzx") {
        h = GetF64(params[k].value, 0);
        return true;
      }
    }
    return false;
  };
  switch (ElemRec_GetType(array, i)) {
    case ElemType_Window:
    case ElemType_Door:
      if (a) *a = GetF64(e, 88);
      if (height) *height = GetF64(e, 104);
      if (b) *b = 1.0;
      return true;
    case ElemType_Object:
    case ElemType_Lamp: {
      if (a) *a = GetF64(e, 104);
      if (b) *b = GetF64(e, 112);
      double h = 1.0;
      zzyzx(h);
      if (height) *height = h;
      return true;
    }
    default: {
      double h = 0.0;
      if (zzyzx(h) && height) *height = h;
      return false;
    }
  }
}

bool ElemRec_GetInsertionData(ElemRecArray array, int32_t i, char* fileName, double* a,
                              double* b) {
  double sa = 0.0, sb = 0.0;
  if (!ElementSizes(array, i, sa, sb)) return false;
  const int32_t index = ElemRec_GetLibIndex(array, i);
  if (index <= 0) return false;
  PlLibPartRecord r;
  std::memset(&r, 0, sizeof r);
  r.index = index;
  if (HostApi_LibPartGet(&r) != PlErr_None) return false;
  r.fileName[sizeof r.fileName - 1] = 0;
  if (fileName) CopyText(fileName, r.fileName, sizeof r.fileName);
  double da = 0, db = 0;
  int32_t count = 0;
  PlHandle params = 0;
  // The sizes are handed out only if the host also gives the part's parameters, while the result
  // is true either way, so callers should set a and b beforehand.
  if (HostApi_LibPartGetParams(index, &da, &db, &count, &params) == PlErr_None && params) {
    if (a) *a = sa;
    if (b) *b = sb;
  }
  FreeHandleList(params);
  return true;
}

// The three lists run in step: A and B first, then the single-valued parameters in their order,
// with arrays left out. Each list may be null.
bool ElemRec_GetParamLists(ElemRecArray array, int32_t i, CXPagedArray<CXString>* names,
                           CXPagedArray<int>* types, CXPagedArray<CXString>* values) {
  const int32_t type = ElemRec_GetType(array, i);
  if (type < ElemType_Window || type > ElemType_Lamp) return false;
  const int32_t index = GetI32(ElemRec_Element(array, i), PlElem_LibPart);
  if (index <= 0) return false;
  double da = 1.0, db = 1.0, sa = 0.0, sb = 0.0, height = 0.0;
  if (!GetLibPartDefaultSize(index, &da, &db) || !ElemRec_GetSizes(array, i, &sa, &sb, &height))
    return false;
  const bool opening = type == ElemType_Window || type == ElemType_Door;
  // Objects store factors of the part's default size, so a factor of 1.5 and a default of 0.8 give
  // 1.2. Windows and doors store the size itself.
  const double sizeA = opening ? sa : sa * da;
  const double sizeB = opening ? height : sb * db;
  const auto add = [&](const std::string& name, int t, const std::string& value) {
    if (names) names->Append(CXString(name.c_str()));
    if (types) types->Append(t);
    if (values) values->Append(CXString(value.c_str()));
  };
  add("A", 2, NumberText(sizeA));
  add("B", 2, NumberText(sizeB));
  Params params(array, i);
  for (int32_t k = 0; k < params.Count(); ++k) {
    const ParamEntry& e = params[k];
    if (e.dimension != 0) continue;
    // Stays empty for an unknown type, but the entry is still added to keep the lists equally
    // long.
    std::string value;
    if (e.type == 12) value = TextOfValue(e);
    else if (e.type >= 1 && e.type <= 13) value = NumberText(GetF64(e.value, 0));
    add(NameOf(e), e.type, value);
  }
  return true;
}

bool ElemRec_SetParam(ElemRecArray array, int32_t i, const char* name, int32_t kind,
                      const void* value) {
  if (!name || !value) return false;
  const bool sizeA = std::strcmp(name, "A") == 0, sizeB = std::strcmp(name, "B") == 0;
  if (sizeA || sizeB) {
    const int32_t type = ElemRec_GetType(array, i);
    // For other types A and B count as done without anything being written.
    if (type != ElemType_Object && type != ElemType_Lamp) return true;
    if (kind != 1) return false;
    double da = 1.0, db = 1.0;
    GetLibPartDefaultSize(GetI32(ElemRec_Element(array, i), PlElem_LibPart), &da, &db);
    const double d = sizeA ? da : db;
    // Turns a size back into a factor, the reverse of ElemRec_GetParamLists: 1.2 with a default of
    // 0.8 stores 1.5. A default below 1e-5 counts as 1, which avoids dividing by zero.
    PutF64(ElemRec_Element(array, i), sizeA ? 104 : 112, Get<double>(value, 0) / (d < 1e-5 ? 1.0 : d));
    return true;
  }
  Params params(array, i);
  for (int32_t k = 0; k < params.Count(); ++k) {
    ParamEntry& e = params[k];
    // One byte more than the name field, so a name of full length still ends in a NUL.
    char entryName[33] = {};
    std::memcpy(entryName, e.name, 32);
    // Case does not matter here, unlike in ElemRec_GetParamNumber, which wants capitals.
    if (HostCompareTextNoCase(entryName, name) != 0) continue;
    if (e.dimension == PlParamArray) return false;
    const bool numeric = e.type == 1 || e.type == 2 || e.type == 3 || e.type == 4 || e.type == 9 ||
                         e.type == 13;
    if (numeric && kind == 1) {
      PutF64(e.value, 0, Get<double>(value, 0));
      return true;
    }
    if (e.type == 12 && kind == 2) {
      // Clears the whole field so that no rest of a longer old text stays behind.
      std::memset(e.value, 0, sizeof e.value);
      CopyText(reinterpret_cast<char*>(e.value), static_cast<const char*>(value), sizeof e.value);
      return true;
    }
  }
  return false;
}

// The array counterpart of ElemRec_SetParam: the first entry with the table's name has to be an
// array, and a single value there ends the search with false.
bool ElemRec_SetParamFromProperty(ElemRecArray array, int32_t i, const CXParamArray& table) {
  Params params(array, i);
  for (int32_t k = 0; k < params.Count(); ++k) {
    ParamEntry& e = params[k];
    char entryName[33] = {};
    std::memcpy(entryName, e.name, 32);
    if (HostCompareTextNoCase(entryName, table.name.GetText()) != 0) continue;
    if (e.dimension != PlParamArray) return false;
    const bool numeric = e.type == 2 || e.type == 3 || e.type == 4 || e.type == 9 || e.type == 13 ||
                         (e.type == 1 && table.kind == 0);
    // The growth changes the array's own value handle, not the locked list, so the entry reference
    // stays valid.
    if (numeric) return NumbersFromTable(e, table);
    if (e.type == 12 && table.kind != 0) return TextsFromTable(e, table);
  }
  return false;
}
