// The element types whose links a conversion makes. Every type is linked
// but while a scope below lives: an import that releases its instances
// once it is done has no later save into the file to serve, and its one
// step that reads links, the wall connections, asks only which wall a
// GlobalId names, of the lowest type that links it.
#pragma once

#include <cstdint>

namespace exchange {

// While it lives, links are made for the element types 0 to `last` alone;
// the host elements of the other types still store their GlobalIds and
// numbers. Scopes nest: each gives back the types it found.
class LinkedTypesScope {
 public:
  explicit LinkedTypesScope(int32_t last);
  ~LinkedTypesScope();
  LinkedTypesScope(const LinkedTypesScope&) = delete;
  LinkedTypesScope& operator=(const LinkedTypesScope&) = delete;

 private:
  int32_t previous_;
};

}  // namespace exchange
