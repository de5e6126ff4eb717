// The export side of the property handler.
//
// A node's set goes into the IfcPropertySet of the same Name that its object
// already has (directly, else through its type); without one a new set is
// made, or, in a new file, the set this save made for another object from
// the same tree set is shared. Only values that differ from the file's are
// written, and what other objects or sets use too is copied before it
// changes: a shared set gets a private copy for this object, a shared
// property a new instance in this object's set. Which lists name a property
// is taken in once a save and then only for what the save has made since.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "properties/attributes/attribute_vocabulary.h"
#include "properties/model/ifc_property_access.h"
#include "properties/model/property_handler.h"
#include "properties/model/property_value_text.h"

using namespace properties;
using ifc::IfcInstance;

namespace {

using PropertyList = ifc::IfcSet<ifc::IfcProperty_Hnd>;

bool IsPropertyList(IfcInstance* instance) {
  return IsA<ifc::IfcPropertySet_Hnd>(instance) || IsA<ifc::IfcComplexProperty_Hnd>(instance);
}

PropertyList ListOf(IfcInstance* container) {
  if (IsA<ifc::IfcComplexProperty_Hnd>(container)) return ifc::IfcComplexProperty_Hnd(container).GetHasProperties();
  return ifc::IfcPropertySet_Hnd(container).GetHasProperties();
}

int32_t TimesListed(IfcInstance* container, IfcInstance* property) {
  if (!IsPropertyList(container)) return 0;
  int32_t n = 0;
  for (IfcInstance* member : Members(ListOf(container))) n += member == property ? 1 : 0;
  return n;
}

// How many lists of live property sets and complex properties name a
// property, each as often as it names it: what a walk over the whole file
// would count, without a walk per question. The file's instances are kept
// in the order they were made, so each question takes in only what was
// made since the last. A property that was in the file when the lists were
// first taken in goes into a list only with a list made after (a private
// copy of a set); so its lists are those it was in then, or that were made
// since, counted as they are now. A property made in this save may have
// been put into any list since: every list is asked.
class PropertyUses {
 public:
  int32_t Of(IfcInstance* property, ifc::IfcInstanceFactory& factory) {
    TakeInNew(factory);
    int32_t uses = 0;
    if (made_.count(property)) {
      for (IfcInstance* container : lists_) uses += TimesListed(container, property);
      return uses;
    }
    std::vector<IfcInstance*> lists;
    const auto [from, to] = holders_.equal_range(property);
    for (auto it = from; it != to; ++it) lists.push_back(it->second);
    std::sort(lists.begin(), lists.end());
    lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
    for (IfcInstance* container : lists) uses += TimesListed(container, property);
    return uses;
  }

  // A property made for a list that the list holds only later.
  void Made(IfcInstance* property) {
    if (property) made_.insert(property);
  }

 private:
  void TakeInNew(ifc::IfcInstanceFactory& factory) {
    // Reading the lists must not reorder the list being walked.
    ifc::IfcSwitchOffScope still(factory.Recency());
    IfcInstance* newest = factory.MostRecent();
    for (IfcInstance* i = newest; i && i != taken_; i = ifc::IfcInstanceList::Older(*i)) {
      if (started_ && IsA<ifc::IfcProperty_Hnd>(i)) made_.insert(i);
      if (!IsPropertyList(i)) continue;
      lists_.push_back(i);
      for (IfcInstance* member : Members(ListOf(i))) holders_.emplace(member, i);
    }
    taken_ = newest;
    started_ = true;
  }

