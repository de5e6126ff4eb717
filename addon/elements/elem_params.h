// Library-part parameters of element records: the ParamEntry list in the
// memo's parameter handle, read and written by name or index as numbers,
// texts, arrays and tables, the sizes "A" and "B" that live in the host
// element, and the parameter list of a part being created.
#pragma once

#include <cstdint>
#include <string>

#include "addon/foundation/foundation.h"
#include "addon/elements/elem_record.h"

// A two-dimensional parameter value: numbers or texts (kind non-zero),
// indexed by column + row x columns.
class CXParamArray {
 public:
  void Reset(const char* name, uint8_t kind, int32_t rows, int32_t columns);

  CXString name;
  uint8_t kind = 0;
  int32_t rows = 0;
  int32_t columns = 0;
  CXPagedArray<double> numbers;
  CXPagedArray<CXString> texts;
};

// The record's parameter handle (memo slot 16).
PlHandle* ElemRec_ParamHolder(ElemRecArray array, int32_t i);
// Entries a handle holds, no more than `claimed` when that is not negative.
int32_t ParamEntryCount(PlHandle params, int32_t claimed = -1);
// The text of a single text value (at most 255 characters).
std::string TextOfValue(const ParamEntry& entry);

int32_t ElemRec_NewParams(ElemRecArray array, int32_t i, int32_t n);
int32_t ElemRec_DefineParam(ElemRecArray array, int32_t i, int32_t n, const char* name,
                            int32_t type, const char* description, const char* text, double value,
                            bool flag0, bool flag1);
bool ElemRec_LoadLibParams(ElemRecArray array, int32_t i, int32_t libIndex);
bool ElemRec_EnsureMemo(ElemRecArray array, int32_t i);

bool ElemRec_GetParamNumber(ElemRecArray array, int32_t i, const char* name, int32_t index,
                            double* value);
bool ElemRec_GetParamText(ElemRecArray array, int32_t i, const char* name, int32_t index,
                          char* buffer, int32_t size);
// name receives 32 bytes; a text value 256.
bool ElemRec_GetParam(ElemRecArray array, int32_t i, int32_t n, char* name, int32_t* kind,
                      void* value, int32_t* type);
bool ElemRec_GetParamArrayValue(ElemRecArray array, int32_t i, int32_t n, int32_t k,
                                int32_t* count, char* name, int32_t* kind, void* value,
                                int32_t* type);
bool ElemRec_GetParamTable(ElemRecArray array, int32_t i, int32_t n, CXParamArray* table);
bool ElemRec_GetSizes(ElemRecArray array, int32_t i, double* a, double* b, double* height);
// fileName receives up to 64 bytes.
bool ElemRec_GetInsertionData(ElemRecArray array, int32_t i, char* fileName, double* a,
                              double* b);
bool ElemRec_GetParamLists(ElemRecArray array, int32_t i, CXPagedArray<CXString>* names,
                           CXPagedArray<int>* types, CXPagedArray<CXString>* values);

// kind 1: value points to a double; kind 2: to a text.
bool ElemRec_SetParam(ElemRecArray array, int32_t i, const char* name, int32_t kind,
                      const void* value);
bool ElemRec_SetParamFromProperty(ElemRecArray array, int32_t i, const CXParamArray& table);
