// CXAPIElement: one host element in a one-record array with its loaded
// flags, read and written by name or index as texts; and the readers of the
// host's zone and wall relation records.
#pragma once

#include <cstdint>

#include "addon/foundation/foundation.h"
#include "addon/elements/elem_record.h"
#include "geometry/geometry.h"

// Names an element by its unique id rather than its index.
struct UniqueIdOf {
  int32_t id;
};

class CXAPIElement {
 public:
  // Result codes of the text operations.
  enum : int32_t {
    kDone = 0, kNotLoaded = 1, kNotFound = 2, kWrongTypeOrIndex = 3, kOutOfRange = 4,
    kNotANumber = 5, kTextCut = 6, kNoRecord = 7,
  };

  CXAPIElement();
  CXAPIElement(int32_t type, UniqueIdOf uniqueId);
  CXAPIElement(int32_t type, int32_t index);
  ~CXAPIElement();
  CXAPIElement(const CXAPIElement&) = delete;
  CXAPIElement& operator=(const CXAPIElement&) = delete;

  ElemRecArray Record() const { return record_; }
  bool ElementLoaded() const { return elementLoaded_; }
  bool MemoLoaded() const { return memoLoaded_; }
  bool LibPartLoaded() const { return libPartLoaded_; }

  bool Load();
  bool LoadMemo();
  bool LoadLibPart();
  bool Store();
  bool Prepare();
  PLElemRecord* PrepareWall();

  bool GetGlobalId(CXString& text, int32_t* instanceNumber);
  int32_t GetField() const;
  int32_t GetLibIndex() const;
  bool GetLibPartFileName(CXString& text);
  bool IsMirrored() const;
  int16_t GetStory() const;
  bool GetLibPartText(char* buffer) const;
  int32_t GetHeadWord5() const;
  int32_t GetHeadWord6() const;
  P3Vector GetLineBegin() const;
  P3Vector GetLineEnd() const;
  P3Vector GetArcCenter() const;
  double GetArcRadius() const;
  double GetArcBeginAngle() const;
  double GetArcEndAngle() const;

  int32_t GetParamCount() const;
  ParamEntry* FindParam(const char* name) const;
  const char* GetParamName(int32_t n) const;
  int32_t GetParamAsText(const char* name, CXString& typeText, CXString& valueText) const;
  int32_t SetSizeFromText(const char* name, const char* text);
  int32_t GetParamText(int32_t index, const char* name, int32_t row, int32_t column,
                       CXString& typeText, CXString& valueText) const;
  // True when parameter n of this element and parameter n of the other,
  // each read by index under its own name as one value (no row or column),
  // both read and are sure to give the same value text: the same type and
  // the same stored value. False says nothing of their texts.
  bool SameScalarParam(int32_t n, const CXAPIElement& other) const;
  int32_t SetParamByIndex(int32_t index, const char* name, int32_t row, int32_t column,
                          const char* text);
  int32_t GetBoolParam(const char* name, int32_t row, int32_t column, bool* value) const;
  // The buffer holds 256 bytes.
  bool GetTextParam(const char* name, char* buffer) const;
  bool ExtendParams(int32_t n, double* a, double* b);
  bool DefineParam(int32_t n, const char* name, const char* description, int32_t kind,
                   const void* value, bool flag);
  bool WriteParamSection(double a, double b);
  // True when the host took the extended value-list script.
  bool SetValueListScript(const char* text);

 protected:
  ElemRecArray record_ = 0;

 private:
  // The entry of a text operation: by index when that names it, else by
  // name; a result code when there is none.
  int32_t SelectParam(int32_t index, const char* name, ParamEntry*& entry) const;
  uint8_t* Element() const;

  bool elementLoaded_ = false;
  bool memoLoaded_ = false;
  bool libPartLoaded_ = false;
};

// The host's zone relations, kind by kind: 2 columns, 3 beams (24-byte
// entries with two doubles), 4 windows, 5 doors, 6 objects, 7 lamps.
class ZoneRelationReader {
 public:
  ZoneRelationReader(ElemRecArray array, int32_t i);
  ~ZoneRelationReader();
  ZoneRelationReader(const ZoneRelationReader&) = delete;
  ZoneRelationReader& operator=(const ZoneRelationReader&) = delete;

  bool Load(int32_t kind);
  bool GetColumn(int32_t n, int32_t* count, int32_t* index);
  bool GetBeam(int32_t n, int32_t* count, int32_t* index, double* d1, double* d2);
  bool GetWindow(int32_t n, int32_t* count, int32_t* index);
  bool GetDoor(int32_t n, int32_t* count, int32_t* index);
  bool GetObject(int32_t n, int32_t* count, int32_t* index);
  bool GetLamp(int32_t n, int32_t* count, int32_t* index);
  int32_t HostQueries() const { return queries_; }

 private:
  bool Get(int32_t kind, int32_t n, int32_t* count, uint8_t* entry, int32_t entrySize);

  PlHandle record_ = 0;
  int32_t kind_ = 0;
  int32_t zone_ = 0;
  bool ok_ = false;
  int32_t queries_ = 0;
};

bool GetWallRelations(int32_t wallIndex, PlHandle* holder);
// List 1 and 3 entries are 16 bytes, the others int32; lists 1 and 2 hold
// one entry more than their count.
bool WallRelations_GetItem(const PlHandle* holder, void* entry, int32_t n, int32_t* count);
bool WallRelations_GetItem2(const PlHandle* holder, void* entry, int32_t n, int32_t* count);
bool WallRelations_GetItem3(const PlHandle* holder, void* entry, int32_t n, int32_t* count);
bool WallRelations_GetItem4(const PlHandle* holder, void* entry, int32_t n, int32_t* count);
bool WallRelations_GetItem5(const PlHandle* holder, void* entry, int32_t n, int32_t* count);
bool WallRelations_GetItem6(const PlHandle* holder, void* entry, int32_t n, int32_t* count);
bool WallRelations_GetItem7(const PlHandle* holder, void* entry, int32_t n, int32_t* count);
void FreeWallRelations(PlHandle* holder);
