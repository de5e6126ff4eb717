/*
 * Turns an XML text of property set definitions into the properties of a CXPropertySet, and makes
 * new properties of each kind for other callers. The text is parsed once, by the constructor that
 * takes it or on first need through Loaded, and the definition names are indexed by an upper-case
 * key. CreatePropertySet finds a name there, goes from its tag to the sibling PropertyDefs and
 * adds one property per usable PropertyDef. Definitions without enumerations are then kept in
 * defined_, so that later sets are filled without walking the tags. The dialog lists are filled
 * from the same names.
 */
#include "properties/model/property_set_definitions.h"

#include <new>

#include "addon/hostapi/hostapi.h"
#include "properties/attributes/attribute_set_factory.h"
#include "properties/attributes/attributed_node.h"
#include "properties/model/enumeration_registry.h"

namespace {

// The depth of a definition's Name below the root and its PropertySetDef.
constexpr int32_t kDefinitionNameDepth = 3;
// The error-list item that says the definitions could not be read.
constexpr int16_t kDefinitionsUnreadable = 100;

bool Named(const CXMLTag* tag, const char* name) { return tag && tag->name.EqualsTextNoCase(name); }

// The depth matters because each PropertyDef has a Name too, two levels further down; without the
// test, property names would be taken for set names.
bool IsDefinitionName(const CXMLTag* tag) {
  return tag && tag->depth == kDefinitionNameDepth && Named(tag, "Name");
}

// The children of a tag in ring order, the walk bounded by the table, so
// that no ring can hold it.
template <class Visit>
void ForEachChild(const CXMLParser& parser, const CXMLTag* tag, Visit visit) {
  // Siblings form a ring and a negative index means none. With children 4, 7 and 9, the visit goes
  // 4, 7, 9; the next index is 4 again, equal to first, and the walk ends.
  if (!tag || tag->firstChild < 0) return;
  const int32_t first = tag->firstChild;
  int32_t i = first;
  for (int32_t steps = parser.Nodes().Count(); steps > 0; --steps) {
    const CXMLTag* child = parser.TagAt(i);
    if (!child) return;
    visit(child);
    i = child->nextSibling;
    if (i == first || i < 0) return;
  }
}

// Takes the first attribute whatever it is called. The tag must not be null.
CXString FirstAttributeValue(const CXMLTag* tag) {
  return tag->AttributeCount() > 0 ? *tag->values.Get(0) : CXString("");
}

// Folds a to z only and leaves other bytes alone, so "Pset_WallCommon" becomes "PSET_WALLCOMMON",
// while two spellings that differ in the case of an accented letter get different keys.
// FindDefinition makes up for that with its scan.
std::string FoldedKey(const char* text) {
  std::string key(text);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return key;
}

bool IsAscii(const char* text) {
  for (const char* c = text; *c; ++c) {
    // The cast is needed where char is signed: the byte 0xC3 would be negative there and pass as
    // ASCII.
    if (uint8_t(*c) >= 0x80) return false;
  }
  return true;
}

// The value of a property made from its definition: an empty text, made
// once rather than for every property.
const CXString& NoValue() {
  static const CXString empty("");
  return empty;
}

// The caller owns the result, which is null when memory runs out.
template <class Kind>
Kind* NewProperty(const CXString& name, bool readOnly, bool optional) {
  auto* property = new (std::nothrow) Kind;
  if (!property) return nullptr;
  property->SetName(name);
  property->Optional = optional;
  property->ReadOnly = readOnly;
  return property;
}

}  // namespace

CXPropertySetFactory::~CXPropertySetFactory() = default;

CXPropertySetFactoryXML::CXPropertySetFactoryXML() = default;

CXPropertySetFactoryXML::CXPropertySetFactoryXML(const CXString& text) { Load(text); }

CXPropertySetFactoryXML::~CXPropertySetFactoryXML() = default;

// Methods that use parser_ or byName_ go through here first and then test parser_, which stays
// null when loading failed.
const CXPropertySetFactoryXML& CXPropertySetFactoryXML::Loaded() const {
  if (!loaded_) {
    IFCXString text;
    text.PutTextResource(kDefinitionsResource);
    Load(text);
  }
  return *this;
}

