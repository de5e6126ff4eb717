// The property sets the IFC tree of a planora project file holds on the
// nodes of host elements, read by Torvex's own tree in a stand-in host of
// the test's process.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "addon/hostapi/hostapi.h"
#include "platform/harness/harness.h"
#include "tree/tree.h"

namespace converttest {

struct NodeSet {
  int32_t type = 0, uniqueId = 0;  // of the node's first host element
  std::string name, globalId;
  std::map<std::string, std::string> values;  // Name -> type=value, of the single values that have one
};

// torvexBlock: the ids of Torvex's block in the project file. Empty when the
// project has no tree or it cannot be read.
inline std::vector<NodeSet> TreeSetsOf(const std::string& projectFile, const char* torvexBlock) {
  planora::Harness h;
  h.linkInProcess("torvex", PL_BIN_DIR "/torvex.rsc");
  h.loadProject(projectFile);
  // The module linked here answers for Torvex's block under its own ids.
  planora::IdPair torvex;
  const planora::ModuleData* block =
      planora::ParseIdPair(torvexBlock, torvex) ? h.addonData().Find(torvex) : nullptr;
  if (!block) return {};
  const uint32_t* own = h.module("torvex").idPair;
  h.addonData().Store({own[0], own[1]}, *block);
  hostapi::AttachModule();
  h.host().SetActiveModule(h.module("torvex").id);
  hostapi::InstallHostTable(&h.host().Table());
  hostapi::SetAddOnInited(true);
  std::vector<NodeSet> sets;
  {
    const std::unique_ptr<tree::CXIfcTarvosTree> t(tree::CreateIfcTree());
    bool missing = true;
    if (t && t->Load(&missing) && !missing)
      for (int32_t id = 0; id < t->NodeCount(); ++id) {
        const tree::IFCRealObjectNode* node = t->AtNode(id);
        if (!node || node->hostLinks.empty()) continue;
        for (int32_t k = 0; k < node->PropertySetCount(); ++k) {
          const CXPropertySet* set = node->PropertySetAt(k);
          if (!set) continue;
          NodeSet s{node->hostLinks.front().elementType, node->hostLinks.front().uniqueId, set->GetName().GetText(),
                    set->GetGlobalId().GetText(), {}};
          for (int32_t p = 0; p < set->PropertyCount(); ++p) {
            const auto* single = dynamic_cast<const CXPropertySingleValue*>(set->PropertyAt(p));
            if (single && single->HasValue)
              s.values[single->GetName().GetText()] =
                  std::string(single->DataType.GetText()) + "=" + single->Value.GetText();
          }
          sets.push_back(s);
        }
      }
  }
  hostapi::SetAddOnInited(false);
  hostapi::ResetHostTable();
  hostapi::DetachModule();
  return sets;
}

}  // namespace converttest
