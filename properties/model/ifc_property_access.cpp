/*
 * Turns IFC instance data into plain vectors, texts, comparisons and counts for the property code.
 */
#include "properties/model/ifc_property_access.h"

#include "properties/model/property_value_text.h"

namespace properties {

std::vector<ifc::IfcValue> ValuesOf(const ifc::IfcList<ifc::IfcValue>& list) {
  std::vector<ifc::IfcValue> values;
  for (const ifc::IfcAggrNode* n = list.First(); n; n = list.Next(n)) {
    ifc::IfcSelectBox* box = ifc::ShareSelect(ifc::IfcList<ifc::IfcValue>::ValueOf(n), ifc::IfcValue::Type());
    ifc::IfcValue value;
    // A box that the value does not adopt must be released here, or its share would leak. The
    // value is appended in either case, so positions in the result match those in the list.
    if (box && !value.Adopt(box)) ifc::ReleaseSharedSelect(box, ifc::IfcValue::Type());
    values.push_back(value);
  }
  return values;
}

CXString TextOf(const ifc::IfcString& value) { return CXString(value.IsSet() ? value.Text() : ""); }

bool SameValue(const ifc::IfcValue& a, const ifc::IfcValue& b) {
  // With one side unset the values differ; with both unset they are equal, and no text is
  // converted.
  if (!a.IsSet() || !b.IsSet()) return a.IsSet() == b.IsSet();
  CXValuePair first{CXString(""), CXString("")};
  CXValuePair second{CXString(""), CXString("")};
  IfcValueToText(a, first);
  IfcValueToText(b, second);
  return first.value.Equals(second.value) && first.dataType.Equals(second.dataType);
}

int32_t LiveReferrers(const ifc::IfcInstance& instance, int32_t key) {
  int32_t n = 0;
  for (const ifc::IfcBackReference node : instance.BackReferences()) {
    if (node.key == key && ifc::IsLiveReferrer(node)) ++n;
  }
  return n;
}

}  // namespace properties