void CXPropertySetFactoryXML::Load(const CXString& text) const {
  // Set before the attempt, so that a text that fails is neither read nor reported again, and a
  // factory given its text never loads the resource.
  loaded_ = true;
  try {
    parser_.reset(new (std::nothrow) CX_Expat_XMLParser);
    if (parser_) {
      parser_->RefuseExternalDeclarations(true);
      parsed_ = parser_->Parse(CXString(kDocumentName), text);
      // Runs even when Parse answered false: whatever tags the parser then holds are indexed, and
      // lookups ask for parser_, not parsed_.
      IndexDefinitions();
    }
  } catch (...) {
    // The index holds positions in the parser's table, so the two go together. parsed_ is reset as
    // well, because Parse may have succeeded before the indexing threw.
    parser_.reset();
    byName_.clear();
    parsed_ = false;
  }
  if (!parsed_) {
    IFCXString message;
    message.PutError(kDefinitionsUnreadable);
    ReportStream().Put(message.GetText());
  }
}

void CXPropertySetFactoryXML::IndexDefinitions() const {
  byName_.clear();
  for (int32_t i = 0; i < parser_->Nodes().Count(); ++i) {
    const CXMLTag* tag = parser_->TagAt(i);
    // emplace keeps the first entry of a key, so of two definitions with the same folded name the
    // earlier in the document wins, as it would in FindDefinition's scan.
    if (IsDefinitionName(tag)) byName_.emplace(FoldedKey(tag->text.GetText()), i);
  }
}

// Answers the position of the definition's Name tag in the parser's table, or -1. A hit by key is
// confirmed by comparing the names; for a name of ASCII letters alone a miss is final, and only
// others pay for the scan.
int32_t CXPropertySetFactoryXML::FindDefinition(const CXString& name) const {
  if (!Loaded().parser_) return -1;
  const auto it = byName_.find(FoldedKey(name.GetText()));
  if (it != byName_.end() && parser_->TagAt(it->second)->text.EqualsNoCase(name)) return it->second;
  if (IsAscii(name.GetText())) return -1;
  // Letters beyond ASCII may compare equal without case under another
  // folding than the key's: the first match in document order, as always.
  for (int32_t i = 0; i < parser_->Nodes().Count(); ++i) {
    const CXMLTag* tag = parser_->TagAt(i);
    if (IsDefinitionName(tag) && tag->text.EqualsNoCase(name)) return i;
  }
  return -1;
}

// Fills the given set, or a new one that the caller then owns. An unknown name gives the set back
// without definition properties and with FromDefinition untouched; null means no definitions or no
// memory. Properties are appended without a look for equal names, which is why CXPropertySet::Read
// clears the set before it calls this.
CXPropertySet* CXPropertySetFactoryXML::CreatePropertySet(const CXString& name, CXPropertySet* set) {
  if (!Loaded().parser_) return nullptr;
  if (!set) set = new (std::nothrow) CXPropertySet(name);
  if (!set) return nullptr;
  const int32_t index = FindDefinition(name);
  if (index < 0) return set;
  // From here on CXPropertySet::Write leaves out properties without a value, relying on the
  // definition to supply them again.
  set->FromDefinition = true;
  if (const auto known = defined_.find(index); known != defined_.end()) {
    // Room for them all at once, rather than growing step by step; a set
    // that cannot have it grows as before.
    try {
      set->Properties.reserve(set->Properties.size() + known->second.size());
    } catch (const std::bad_alloc&) {
    }
    for (const DefinedProperty& property : known->second) AddDefined(set, property);
    return set;
  }
  const CXMLTag* nameTag = parser_->TagAt(index);
  // The siblings form a ring, so starting after the Name and stopping on return to it finds
  // PropertyDefs on either side of the Name.
  int32_t i = nameTag->nextSibling;
  for (int32_t steps = parser_->Nodes().Count(); steps > 0 && i >= 0 && i != index; --steps) {
    const CXMLTag* sibling = parser_->TagAt(i);
    if (!sibling) break;
    if (Named(sibling, "PropertyDefs")) {
      std::vector<DefinedProperty> read;
      // A definition with an enumeration is not kept, since reading it also registers the
      // enumeration and its items, which a replay from defined_ would not do. Such sets walk the
      // tags every time.
      if (!ReadPropertyDefs(set, sibling, &read)) defined_.emplace(index, std::move(read));
      break;
    }
    i = sibling->nextSibling;
  }
  return set;
}

