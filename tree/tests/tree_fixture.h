// What the tree tests share: the stand-in host with Torvex's resources and
// its stories and elements, a viewer that records what the tree tells it, and a look at a tree as an
// outline of its nodes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "exchange/session/tests/exchange_fixture.h"
#include "tree/tree.h"

namespace tree::test {

class TreeTest : public exchange::test::ExchangeTest {
 protected:
  // The stories of the host's project: (uid, name) in order.
  void SetStories(const std::vector<std::pair<int16_t, std::string>>& stories) {
    std::vector<planora::Story> list;
    for (const auto& [uid, name] : stories) {
      const auto number = int16_t(list.size());
      list.push_back({number, uid, 3.0 * number, 3.0, name});
    }
    ASSERT_TRUE(h.host().GetStories().Replace(list, 0));
  }
  // A host element of the type on the story, with its name field; its index.
  int32_t AddElement(int32_t type, int16_t story, const char* name, const char* zoneName = nullptr) {
    planora::ElementBytes bytes = planora::DefaultElement(type);
    std::memcpy(bytes.data() + 28, &story, 2);
    const HostTextField field = ElementNameField(type);
    if (field.offset >= 0 && name) std::memcpy(bytes.data() + field.offset, name, std::strlen(name) + 1);
    if (zoneName) std::memcpy(bytes.data() + ZoneNameField().offset, zoneName, std::strlen(zoneName) + 1);
    h.project().addElement(bytes);
    return h.project().last();
  }
  int32_t UniqueIdOf(int32_t type, int32_t index) { return h.project().element(type, index).UniqueId(); }
  std::string StoryName(int16_t uid) {
    for (const planora::Story& s : h.host().GetStories().All())
      if (s.uid == uid) return s.name;
    return "<none>";
  }
};

// Records every call the tree makes on its viewers.
class RecordingViewer : public CXIfcTreeViewer {
 public:
  void NodeAdded(IFCTreeNode& node) override { added.push_back(node.ownIndex); }
  void RemoveRow(int32_t item) override { removed.push_back(item); }
  void UpdateNode(int32_t item, const CXString& name) override { updated.emplace_back(item, name.GetText()); }
  std::vector<int32_t> added;
  std::vector<int32_t> removed;
  std::vector<std::pair<int32_t, std::string>> updated;
};

// Every node as "id:class:parent:name", in id order, "-" for an empty slot.
inline std::vector<std::string> Outline(const CXIfcTree& tree) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < tree.NodeCount(); ++i) {
    const IFCTreeNode* n = tree.GetTreeNode(i);
    if (!n) {
      out.push_back("-");
      continue;
    }
    out.push_back(std::to_string(i) + ":" + std::to_string(n->ClassId()) + ":" + std::to_string(n->parent) + ":" +
                  n->name.GetText());
  }
  return out;
}

}  // namespace tree::test
