// Building the project of a test's host:
//   h.project().addStory(1, 3.0, "First").addLibPart(part).addElement(wall);
//   int32_t wall = h.project().last();   // the index the element got
//   h.project().element(1, wall).bytes;  h.project().select({{1, wall}});
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/host/host.h"
#include "platform/project/grid_markers.h"

namespace planora {

class ProjectBuilder {
 public:
  explicit ProjectBuilder(Host& host) : host_(host) {}

  Project& model() { return host_.GetProject(); }
  // The index (or number) the last add gave.
  int32_t last() const { return last_; }

  // Story `number` at that level: an existing one changes, a new one must
  // follow the last story or precede the first.
  ProjectBuilder& addStory(int16_t number, double level, const std::string& name);
  ProjectBuilder& addAttribute(int32_t type, const std::string& name);
  ProjectBuilder& addPen(const std::string& name, double red, double green, double blue);
  ProjectBuilder& addLibPart(LibPart part);
  // An element as the host would create it (story, layer and part checked);
  // throws std::invalid_argument with the host's code when it is refused.
  ProjectBuilder& addElement(const ElementBytes& bytes, StoredMemo memo = {});
  ProjectBuilder& addPolygon(int32_t id, HostPolygon polygon);
  // A grid axis: its line or arc and its marker (the marker's index last).
  ProjectBuilder& addGridAxis(const GridAxis& axis);
  ProjectBuilder& select(std::initializer_list<std::pair<int32_t, int32_t>> typeIndex,
                         bool allStories = false);

  Element& element(int32_t type, int32_t index);

 private:
  Host& host_;
  int32_t last_ = 0;
};

// A library part of that type and file name.
LibPart MakeLibPart(int32_t type, const std::string& fileName, const std::string& ownGuid = {},
                    const std::string& parentGuid = {});
// A host element of that type with the defaults of a new project.
ElementBytes DefaultElement(int32_t type);
// A parameter entry of a single value (type 12 takes the text).
PlParamEntry MakeParam(const std::string& name, int32_t type, double value,
                       const std::string& text = {});
// A parameter entry of an array: rows x columns doubles, or texts.
PlParamEntry MakeArrayParam(const std::string& name, int32_t type, int32_t rows, int32_t columns);
void AddParam(StoredParams& params, const PlParamEntry& entry, std::vector<uint8_t> values = {});

} // namespace planora