// True when the set holds any property afterwards, including those it had before the call.
bool CXPropertySetFactoryXML::ReadPropertyDefs(CXPropertySet* set, const CXMLTag* tag) {
  if (!Loaded().parser_ || !set || !tag) return false;
  (void)ReadPropertyDefs(set, tag, nullptr);
  return set->PropertyCount() > 0;
}

// Unlike the public overload, this answers whether an enumerated property was added. When read is
// given, it receives the added properties in order, ready for AddDefined to repeat.
bool CXPropertySetFactoryXML::ReadPropertyDefs(CXPropertySet* set, const CXMLTag* tag,
                                               std::vector<DefinedProperty>* read) {
  bool enumerated = false;
  ForEachChild(*parser_, tag, [&](const CXMLTag* definition) {
    if (!Named(definition, "PropertyDef")) return;
    DefinedProperty property{0, CXString(""), CXString("")};
    ForEachChild(*parser_, definition, [&](const CXMLTag* part) {
      if (Named(part, "Name")) property.name = part->text;
      if (Named(part, "PropertyType")) ReadPropertyType(part, property.kind, property.dataType);
    });
    // Kind 0 means that no known type was found. Such a definition, or one without a name, is
    // passed over and the rest are still read.
    if (property.name.GetLength() == 0 || property.kind == 0) return;
    enumerated = enumerated || property.kind == CXPropertyEnumValue::kTag;
    AddDefined(set, property);
    if (read) read->push_back(property);
  });
  return enumerated;
}

// Serves both the first reading and the replay from defined_, so both give the same properties:
// writable, optional and without a value. If memory for one runs out, AddProperty ignores the null
// and the set simply lacks it.
void CXPropertySetFactoryXML::AddDefined(CXPropertySet* set, const DefinedProperty& property) {
  const CXString& name = property.name;
  const CXString& dataType = property.dataType;
  switch (property.kind) {
    case CXPropertyBoundedValue::kTag:
      set->AddProperty(NewBoundedValue(name, dataType, false, true));
      break;
    case CXPropertyEnumValue::kTag:
      set->AddProperty(NewEnumValue(name, dataType, false, true));
      break;
    case CXPropertyReferenceValue::kTag:
      set->AddProperty(NewReferenceValue(name, dataType, false, true));
      break;
    case CXPropertySingleValue::kTag:
      set->AddProperty(NewSingleValue(name, dataType, false, true, NoValue()));
      break;
    case CXPropertyTableValue::kTag:
      set->AddProperty(NewTableValue(name, dataType, false, true));
      break;
    default:
      break;
  }
}

// Leaves kind and dataType as they came when no known type tag is found, so the caller must
// initialise both. For an enumeration, dataType receives the name it is registered under.
void CXPropertySetFactoryXML::ReadPropertyType(const CXMLTag* tag, int32_t& kind, CXString& dataType) {
  if (!Loaded().parser_) return;
  ForEachChild(*parser_, tag, [&](const CXMLTag* type) {
    if (Named(type, "TypePropertySingleValue")) {
      kind = CXPropertySingleValue::kTag;
      ForEachChild(*parser_, type, [&](const CXMLTag* part) {
        if (Named(part, "DataType")) dataType = FirstAttributeValue(part);
      });
    } else if (Named(type, "TypePropertyEnumeratedValue")) {
      kind = CXPropertyEnumValue::kTag;
      ForEachChild(*parser_, type, [&](const CXMLTag* list) {
        if (!Named(list, "EnumList")) return;
        dataType = FirstAttributeValue(list);
        int32_t entry = -1;
        // An enumeration met again keeps the items it was registered with.
        if (!EnumerationRegistry::Add(dataType, entry)) return;
        ForEachChild(*parser_, list, [&](const CXMLTag* item) {
          if (Named(item, "EnumItem")) EnumerationRegistry::AddItem(entry, item->text);
        });
      });
    } else if (Named(type, "TypePropertyBoundedValue")) {
      kind = CXPropertyBoundedValue::kTag;
      ForEachChild(*parser_, type, [&](const CXMLTag* part) {
        // Here the attribute is picked by its name, where the single value takes the first one.
        if (Named(part, "DataType")) part->GetAttribute(CXString("type"), dataType);
      });
    } else if (Named(type, "TypePropertyReferenceValue")) {
      kind = CXPropertyReferenceValue::kTag;
    } else if (Named(type, "TypePropertyTableValue")) {
      kind = CXPropertyTableValue::kTag;
    }
  });
}