  bool started_ = false;
  IfcInstance* taken_ = nullptr;
  std::vector<IfcInstance*> lists_;
  std::unordered_multimap<IfcInstance*, IfcInstance*> holders_;
  std::unordered_set<IfcInstance*> made_;
};

// What the property handler keeps for a whole save: the sets it made, by
// their GlobalIds, and the uses of the file's properties.
struct WrittenPropertySets {
  std::unordered_map<std::string, IfcInstance*> byGlobalId;
  PropertyUses uses;
};

WrittenPropertySets& WrittenIn(exchange::ExportContext& context) {
  if (!context.propertySets)
    context.propertySets.Reset(new WrittenPropertySets, [](void* p) { delete static_cast<WrittenPropertySets*>(p); });
  return *context.propertySets.As<WrittenPropertySets>();
}

// What the file should hold for a valued property.
struct WantedValue {
  int32_t entity = -1;
  ifc::IfcValue nominal;
  ifc::IfcList<ifc::IfcValue> values;
  ifc::IfcValue upper;
  ifc::IfcValue lower;
};

bool ValueOfPair(const CXString& value, const CXString& dataType, ifc::IfcValue& out) {
  return IfcValueFromText(CXValuePair{value, dataType}, out);
}

// False for a property the file gets nothing of: an unknown data type,
// reference and table values, a bounded value without a bound.
bool Wanted(const CXProperty& property, WantedValue& wanted) {
  if (const auto* single = dynamic_cast<const CXPropertySingleValue*>(&property)) {
    wanted.entity = ifc::IfcPropertySingleValue_Hnd::kEntityIndex;
    return ValueOfPair(single->Value, single->DataType, wanted.nominal);
  }
  if (const auto* enumerated = dynamic_cast<const CXPropertyEnumValue*>(&property)) {
    wanted.entity = ifc::IfcPropertyEnumeratedValue_Hnd::kEntityIndex;
    if (enumerated->Values.empty()) return false;
    for (const CXValuePair& pair : enumerated->Values) {
      ifc::IfcValue value;
      if (!IfcValueFromText(pair, value)) return false;
      AddValue(wanted.values, value);
    }
    return true;
  }
  if (const auto* bounded = dynamic_cast<const CXPropertyBoundedValue*>(&property)) {
    wanted.entity = ifc::IfcPropertyBoundedValue_Hnd::kEntityIndex;
    if (bounded->LowerValue.GetLength() > 0) ValueOfPair(bounded->LowerValue, bounded->LowerType, wanted.lower);
    if (bounded->UpperValue.GetLength() > 0) ValueOfPair(bounded->UpperValue, bounded->UpperType, wanted.upper);
    return wanted.lower.IsSet() || wanted.upper.IsSet();
  }
  return false;
}

// What each property of one node's export wants of the file, worked out
// once: a property is asked whether the file gets anything of it, whether
// the file already holds it and what to write, and every question would read
// its text into a value again.
class WantedValues {
 public:
  // Null for a property the file gets nothing of.
  const WantedValue* Of(const CXProperty& property) {
    const auto [it, added] = known_.try_emplace(&property);
    if (added) it->second.wanted = Wanted(property, it->second.value);
    return it->second.wanted ? &it->second.value : nullptr;
  }

