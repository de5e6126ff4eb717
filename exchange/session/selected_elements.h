// The elements selected in the host: the container that mirrors the host
// selection (refreshed or emptied by the selection notification) with the
// data blocks it writes to and reads from them, the callbacks that walk the
// selection, and the listing of the selected elements' GlobalIds.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "addon/elements/elements.h"
#include "addon/foundation/foundation.h"

namespace exchange {

// One selected element: its type code, a kind (0; for the tree's objects 1
// for a column part, 4 for a beam part), its host unique id and its index.
class SelectedElement {
 public:
  SelectedElement() = default;
  SelectedElement(int32_t elementType, int32_t elementKind, int32_t unique, int32_t elementIndex)
      : type(elementType), kind(elementKind), uniqueId(unique), index(elementIndex) {}
  virtual ~SelectedElement() = default;
  SelectedElement(const SelectedElement&) = default;
  SelectedElement& operator=(const SelectedElement&) = default;

  int32_t type = 0;
  int32_t kind = 0;
  int32_t uniqueId = 0;
  int32_t index = 0;
};

using SelectedElements = std::vector<SelectedElement>;

class CXDataContainerBase {
 public:
  virtual ~CXDataContainerBase() = default;
  virtual void RefreshSelection() = 0;
  virtual void ClearSelection() = 0;
  virtual void SetCurrentStream(int32_t type, int32_t index, const CDataStream& stream) = 0;
  virtual bool DiffersFromCurrent(int32_t type, int32_t index, const CDataStream& stream) const = 0;
  virtual bool WriteToSelected(int32_t type, int32_t ignored, const CDataStream& stream) = 0;
  virtual bool WriteToSelectedAt(int32_t type, int32_t ignored, int32_t position, const CDataStream& stream) = 0;
  virtual bool ReadFromSelected(int32_t type, int32_t ignored, CDataStream* out) = 0;
  virtual bool ReadFromSelectedAt(int32_t type, int32_t ignored, int32_t position, CDataStream* out) = 0;
  virtual int32_t CountSelected(int32_t type) const = 0;
  virtual bool WriteRecordToElement(int32_t type, int32_t index, int32_t elementIndex) = 0;
  virtual bool SetRecord(int32_t type, int32_t index, const CDataStream& stream) = 0;
};

// Data block 1, version 11, of an element's user data.
bool WriteElementBlock(int32_t type, int32_t index, const CDataStream& stream);
bool ReadElementBlock(int32_t type, int32_t index, CDataStream& out);

class CXDataContainer : public CXDataContainerBase {
 public:
  CXDataContainer() = default;
  CXDataContainer(const CXDataContainer&) = delete;
  CXDataContainer& operator=(const CXDataContainer&) = delete;

  // Empties the selection and walks the host's; when no record can be had
  // the selection stays as it was.
  void RefreshSelection() override;
  void ClearSelection() override { selection_.clear(); }
  void SetCurrentStream(int32_t type, int32_t index, const CDataStream& stream) override;
  // False only for the current key with a stream of the current length.
  bool DiffersFromCurrent(int32_t type, int32_t index, const CDataStream& stream) const override;
  // The block to every selected element of the type; true when there was one.
  bool WriteToSelected(int32_t type, int32_t ignored, const CDataStream& stream) override;
  // False for a position outside the selection or an element of another type.
  bool WriteToSelectedAt(int32_t type, int32_t ignored, int32_t position, const CDataStream& stream) override;
  bool ReadFromSelected(int32_t type, int32_t ignored, CDataStream* out) override;
  bool ReadFromSelectedAt(int32_t type, int32_t ignored, int32_t position, CDataStream* out) override;
  // Type 0 counts every selected element.
  int32_t CountSelected(int32_t type) const override;
  bool WriteRecordToElement(int32_t type, int32_t index, int32_t elementIndex) override;
  // Keeps one record per (type, index), the last stream given; false always.
  bool SetRecord(int32_t type, int32_t index, const CDataStream& stream) override;

  const SelectedElements& Selection() const { return selection_; }

 private:
  struct StreamRecord {
    int32_t type = 0;
    int32_t index = 0;
    std::unique_ptr<CDataStream> stream;
  };
  SelectedElements selection_;
  std::vector<StreamRecord> records_;
  int32_t currentType_ = 0;
  int32_t currentIndex_ = 0;
  CDataStream current_;
};

// The container of the process: GetDataContainer makes a new empty one
// (deleting the old), as the add-on's resets do; FreeDataContainer deletes it.
CXDataContainer* GetDataContainer();
CXDataContainer* ExistingDataContainer();
void FreeDataContainer();

// The selection callbacks, called as (records, i, context) by the walk of
// the selection; the context is a SelectedElements list (none for the
// report). Each answers whether the walk goes on.
bool CollectSelectedElement(ElemRecArray records, int32_t i, void* context);
bool ReportSelectedElement(ElemRecArray records, int32_t i, void* context);
bool CollectSelectedForTree(ElemRecArray records, int32_t i, void* context);

// The report line of one element: "Sel: ", its kind, its ids, and its
// instance number and GlobalId when it carries them; false, nothing
// written, for a type without a kind name or an element that cannot be
// read, and false after writing the line of plus signs for an element
// without them.
bool ReportElementGuid(ElemRecArray records, int32_t i);
// The menu's listing: a line per selected element; false when no record
// array can be had.
bool ReportSelectedGuids();
// The menu's "Associate covering": the covering association's answer; while
// it is not built the report says so and the answer is false.
bool AssociateCoveringMenu();

}  // namespace exchange
