// The material and fill tables of a save: tables of rows with named
// columns, created empty for every save and handed to the export context;
// and the lookup of an IfcTable of a file by its name.
#pragma once

#include <cstdint>
#include <vector>

#include "addon/foundation/foundation.h"
#include "step/file/file.h"
#include "step/typed/typed.h"

namespace exchange {

class CXRecord {
 public:
  virtual ~CXRecord() = default;
  uint8_t firstFlag = 0;
  uint8_t secondFlag = 0;
  int32_t number = 0;
  int16_t shortNumber = 0;
  CXString name;
};

class CXMaterialRec : public CXRecord {
 public:
  double values[3] = {0.5, 0.5, 0.5};
  uint8_t flag = 0;
};

class CXFillRec : public CXRecord {
 public:
  CXFillRec() { name.Assign("IfcInvalid"); }
  int32_t first = 0;
  uint8_t pattern[8] = {170, 85, 130, 65, 65, 130, 170, 85};
  int32_t second = 0;
};

template <class T>
class CXTable {
 public:
  CXTable() = default;
  virtual ~CXTable() = default;
  CXTable(const CXTable&) = delete;
  CXTable& operator=(const CXTable&) = delete;

  virtual void SetColumns(const std::vector<CXString>& names, int32_t inUse) {
    columns_ = names;
    inUse_ = inUse;
  }
  virtual T& AddRow(const T& row) {
    if (!inUse_) return defaultRow_;
    rows_.push_back(row);
    return rows_.back();
  }
  virtual T& SetRow(int32_t index, const T& row) {
    if (!inUse_ || index < 0 || index >= RowCount()) return defaultRow_;
    rows_[static_cast<size_t>(index)] = row;
    return rows_[static_cast<size_t>(index)];
  }
  virtual T& GetRow(int32_t index) {
    return inUse_ && index >= 0 && index < RowCount() ? rows_[static_cast<size_t>(index)] : defaultRow_;
  }
  // The rows' own access: rows that exist, the default row beyond them.
  virtual T& GetRowAt(int32_t index) { return GetRow(index); }
  virtual int32_t RowCount() const { return static_cast<int32_t>(rows_.size()); }
  virtual bool IsComplete() const = 0;
  virtual uint8_t GetRowFirstFlag(int32_t index) { return GetRow(index).firstFlag; }
  virtual uint8_t GetRowSecondFlag(int32_t index) { return GetRow(index).secondFlag; }
  virtual CXString GetColumnName(int32_t index) const {
    return index >= 0 && index < ColumnCount() ? columns_[static_cast<size_t>(index)] : defaultName_;
  }
  virtual int32_t ColumnCount() const { return static_cast<int32_t>(columns_.size()); }

 protected:
  bool InUse() const { return inUse_ != 0; }

 private:
  T defaultRow_;
  std::vector<CXString> columns_;
  CXString defaultName_;
  int32_t inUse_ = 0;
  std::vector<T> rows_;
};

class CXMatTable : public CXTable<CXMaterialRec> {
 public:
  bool IsComplete() const override { return InUse() && ColumnCount() == 4; }
};

class CXFillTable : public CXTable<CXFillRec> {
 public:
  bool IsComplete() const override { return InUse() && ColumnCount() == 10; }
};

// 2 when an IfcTable of the file has that name (compared with case), the
// handle then naming the first in instance-list order; 0 otherwise.
uint8_t FindIfcTableByName(ifc::IfcFile& file, const char* name, ifc::IfcTable_Hnd* table);

}  // namespace exchange