 private:
  struct Known {
    bool wanted = false;
    WantedValue value;
  };
  std::unordered_map<const CXProperty*, Known> known_;
};

bool SameValues(const ifc::IfcList<ifc::IfcValue>& a, const ifc::IfcList<ifc::IfcValue>& b) {
  const std::vector<ifc::IfcValue> first = ValuesOf(a);
  const std::vector<ifc::IfcValue> second = ValuesOf(b);
  if (first.size() != second.size()) return false;
  for (size_t i = 0; i < first.size(); ++i) {
    if (!SameValue(first[i], second[i])) return false;
  }
  return true;
}

bool Holds(IfcInstance* property, const WantedValue& wanted) {
  if (!IsA(property, wanted.entity)) return false;
  if (wanted.entity == ifc::IfcPropertySingleValue_Hnd::kEntityIndex)
    return SameValue(ifc::IfcPropertySingleValue_Hnd(property).GetNominalValue(), wanted.nominal);
  if (wanted.entity == ifc::IfcPropertyEnumeratedValue_Hnd::kEntityIndex)
    return SameValues(ifc::IfcPropertyEnumeratedValue_Hnd(property).GetEnumerationValues(), wanted.values);
  const ifc::IfcPropertyBoundedValue_Hnd bounded(property);
  return SameValue(bounded.GetUpperBoundValue(), wanted.upper) && SameValue(bounded.GetLowerBoundValue(), wanted.lower);
}

bool IsComplex(const CXProperty& property) { return property.Tag() == CXPropertyComplex::kTag; }

// The file gets something of the property.
bool Writable(const CXProperty& property, WantedValues& wanted) {
  if (!property.IsSet()) return false;
  if (IsComplex(property)) {
    for (const CXPropertyPtr& child : static_cast<const CXPropertyComplex&>(property).Children) {
      if (Writable(*child, wanted)) return true;
    }
    return false;
  }
  return wanted.Of(property) != nullptr;
}

// The tree's properties of a set or of a complex property.
template <class Visit>
void ForEachWritable(const CXPropertyList& properties, WantedValues& wanted,
                     Visit visit) {
  for (const CXPropertyPtr& property : properties) {
    if (property && Writable(*property, wanted)) visit(*property);
  }
}

// Whether a stored Name is the name, as a text made of it equals it, but
// without making one: such a text has a buffer of its own, so a name
// without one is never equal.
bool IsNamed(const ifc::IfcString& stored, const CXString& name) {
  return name.HasBuffer() && name.EqualsText(stored.IsSet() ? stored.Text() : "");
}

IfcInstance* FindByName(const PropertyList& list, const CXString& name) {
  for (const ifc::IfcAggrNode* n = list.First(); n; n = list.Next(n)) {
    IfcInstance* member = PropertyList::ValueOf(n);
    if (ifc::IsLiveInstance(member) && IsNamed(ifc::IfcProperty_Hnd(member).GetName(), name)) return member;
  }
  return nullptr;
}

void StoreList(IfcInstance* container, const PropertyList& list) {
  if (IsA<ifc::IfcComplexProperty_Hnd>(container)) {
    ifc::IfcComplexProperty_Hnd(container).SetHasProperties(list);
  } else {
    ifc::IfcPropertySet_Hnd(container).SetHasProperties(list);
  }
}

bool Matches(const CXProperty& property, IfcInstance* present, WantedValues& wanted);

// The file's list holds every writable property of the tree's with its
// value; strict, it holds no other property either.
bool ListMatches(const CXPropertyList& properties, const PropertyList& list, bool strict,
                 WantedValues& wanted) {
  bool all = true;
  int32_t written = 0;
  ForEachWritable(properties, wanted, [&](const CXProperty& property) {
    ++written;
    IfcInstance* present = FindByName(list, property.GetName());
    if (!present || !Matches(property, present, wanted)) all = false;
  });
  if (!all || !strict) return all;
  int32_t live = 0;
  for (IfcInstance* member : Members(list)) live += ifc::IsLiveInstance(member) ? 1 : 0;
  return live == written;
}

bool Matches(const CXProperty& property, IfcInstance* present, WantedValues& wanted) {
  if (IsComplex(property)) {
    return IsA<ifc::IfcComplexProperty_Hnd>(present) &&
           ListMatches(static_cast<const CXPropertyComplex&>(property).Children, ListOf(present), false, wanted);
  }
  const WantedValue* value = wanted.Of(property);
  return value && Holds(present, *value);
}

ifc::IfcString DescriptionOf(const CXAttributeSet& attributes) {
  const CXAttribute* description = attributes.FindAttribute(attribute_id::DESCRIPTION);
  return description && description->IsPresent() ? IfcText(description->text) : ifc::IfcString();
}

CXString AttributeText(const CXAttributeSet& attributes, int32_t id) {
  const CXAttribute* attribute = attributes.FindAttribute(id);
  return attribute ? attribute->text : CXString("");
}

// The writes of one node's sets into the file of a save.
class NodeExport {
 public:
  NodeExport(exchange::ExportContext& context, IfcInstance* object) : context_(context), object_(object) {}

