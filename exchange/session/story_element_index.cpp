/*
 * Answers which elements of a type stand on a story from a map filled at the first request for
 * that type. A failed count or record array is remembered too, so the type keeps answering false
 * until Clear.
 */
#include "exchange/session/story_element_index.h"

#include "addon/elements/elements.h"

namespace exchange {

bool StoryElementIndex::Of(int32_t type, int16_t story, const std::vector<int32_t>** elements) {
  *elements = &none_;
  auto at = types_.find(type);
  if (at == types_.end()) {
    TypeElements& made = types_[type];
    int32_t count = 0;
    made.counted = ElemGetCount(type, &count);
    if (made.counted && count > 0) {
      ElemRecArray records = ElemRec_NewArray(1);
      if (!records) {
        made.counted = false;
      } else {
        ElemRec_SetType(records, 0, type);
        // Host indices start at 1; walking upwards keeps each story's list ascending.
        for (int32_t index = 1; index <= count; ++index) {
          ElemRec_SetIndex(records, 0, index);
          if (ElemRec_Load(records, 0)) made.byStory[ElemRec_GetStory(records, 0)].push_back(index);
        }
        ElemRec_FreeArray(&records);
      }
    }
    at = types_.find(type);
  }
  if (!at->second.counted) return false;
  const auto list = at->second.byStory.find(story);
  if (list != at->second.byStory.end()) *elements = &list->second;
  return true;
}

}  // namespace exchange
