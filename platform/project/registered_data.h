// QBElements over the element model: the element type registry (a tool
// code to its tool, whose index is the element type), the tool defaults 0
// to 8 into which an element's settings are picked up with its registered
// data, and the element objects that the element database hands out.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include "addon/hostapi/host_table.h"
#include "platform/project/elements.h"

namespace planora {

constexpr int32_t kToolDefaultsCount = 9;

// The tool-default number of an element type (wall 0 ... zone 8), -1 for
// a type without tool defaults (lamps among them).
int32_t ToolDefaultsOfType(int32_t type);
// The number of settings fields of tool defaults n.
int32_t ToolFieldCount(int32_t tool);
// The tool of a registry code ('WAL2' ... 'ROOM'); nothing for other codes.
std::optional<PlQbTool> RegistryTool(uint32_t code);

struct ToolDefaults {
  ElementBytes settings{};
  std::map<OwnerId, RegisteredData> registered;
  bool pickedUp = false;
};

// An element the database handed out: the element of (type, index), or a
// copy not yet stored (then `copy` holds it).
struct QbElementObject {
  int32_t type = 0;
  int32_t index = 0;
  std::optional<Element> copy;
};

class QbElements {
 public:
  ToolDefaults& Defaults(int32_t tool) { return defaults_[size_t(tool)]; }
  std::map<uint32_t, QbElementObject>& Objects() { return objects_; }
  uint32_t registryId = 0;
  uint32_t databaseId = 0;
  std::array<uint32_t, kToolDefaultsCount> defaultsIds{};
  int32_t changeDepth = 0;
  int32_t operations = 0;

 private:
  std::array<ToolDefaults, kToolDefaultsCount> defaults_{};
  std::map<uint32_t, QbElementObject> objects_;
};

} // namespace planora