  void Write(CXPropertySet& set) {
    IfcInstance* relation = nullptr;
    IfcInstance* present = FindSet(set.GetName(), relation);
    if (present) {
      if (ListMatches(set.Properties, ListOf(present), false, wanted_)) return;
      if (Shared(present, relation)) {
        present = PrivateCopy(present, relation);
        if (!present) return;
        set.SetGlobalId(TextOf(ifc::IfcRoot_Hnd(present).GetGlobalId()).GetText());
      }
      Merge(set.Properties, present);
      return;
    }
    bool anything = false;
    ForEachWritable(set.Properties, wanted_, [&](const CXProperty&) { anything = true; });
    // A property set holds one property at least.
    if (!anything) return;
    if (ShareWritten(set)) return;
    NewSet(set);
  }

 private:
  // The object's set of that Name (with case), its relationship, and the
  // GlobalIds of the object's sets on the way.
  IfcInstance* FindSet(const CXString& name, IfcInstance*& relation) {
    seenGlobalIds_.clear();
    IfcInstance* byType = nullptr;
    for (IfcInstance* rel : Members(ifc::GetIsDefinedBy(*object_))) {
      if (IsA<ifc::IfcRelDefinesByProperties_Hnd>(rel)) {
        IfcInstance* set = ifc::IfcRelDefinesByProperties_Hnd(rel).GetRelatingPropertyDefinition().instance;
        if (!IsA<ifc::IfcPropertySet_Hnd>(set)) continue;
        seenGlobalIds_.push_back(TextOf(ifc::IfcRoot_Hnd(set).GetGlobalId()));
        if (TextOf(ifc::IfcRoot_Hnd(set).GetName()).Equals(name)) {
          relation = rel;
          return set;
        }
      } else if (!byType && IsA<ifc::IfcRelDefinesByType_Hnd>(rel)) {
        IfcInstance* type = ifc::IfcRelDefinesByType_Hnd(rel).GetRelatingType().instance;
        if (!ifc::IsLiveInstance(type)) continue;
        for (IfcInstance* set : Members(ifc::IfcTypeObject_Hnd(type).GetHasPropertySets())) {
          if (IsA<ifc::IfcPropertySet_Hnd>(set) && TextOf(ifc::IfcRoot_Hnd(set).GetName()).Equals(name)) {
            byType = set;
            break;
          }
        }
      }
    }
    relation = nullptr;
    return byType;
  }

  // Other objects see the set as well: through its relationship, another
  // relationship, or a type.
  static bool Shared(IfcInstance* set, IfcInstance* relation) {
    if (!relation) return true;
    return ifc::IfcRelDefines_Hnd(relation).GetRelatedObjects().Count() > 1 ||
           LiveReferrers(*set, kKeyPropertyDefinitionOf) > 1 || LiveReferrers(*set, kKeyDefinesType) > 0;
  }

  // A set of the object's own with the same properties, related to the
  // object alone; the object leaves the shared relationship.
  IfcInstance* PrivateCopy(IfcInstance* shared, IfcInstance* relation) {
    const ifc::IfcPropertySet_Hnd source(shared);
    const PropertyList list = source.GetHasProperties();
    const ifc::IfcPropertySet_Hnd copy =
        ifc::CreateIfcPropertySet(context_.Factory(), IfcText(CXString::NewGlobalId()), context_.ownerHistory,
                                  source.GetName(), source.GetDescription(), list);
    if (!copy.instance) return nullptr;
    const ifc::IfcRelDefinesByProperties_Hnd old(relation);
    Relate(copy.instance, relation ? old.GetName() : ifc::IfcString(), relation ? old.GetDescription() : ifc::IfcString());
    if (relation) {
      ifc::IfcSet<ifc::IfcObject_Hnd> objects = old.GetRelatedObjects();
      if (objects.Count() > 1) {
        ifc::IfcSet<ifc::IfcObject_Hnd> rest{ifc::IfcEmptyAggr()};
        for (IfcInstance* other : Members(objects)) {
          if (other != object_) rest.Add(other);
        }
        old.SetRelatedObjects(rest);
      } else {
        // Its one object has a relationship of its own now.
        relation->flags |= ifc::kInstanceDeleted;
      }
    }
    return copy.instance;
  }