CXPropertySingleValue* CXPropertySetFactoryXML::NewSingleValue(const CXString& name,
                                                              const CXString& dataType, bool readOnly,
                                                              bool optional, const CXString& value) {
  auto* property = NewProperty<CXPropertySingleValue>(name, readOnly, optional);
  if (!property) return nullptr;
  property->DataType = dataType;
  property->Value.Assign(value.GetText());
  // An empty value leaves the property unset; the import relies on this and sets HasValue itself
  // once it has read the file.
  property->HasValue = value.GetLength() > 0;
  return property;
}

CXPropertyEnumValue* CXPropertySetFactoryXML::NewEnumValue(const CXString& name, const CXString& dataType,
                                                          bool readOnly, bool optional) {
  auto* property = NewProperty<CXPropertyEnumValue>(name, readOnly, optional);
  if (property) property->EnumerationName = dataType;
  return property;
}

CXPropertyBoundedValue* CXPropertySetFactoryXML::NewBoundedValue(const CXString& name,
                                                                const CXString& dataType, bool readOnly,
                                                                bool optional) {
  auto* property = NewProperty<CXPropertyBoundedValue>(name, readOnly, optional);
  if (!property) return nullptr;
  // A definition gives one type for the whole range, so both bounds start with it. An import may
  // later change either one separately.
  property->LowerType = dataType;
  property->UpperType = dataType;
  return property;
}

// The data type is accepted to match the other makers but not kept.
CXPropertyReferenceValue* CXPropertySetFactoryXML::NewReferenceValue(const CXString& name, const CXString&,
                                                                    bool readOnly, bool optional) {
  return NewProperty<CXPropertyReferenceValue>(name, readOnly, optional);
}

CXPropertyTableValue* CXPropertySetFactoryXML::NewTableValue(const CXString& name, const CXString&,
                                                            bool readOnly, bool optional) {
  return NewProperty<CXPropertyTableValue>(name, readOnly, optional);
}

CXPropertyComplex* CXPropertySetFactoryXML::NewComplex(const CXString& name, bool readOnly) {
  auto* property = new (std::nothrow) CXPropertyComplex;
  if (!property) return nullptr;
  // Must come before SetName, since the name is kept among the attributes built here.
  GetAttributeSetFactory()->BuildComplexPropertyAttributes(*property);
  property->SetName(name);
  property->ReadOnly = readOnly;
  return property;
}

namespace {

// The definitions' names in document order.
template <class Visit>
void ForEachDefinitionName(const CXMLParser& parser, Visit visit) {
  for (int32_t i = 0; i < parser.Nodes().Count(); ++i) {
    const CXMLTag* tag = parser.TagAt(i);
    if (IsDefinitionName(tag)) visit(tag->text.GetText());
  }
}

}  // namespace

// The definitions are checked before the list is emptied, so on failure the dialog keeps its rows.
// Rows count from 1 and all carry the same class id as value; only the text tells them apart.
bool CXPropertySetFactoryXML::FillNameList(int16_t dialog, int16_t item) {
  if (!Loaded().parser_) return false;
  const PlPnlTable& pnl = hostapi::Pnl();
  pnl.listRemoveAll(dialog, item);
  int32_t row = 1;
  ForEachDefinitionName(*parser_, [&](const char* name) {
    pnl.listInsertRow(dialog, item, row);
    pnl.listSetRowText(dialog, item, row, name);
    pnl.listSetRowValue(dialog, item, row, kPropertySetNodeClassId);
    ++row;
  });
  return true;
}

bool CXPropertySetFactoryXML::FillNamePopup(int16_t dialog, int16_t item) {
  if (!Loaded().parser_) return false;
  const PlPnlTable& pnl = hostapi::Pnl();
  pnl.popupRemoveAll(dialog, item);
  int32_t entry = 1;
  ForEachDefinitionName(*parser_, [&](const char* name) {
    pnl.popupAppend(dialog, item, name ? name : "");
    // The popup was emptied first, so counting from 1 in step with the appends addresses the entry
    // just added.
    pnl.popupSetEntryValue(dialog, item, entry++, kPropertySetNodeClassId);
  });
  return true;
}

// One factory for the process, made on the first call and still owned here, so callers must not
// delete it. The definitions are parsed only when something first asks for them.
CXPropertySetFactory* GetPropertySetFactory() {
  static CXPropertySetFactoryXML factory;
  return &factory;
}
