// The selected-element container and the list of the GlobalIds of the
// selected elements.
#pragma once

#include <cstdint>

namespace exchange {

// The container: its element list is emptied, or rebuilt from the host's
// current selection.
class CXDataContainer {
 public:
  void Clear() { selected_ = 0; }
  void Refresh();
  int32_t Selected() const { return selected_; }

 private:
  int32_t selected_ = 0;
};
// The container, made on first use; FreeDataContainer deletes it.
CXDataContainer* GetDataContainer();
CXDataContainer* ExistingDataContainer();
void FreeDataContainer();

// Until the links are built the report says that the list is not available.
void ReportSelectedGuids();

}  // namespace exchange