  IfcInstance* Relate(IfcInstance* set, const ifc::IfcString& name, const ifc::IfcString& description) {
    ifc::IfcSet<ifc::IfcObject_Hnd> objects{ifc::IfcEmptyAggr()};
    objects.Add(object_);
    return ifc::CreateIfcRelDefinesByProperties(context_.Factory(), IfcText(CXString::NewGlobalId()),
                                                context_.ownerHistory, name, description, objects,
                                                ifc::IfcPropertySetDefinition_Hnd(set))
        .instance;
  }

  WrittenPropertySets& Written() { return WrittenIn(context_); }

  // The set this save made from a tree set of the same GlobalId, when it
  // holds just what this one holds: the object joins its relationship.
  bool ShareWritten(const CXPropertySet& set) {
    const auto it = Written().byGlobalId.find(set.GetGlobalId().GetText());
    if (it == Written().byGlobalId.end()) return false;
    IfcInstance* made = it->second;
    if (!IsA<ifc::IfcPropertySet_Hnd>(made) || !TextOf(ifc::IfcRoot_Hnd(made).GetName()).Equals(set.GetName()) ||
        !ListMatches(set.Properties, ListOf(made), true, wanted_))
      return false;
    for (const ifc::IfcBackReference node : made->BackReferences()) {
      if (node.key != kKeyPropertyDefinitionOf || !ifc::IsLiveReferrer(node)) continue;
      const ifc::IfcRelDefines_Hnd relation(node.referrer);
      ifc::IfcSet<ifc::IfcObject_Hnd> objects = relation.GetRelatedObjects();
      objects.Add(object_);
      relation.SetRelatedObjects(objects);
      return true;
    }
    Relate(made, ifc::IfcString(), ifc::IfcString());
    return true;
  }

  void NewSet(CXPropertySet& set) {
    CXString globalId = set.GetGlobalId();
    bool taken = globalId.GetLength() == 0 || Written().byGlobalId.count(globalId.GetText()) > 0;
    for (const CXString& seen : seenGlobalIds_) taken = taken || seen.Equals(globalId);
    if (taken) {
      globalId = CXString::NewGlobalId();
      set.SetGlobalId(globalId.GetText());
    }
    const ifc::IfcPropertySet_Hnd made =
        ifc::CreateIfcPropertySet(context_.Factory(), IfcText(globalId), context_.ownerHistory,
                                  IfcText(set.GetName()), DescriptionOf(set.Attributes), PropertyList());
    if (!made.instance) return;
    Relate(made.instance, ifc::IfcString(), ifc::IfcString());
    Written().byGlobalId[globalId.GetText()] = made.instance;
    Merge(set.Properties, made.instance);
  }

  // Brings the container's list to hold the tree's values.
  void Merge(const CXPropertyList& properties, IfcInstance* container) {
    PropertyList list = ListOf(container);
    ForEachWritable(properties, wanted_, [&](const CXProperty& property) {
      IfcInstance* present = FindByName(list, property.GetName());
      if (present && Matches(property, present, wanted_)) return;
      IfcInstance* written = IsComplex(property) ? WriteComplex(static_cast<const CXPropertyComplex&>(property), present)
                                                 : WriteValue(property, present);
      if (!written || written == present) return;
      Replace(list, present, written);
      // Stored at once: the uses of the next property are counted on the
      // lists as they stand.
      StoreList(container, list);
    });
  }

