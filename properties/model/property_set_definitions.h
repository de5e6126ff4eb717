// The property-set definitions the add-on carries as XML text (resource
// 'TEXT' 1342): parsed once per process into a tag table, on first use, so
// that an import that meets no property set never reads them, they build a
// property set by name pre-filled with one empty property per definition,
// list the names of all defined sets, and offer the builders of every
// property kind in the state that definitions give it. While sets are built
// the enumerations they name go into the EnumerationRegistry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "addon/foundation/foundation.h"
#include "properties/model/property.h"
#include "properties/model/property_set.h"

class CXPropertySetFactory {
 public:
  CXPropertySetFactory() = default;
  virtual ~CXPropertySetFactory();
  CXPropertySetFactory(const CXPropertySetFactory&) = delete;
  CXPropertySetFactory& operator=(const CXPropertySetFactory&) = delete;

  // Appends to the set (a new one when null) the properties of the
  // definition of that name; the set, or null when there is nothing to
  // build from or memory runs out.
  virtual CXPropertySet* CreatePropertySet(const CXString& name, CXPropertySet* set) = 0;
  // The names of the defined sets as the rows of a list control.
  virtual bool FillNameList(int16_t dialog, int16_t item) = 0;
  // The same names as the entries of a popup, each with the class id of a
  // property-set tree node as its value.
  virtual bool FillNamePopup(int16_t dialog, int16_t item) = 0;
};

class CXPropertySetFactoryXML : public CXPropertySetFactory {
 public:
  // The name the document is parsed under.
  static constexpr const char* kDocumentName = "IFC2XPropertySet (ResID:1342)";
  static constexpr int32_t kDefinitionsResource = 1342;

  // The add-on's definitions, loaded and parsed when first asked for; a
  // text that does not parse is reported then ("Error:   " and item 100 of
  // the error list) and the tags read before the error stay.
  CXPropertySetFactoryXML();
  // Parses the given text at once instead, reporting the same way.
  explicit CXPropertySetFactoryXML(const CXString& text);
  ~CXPropertySetFactoryXML() override;

  CXPropertySet* CreatePropertySet(const CXString& name, CXPropertySet* set) override;
  bool FillNameList(int16_t dialog, int16_t item) override;
  bool FillNamePopup(int16_t dialog, int16_t item) override;

  // Adds the properties of one PropertyDefs element; whether the set then
  // holds a property.
  bool ReadPropertyDefs(CXPropertySet* set, const CXMLTag* tag);
  // The kind ('PRSV' ... 'PRTV', 0 for none) and data type of one
  // PropertyType element.
  void ReadPropertyType(const CXMLTag* tag, int32_t& kind, CXString& dataType);

  static CXPropertySingleValue* NewSingleValue(const CXString& name, const CXString& dataType,
                                               bool readOnly, bool optional, const CXString& value);
  static CXPropertyEnumValue* NewEnumValue(const CXString& name, const CXString& dataType,
                                           bool readOnly, bool optional);
  static CXPropertyBoundedValue* NewBoundedValue(const CXString& name, const CXString& dataType,
                                                 bool readOnly, bool optional);
  static CXPropertyReferenceValue* NewReferenceValue(const CXString& name, const CXString& dataType,
                                                     bool readOnly, bool optional);
  static CXPropertyTableValue* NewTableValue(const CXString& name, const CXString& dataType,
                                             bool readOnly, bool optional);
  static CXPropertyComplex* NewComplex(const CXString& name, bool readOnly);

  // The parse of the text succeeded.
  bool Parsed() const { return Loaded().parsed_; }
  const CX_Expat_XMLParser* Parser() const { return Loaded().parser_.get(); }
  // The index of the definition's Name tag, -1 when none has that name.
  int32_t FindDefinition(const CXString& name) const;

 private:
  // One property of a definition as its PropertyDef gives it.
  struct DefinedProperty {
    int32_t kind = 0;
    CXString name;
    CXString dataType;
  };
  // ReadPropertyDefs, each property read also appended to *read when given;
  // true when one of them is an enumeration.
  bool ReadPropertyDefs(CXPropertySet* set, const CXMLTag* tag, std::vector<DefinedProperty>* read);
  static void AddDefined(CXPropertySet* set, const DefinedProperty& property);

  // This factory with its definitions parsed: the add-on's are read on the
  // first call.
  const CXPropertySetFactoryXML& Loaded() const;
  void Load(const CXString& text) const;
  void IndexDefinitions() const;

  // The parsed table is filled once, by the first use that needs it.
  mutable bool loaded_ = false;
  mutable std::unique_ptr<CX_Expat_XMLParser> parser_;
  mutable bool parsed_ = false;
  // The first definition's Name tag by its name folded to upper case; a
  // lookup confirms the match with the text comparison without case.
  mutable std::unordered_map<std::string, int32_t> byName_;
  // The properties of each definition already read, by the index of its
  // Name tag, so that the sets made again of one definition (every wall's)
  // are built without walking its tags again. A definition that names an
  // enumeration is walked every time: the walk is what registers it.
  std::unordered_map<int32_t, std::vector<DefinedProperty>> defined_;
};

// The one factory of the process, made on first use.
CXPropertySetFactory* GetPropertySetFactory();
