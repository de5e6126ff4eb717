#pragma once
// Helpers shared by the entity model's tests.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "step/engine/engine.h"
#include "step/model/schema_dictionary.h"

namespace ifc::test {

// Entity index of an upper-case entity name, or -1.
inline int IndexOf(std::string_view upperName) {
  for (int e = 0; e < kUserDefinedEntity; ++e) {
    if (upperName == EntityDescriptors[e].name) return e;
  }
  return -1;
}

inline int ListLength(IfcEntityDescriptor* const* list) {
  int n = 0;
  if (list != nullptr) {
    while (list[n] != nullptr) ++n;
  }
  return n;
}

// Entity types root first, the entity itself last.
inline int ChainOf(int entity, int (&chain)[16]) {
  int reversed[16];
  int n = 0;
  for (const IfcEntityDescriptor* d = &EntityDescriptors[entity]; d != nullptr;
       d = d->supertypes != nullptr ? d->supertypes[0] : nullptr) {
    reversed[n++] = d->index;
  }
  for (int i = 0; i < n; ++i) chain[i] = reversed[n - 1 - i];
  return n;
}

// Takes the toolkit's messages for its own life, silently.
class MessageCapture {
 public:
  MessageCapture() : log_(IfcSetMessageLog(&mine_)), hook_(IfcSetMessageHook(nullptr)) {}
  ~MessageCapture() {
    IfcSetMessageLog(log_);
    IfcSetMessageHook(hook_);
  }
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  // "20046: Instance #5, attribute 1: ..." for each message, in order.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (size_t i = 0; i < mine_.LineCount(); ++i) {
      std::string_view line = mine_.Line(i);
      lines.emplace_back(line.substr(line.find_first_of("0123456789")));
    }
    return lines;
  }
  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (const std::string& line : Lines()) codes.push_back(std::stoi(line));
    return codes;
  }
  void Clear() { mine_.Reset(); }

 private:
  IfcMessageLog mine_;
  IfcMessageLog* log_;
  IfcMessageHook hook_;
};

}  // namespace ifc::test