  IfcInstance* WriteComplex(const CXPropertyComplex& property, IfcInstance* present) {
    if (IsA<ifc::IfcComplexProperty_Hnd>(present)) {
      IfcInstance* target = present;
      if (Uses(present) != 1) {
        const ifc::IfcComplexProperty_Hnd source(present);
        const PropertyList list = source.GetHasProperties();
        target = ifc::CreateIfcComplexProperty(context_.Factory(), source.GetName(), source.GetDescription(),
                                               source.GetUsageName(), list)
                     .instance;
        if (!target) return nullptr;
        Written().uses.Made(target);
      }
      Merge(property.Children, target);
      return target;
    }
    IfcInstance* made =
        ifc::CreateIfcComplexProperty(context_.Factory(), IfcText(property.GetName()), DescriptionOf(property.Attributes),
                                      IfcText(AttributeText(property.Attributes, attribute_id::ATTR_PROP_USAGE_NAME)),
                                      PropertyList(ifc::IfcEmptyAggr()))
            .instance;
    Written().uses.Made(made);
    if (made) Merge(property.Children, made);
    return made;
  }

  IfcInstance* WriteValue(const CXProperty& property, IfcInstance* present) {
    const WantedValue* value = wanted_.Of(property);
    if (!value) return nullptr;
    const WantedValue& wanted = *value;
    if (IsA(present, wanted.entity) && Uses(present) == 1) {
      Update(present, wanted);
      return present;
    }
    const ifc::IfcString name = IfcText(property.GetName());
    const ifc::IfcString description = DescriptionOf(property.Attributes);
    ifc::IfcInstanceFactory& factory = context_.Factory();
    if (wanted.entity == ifc::IfcPropertySingleValue_Hnd::kEntityIndex)
      return ifc::CreateIfcPropertySingleValue(factory, name, description, wanted.nominal, ifc::IfcUnit()).instance;
    if (wanted.entity == ifc::IfcPropertyEnumeratedValue_Hnd::kEntityIndex)
      return ifc::CreateIfcPropertyEnumeratedValue(factory, name, description, wanted.values,
                                                   ifc::IfcPropertyEnumeration_Hnd())
          .instance;
    return ifc::CreateIfcPropertyBoundedValue(factory, name, description, wanted.upper, wanted.lower, ifc::IfcUnit())
        .instance;
  }

  static void Update(IfcInstance* property, const WantedValue& wanted) {
    if (wanted.entity == ifc::IfcPropertySingleValue_Hnd::kEntityIndex) {
      ifc::IfcPropertySingleValue_Hnd(property).SetNominalValue(wanted.nominal);
    } else if (wanted.entity == ifc::IfcPropertyEnumeratedValue_Hnd::kEntityIndex) {
      ifc::IfcPropertyEnumeratedValue_Hnd(property).SetEnumerationValues(wanted.values);
    } else {
      const ifc::IfcPropertyBoundedValue_Hnd bounded(property);
      bounded.SetUpperBoundValue(wanted.upper);
      bounded.SetLowerBoundValue(wanted.lower);
    }
  }

  void Replace(PropertyList& list, IfcInstance* present, IfcInstance* written) {
    PropertyList next{ifc::IfcEmptyAggr()};
    bool replaced = false;
    for (IfcInstance* member : Members(list)) {
      if (member == present && !replaced) {
        next.Add(written);
        replaced = true;
      } else {
        next.Add(member);
      }
    }
    if (!replaced) next.Add(written);
    list = next;
  }

  int32_t Uses(IfcInstance* property) { return Written().uses.Of(property, context_.Factory()); }

  exchange::ExportContext& context_;
  IfcInstance* object_;
  std::vector<CXString> seenGlobalIds_;
  WantedValues wanted_;
};

}  // namespace

int32_t PropertyListUses(exchange::ExportContext& context, ifc::IfcInstance* property) {
  return WrittenIn(context).uses.Of(property, context.Factory());
}

ifc::IfcObject_Hnd* CXPropertyHandler_Tarvos::Export(CXAttributedNode& node) {
  if (!object || !exportContext) return object;
  if (!ifc::IsLiveInstance(object->instance)) return object;
  NodeExport writes(*exportContext, object->instance);
  for (int32_t i = 0; i < node.PropertySetCount(); ++i) {
    if (CXPropertySet* set = node.PropertySetAt(i)) writes.Write(*set);
  }
  return object;
}
