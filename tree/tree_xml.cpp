// The property sets the project's property data keeps for host elements,
// handed over to the elements' nodes and taken out of the stored text.
// Within one full synchronisation the text is read and indexed once, and
// written back once at its end.
#include "tree/ifc_tree.h"

namespace tree {

namespace {

int64_t ElementKey(int32_t type, int32_t uniqueId) { return (int64_t(type) << 32) | uint32_t(uniqueId); }

// A stored value as a node's property holds it: the stored text names a
// boolean True or False, the node's value is 1 or 0.
CXString NodeValue(const CXPropertySingleValue& single, const CXString& stored) {
  if (!single.DataType.EqualsTextNoCase("IfcBoolean")) return stored;
  if (stored.EqualsTextNoCase("True")) return CXString("1");
  if (stored.EqualsTextNoCase("False")) return CXString("0");
  return stored;
}

// The stored values into the set's properties of those names; a stored
// ThermalRating is the set's ThermalTransmittanceCoefficient.
void FillValues(CXPropertySet& set, const std::vector<CXString>& names, const std::vector<CXString>& values) {
  for (size_t k = 0; k < names.size() && k < values.size(); ++k) {
    const CXString name = names[k].EqualsTextNoCase("ThermalRating") ? CXString("ThermalTransmittanceCoefficient")
                                                                     : names[k];
    auto* single = dynamic_cast<CXPropertySingleValue*>(set.FindProperty(name));
    if (!single) continue;
    single->Value = NodeValue(*single, values[k]);
    single->HasValue = true;
  }
}

// The node's own set of that name, compared without case.
CXPropertySet* OwnSetNamed(const IFCRealObjectNode& node, const CXString& name) {
  for (CXPropertySet* set : node.propertySets)
    if (set && set->GetName().EqualsNoCase(name)) return set;
  return nullptr;
}

}  // namespace

bool CXIfcTree::BeginXmlTakeover() {
  if (xml_) return true;
  auto takeover = std::make_unique<XmlTakeover>();
  if (!takeover->data.LoadAndIndex()) return false;
  for (int32_t n = 0; n < int32_t(takeover->data.sets.size()); ++n) {
    const CXPsetXmlSetEntry& e = takeover->data.sets[size_t(n)];
    takeover->byElement[ElementKey(e.type, e.uniqueId)].push_back(n);
  }
  takeover->isTaken.assign(takeover->data.sets.size(), false);
  xml_ = std::move(takeover);
  return true;
}

void CXIfcTree::EndXmlTakeover() {
  if (!xml_) return;
  const std::unique_ptr<XmlTakeover> takeover = std::move(xml_);
  if (takeover->taken.empty()) return;
  CXMDFile memory;
  CXMDFileTempXML out(&memory);
  if (!out.OpenXmlFromProjectData(true)) return;
  memory.Close();
  if (WritePsetXmlHeader(out) &&
      WritePsetXmlBody(out, takeover->taken, takeover->data.sets, takeover->data.groups, takeover->data.Reader()) &&
      WritePsetXmlFooter(out))
    (void)out.StoreXmlProjectData();
}

bool CXIfcTree::TakeStoredSets(IFCRealObjectNode& node, int32_t type, int32_t uniqueId) {
  const auto found = xml_->byElement.find(ElementKey(type, uniqueId));
  if (found == xml_->byElement.end()) return false;
  bool any = false;
  for (const int32_t n : found->second) {
    if (xml_->isTaken[size_t(n)]) continue;
    const CXPsetXmlSetEntry& e = xml_->data.sets[size_t(n)];
    CXString setName, globalId;
    std::vector<CXString> names, types, values;
    if (!ReadPsetXmlProperty(xml_->data.Reader(), e.start, e.end, &setName, &names, &types, &values, &globalId))
      continue;
    // A set the node already has takes the stored values itself.
    if (CXPropertySet* own = OwnSetNamed(node, setName)) {
      FillValues(*own, names, values);
    } else {
      CXPropertySetFactory& factory = propertySetFactory ? *propertySetFactory : *GetPropertySetFactory();
      CXPropertySet* made = factory.CreatePropertySet(setName, nullptr);
      // A name without a definition stays in the text for a later reader.
      if (made && !made->FromDefinition) {
        delete made;
        made = nullptr;
      }
      if (!made) continue;
      made->SetGlobalId(globalId.GetText());
      FillValues(*made, names, values);
      if (!node.AddPropertySetIfNew(made)) {
        delete made;
        continue;
      }
    }
    xml_->taken.push_back(n);
    xml_->isTaken[size_t(n)] = true;
    any = true;
  }
  return any;
}

bool CXIfcTree::WriteXml(IFCRealObjectNode* node, int32_t type, int32_t uniqueId) {
  const bool session = xml_ != nullptr;
  if (!BeginXmlTakeover()) return false;
  if (node) (void)TakeStoredSets(*node, type, uniqueId);
  if (!session) EndXmlTakeover();
  return true;
}

}  // namespace tree
