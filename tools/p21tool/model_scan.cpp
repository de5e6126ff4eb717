/*
 * Reads a file once and judges its records one by one. For each record of a known entity type,
 * Read pairs the values with the schema's fields by position and files findings for wrong counts,
 * unset values and aggregates. Records that pass the count test are then mined for roots,
 * containments and deleted owner histories. Those are left unconnected here, since an owner
 * history may follow the records that refer to it; MarkedDeleted therefore gives a full answer
 * once Read has returned true.
 */
#include "tools/p21tool/model_scan.h"

#include <string_view>

#include "step/engine/engine.h"
#include "step/model/model.h"
#include "tools/p21tool/explicit_attributes.h"

namespace p21tool {

namespace {

using ifc::StepParam;
using ifc::StepParamKind;

// Inherited attributes keep their positions in every subtype.
struct Positions {
  int32_t globalId = AttributePosition(ifc::kIfcRoot, "GlobalId");
  int32_t ownerHistory = AttributePosition(ifc::kIfcRoot, "OwnerHistory");
  int32_t changeAction = AttributePosition(ifc::kIfcOwnerHistory, "ChangeAction");
  int32_t relatedElements = AttributePosition(ifc::kIfcRelContainedInSpatialStructure, "RelatedElements");
};

// Built on the first call and shared, so the search by name is not repeated for each file or
// record.
const Positions& AttributePositions() {
  static const Positions positions;
  return positions;
}

// Counts the outer members alone: ((1,2),(3)) has 2.
uint32_t MemberCount(const StepParam* list) {
  uint32_t n = 0;
  for (const StepParam* p = list->First(); p; p = p->Next()) ++n;
  return n;
}

// "$" anywhere inside the aggregate, also in nested ones.
bool HoldsUnsetMember(const StepParam* list) {
  // Goes down into nested lists, bare or inside a typed value, so ((1,2),(3,$)) is found through
  // its second member. An empty list holds nothing unset.
  for (const StepParam* p = list->First(); p; p = p->Next()) {
    if (p->Kind() == StepParamKind::Unset) return true;
    if (p->Kind() == StepParamKind::List && HoldsUnsetMember(p)) return true;
    if (p->Kind() == StepParamKind::Typed && p->Inner() && p->Inner()->Kind() == StepParamKind::List &&
        HoldsUnsetMember(p->Inner()))
      return true;
  }
  return false;
}

// A typed value such as IFCCOMPOUNDPLANEANGLEMEASURE((...)) may hold an
// aggregate too.
const StepParam* AggregateOf(const StepParam* value) {
  if (value->Kind() == StepParamKind::List) return value;
  if (value->Kind() == StepParamKind::Typed && value->Inner() && value->Inner()->Kind() == StepParamKind::List)
    return value->Inner();
  // Null tells Read that the value is no aggregate and needs no further judging.
  return nullptr;
}

// The bound an aggregate of n members breaks, or empty.
std::string BrokenBound(const ifc::IfcAggrBounds& b, uint32_t n) {
  // The order of tests matters: the flag that waives the count wins over all else, and an exact
  // size is compared with the lower bound alone. Otherwise, with bounds 2 and 3, one member gives
  // "at least 2" and four give "at most 3"; an open upper bound sets no limit.
  if (b.flags & ifc::IfcAggrBounds::kNoCountCheck) return {};
  if (b.flags & ifc::IfcAggrBounds::kExact) return n == b.lower ? std::string() : "exactly " + std::to_string(b.lower);
  if (n < b.lower) return "at least " + std::to_string(b.lower);
  if (b.upper != ifc::IfcAggrBounds::kOpen && n > b.upper) return "at most " + std::to_string(b.upper);
  return {};
}

std::string Head(uint32_t number, int32_t entity) {
  return "#" + std::to_string(number) + " " + ifc::EntityDescriptors[entity].name;
}

// Positions count from 0 in the code and from 1 in the text, so position 0 reads "(value 1)".
std::string Attribute(const ifc::IfcBlockField& field, size_t position) {
  return std::string(field.name) + " (value " + std::to_string(position + 1) + ")";
}

}  // namespace

const char* ModelScan::EntityName(uint32_t number) const {
  const auto at = entityOf_.find(number);
  return at == entityOf_.end() ? "?" : ifc::EntityDescriptors[at->second].name;
}

// Adds to the members without clearing them, so each file needs a ModelScan of its own. After a
// failure part way, what was gathered until then remains.
bool ModelScan::Read(const std::string& path, std::string& why) {
  ifc::IfcParser parser;
  if (!parser.OpenFile(path.c_str())) {
    parser.CloseFile();
    why = path + " is not a Part 21 file that can be read";
    return false;
  }
  const Positions& at = AttributePositions();
  std::vector<const StepParam*> values;
  while (const ifc::StepRecord* record = parser.NextRecord()) {
    // Records of the external mapping and user-defined ones have no single
    // entity type to judge them by.
    const ifc::StepPartial* partial = record->First();
    if (record->Complex() || !partial || partial->UserDefined()) continue;
    const uint32_t number = record->Number();
    const ifc::IfcEntityDescriptor* descriptor = ifc::EntityByName(partial->Keyword(), number);
    if (!descriptor) continue;
    const int32_t entity = descriptor->index;
    // Noted before the values are counted, so that findings can still name an instance whose
    // values are not judged.
    entityOf_[number] = entity;
    values.clear();
    for (const StepParam* p = partial->First(); p; p = p->Next()) values.push_back(p);
    const std::vector<const ifc::IfcBlockField*>& fields = ExplicitAttributes(entity);
    // Equal counts are what makes the pairing by index below valid, and they keep the fixed
    // positions read further down within the values. A record that fails here gives no root,
    // containment or deletion mark.
    if (values.size() != fields.size()) {
      findings_.push_back({FindingCode::kValueCount, number,
                           Head(number, entity) + ": " + std::to_string(values.size()) + " values where the schema "
                               "declares " + std::to_string(fields.size()) + "; its values were not judged"});
      continue;
    }
    for (size_t i = 0; i < values.size(); ++i) {
      const ifc::IfcBlockField* field = fields[i];
      // A gap in the attribute numbers leaves no field to judge the value by.
      if (!field) continue;
      const StepParam* value = values[i];
      if (value->Kind() == StepParamKind::Unset) {
        // An attribute may be left unset where the record's type is, or descends from, the type
        // that derives it; a negative derivedIn names no such type.
        const bool derived = field->derivedIn >= 0 && IsKindOf(entity, field->derivedIn);
        if (!field->optional && !derived)
          findings_.push_back({FindingCode::kMandatoryUnset, number,
                               Head(number, entity) + ": " + Attribute(*field, i) +
                                   " is unset; the schema requires it"});
        continue;
      }
      const StepParam* aggregate = AggregateOf(value);
      if (!aggregate) continue;
      if (HoldsUnsetMember(aggregate))
        findings_.push_back({FindingCode::kUnsetMember, number,
                             Head(number, entity) + ": " + Attribute(*field, i) + " holds an unset member ($)"});
      // A list inside a typed value is searched for unset members above but not measured against
      // the field's bounds.
      if (field->kind == ifc::kFieldAggregate && field->bounds && aggregate == value) {
        const uint32_t n = MemberCount(aggregate);
        const std::string bound = BrokenBound(*field->bounds, n);
        if (!bound.empty())
          findings_.push_back({FindingCode::kAggregateSize, number,
                               Head(number, entity) + ": " + Attribute(*field, i) + " holds " + std::to_string(n) +
                                   " members; the schema asks " + bound});
      }
    }
    if (IsKindOf(entity, ifc::kIfcRoot)) {
      RootRecord root;
      root.number = number;
      root.entity = entity;
      const StepParam* id = values[static_cast<size_t>(at.globalId)];
      // Anything but a string leaves globalIdSet false, which keeps the root out of the search for
      // duplicates and lists it as "$".
      if (id->Kind() == StepParamKind::String) {
        root.globalIdSet = true;
        root.globalId = std::string(id->Text());
      }
      const StepParam* owner = values[static_cast<size_t>(at.ownerHistory)];
      if (owner->Kind() == StepParamKind::Reference) root.ownerHistory = owner->Reference();
      if (entity == ifc::kIfcRelContainedInSpatialStructure) {
        // Takes over the owner history just read for the root, so a relation marked deleted can be
        // left out of the containment count. Members that are not references are skipped.
        ContainmentRecord containment{number, root.ownerHistory, {}};
        const StepParam* related = values[static_cast<size_t>(at.relatedElements)];
        if (related->Kind() == StepParamKind::List)
          for (const StepParam* p = related->First(); p; p = p->Next())
            if (p->Kind() == StepParamKind::Reference) containment.elements.push_back(p->Reference());
        containments_.push_back(std::move(containment));
      }
      roots_.push_back(std::move(root));
    } else if (entity == ifc::kIfcOwnerHistory) {
      const StepParam* action = values[static_cast<size_t>(at.changeAction)];
      if (action->Kind() == StepParamKind::Enumeration && action->Text() == "DELETED") deletedHistories_.insert(number);
    }
  }
  // NextRecord also returns null when the parser gives up, so the end of the loop alone does not
  // prove that the whole section was read.
  const bool complete = !parser.GaveUp();
  parser.CloseFile();
  if (!complete) why = "the DATA section of " + path + " could not be read to its end";
  return complete;
}

}  // namespace p21tool
