/*
 * Gives nodes that keep no property sets neutral answers, and builds AddPropertySet and
 * FindPropertySet on the virtual PropertySetCount, PropertySetAt and AppendPropertySet, so a node
 * class that overrides those three needs no code of its own for either.
 */
#include "properties/attributes/attributed_node.h"

#include "properties/model/property_set.h"
#include "properties/model/property_set_definitions.h"

CXAttributedNode::~CXAttributedNode() = default;

bool CXAttributedNode::IsRealObjectNode() const { return false; }
void CXAttributedNode::SetName(const char*, bool) {}
void CXAttributedNode::SetLongName(const char*) {}
void CXAttributedNode::UpdateViewerRows() {}
int32_t CXAttributedNode::PropertySetCount() const { return 0; }
CXPropertySet* CXAttributedNode::PropertySetAt(int32_t) const { return nullptr; }
bool CXAttributedNode::AppendPropertySet(CXPropertySet*) { return false; }

CXPropertySet* CXAttributedNode::AddPropertySet(CXPropertySetFactory& factory, const CXString& name) {
  CXPropertySet* set = factory.CreatePropertySet(name, nullptr);
  if (!set) return nullptr;
  // Until AppendPropertySet accepts the set it belongs to this method, so a refusal, which is the
  // base class's answer, must delete it here.
  if (!AppendPropertySet(set)) {
    delete set;
    return nullptr;
  }
  return set;
}

CXPropertySet* CXAttributedNode::FindPropertySet(const CXString& name) const {
  for (int32_t i = 0; i < PropertySetCount(); ++i) {
    CXPropertySet* set = PropertySetAt(i);
    if (set && set->GetName().Equals(name)) return set;
  }
  return nullptr;
}

CXNodeViewer::~CXNodeViewer() = default;
