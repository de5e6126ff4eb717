// The host elements of each type by story, for the storeys' element loops
// of one save: each type's elements are loaded once, the first time a
// storey asks for that type, instead of once for every storey.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace exchange {

class StoryElementIndex {
 public:
  // The indices (ascending) of the elements of the type on the story that
  // could be loaded; false when the host cannot count the type's elements.
  // The list lives as long as the index.
  bool Of(int32_t type, int16_t story, const std::vector<int32_t>** elements);
  // Every type is read again on its next request.
  void Clear() { types_.clear(); }

 private:
  struct TypeElements {
    bool counted = false;
    std::map<int16_t, std::vector<int32_t>> byStory;
  };
  std::map<int32_t, TypeElements> types_;
  const std::vector<int32_t> none_{};
};

}  // namespace exchange
