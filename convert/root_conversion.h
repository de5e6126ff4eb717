// The root-type conversion table: for each IFC root type the add-on keeps
// on generated library parts, the attributes that become parameters, their
// parameter names, IFC types and enumeration items. The table is the text
// of TEXT 1341, read by a tokenizer of its own; the root types are indexed
// once, and one root type's attributes are parsed on demand and cached.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/session/session.h"
#include "shapes/shapes.h"

namespace convert {

struct RootConversionAttribute {
  std::string name;
  std::string plName;
  std::string type;
  // The items as the value-list script writes them: each in quotes after
  // two blanks, the later ones after a comma and a line feed.
  std::string enumeration;
  bool optional = false;
  bool disabled = false;
  // The last enumeration item; empty without one.
  std::string defaultValue;
};
using RootConversionAttributes = std::vector<RootConversionAttribute>;

class RootConversionEntry {
 public:
  // The text of TEXT 1341 of the add-on's own resources.
  RootConversionEntry();
  // A table over the given text, for tests and other sources.
  explicit RootConversionEntry(std::string text);

  // The index of the root types; false at a broken section header or a
  // section that never closes (the entries before it stay).
  bool ParseRootConversion();
  int32_t RootTypeCount() const { return int32_t(index_.size()); }
  bool GetRootTypeName(int32_t i, CXString* name) const;
  // Appends the attributes of the root type (its name compared with case).
  bool LoadRootTypeAttributes(const char* rootType, RootConversionAttributes& list) const;
  // Attribute i of the root type through a one-entry cache; false when the
  // root type's attributes cannot be loaded or i is outside them.
  bool GetAttribute(const char* rootType, int32_t i, RootConversionAttribute* out);
  // The next token from *cursor; false at the end of the text.
  bool NextToken(size_t* cursor, std::string* token) const;

 private:
  struct Section {
    std::string name;
    size_t start = 0;
    size_t end = 0;
  };
  std::string text_;
  std::vector<Section> index_;
  std::string cachedName_;
  bool cacheLoaded_ = false;
  RootConversionAttributes cache_;
};

// The table of one import, made and parsed on first use.
class RootConversionHolder {
 public:
  RootConversionHolder() = default;
  RootConversionHolder(const RootConversionHolder&) = delete;
  RootConversionHolder& operator=(const RootConversionHolder&) = delete;
  ~RootConversionHolder();
  // Reports "Error: Conversion Parse FALSE!" when the index cannot be
  // parsed; the table stays, so only the first call reports.
  bool EnsureLoaded();
  RootConversionEntry* Table() const { return table_; }
  // For tests: a table over a given text, not yet parsed.
  void Adopt(RootConversionEntry* table);

 private:
  RootConversionEntry* table_ = nullptr;
};

// The holder the import context owns; made on first use.
RootConversionHolder& ImportRootConversion(exchange::ImportContext& context);

// Loads the context's table and checks that every root type has
// attributes, reporting those that have none; the import ignores the
// answer.
bool CheckRootConversionEntity(exchange::ImportContext& context);
bool CheckRootConversionEntity(RootConversionHolder& holder);

// The root-type name of an imported instance; false for none.
bool GetRootTypeOfInstance(const ifc::IfcHandle& instance, CXString* name);

// The attribute set of one element.
class CXRootTypeAttributes {
 public:
  bool SetupForInstance(const ifc::IfcHandle& instance, RootConversionHolder& holder);
  // From a table of its own over TEXT 1341; reports "Error: XML Conversion
  // Parse" when its index cannot be parsed.
  bool LoadFromResource(const char* rootType);
  bool LoadFromTable(RootConversionEntry& table, const char* rootType);

  int32_t GetAttributeCount() const { return int32_t(attributes.size()); }
  // Null outside the set.
  const char* GetAttributeName(int32_t i) const;
  const char* GetAttributeType(int32_t i) const;

  // Only the attributes whose parameter names are selected (without case),
  // without the title, the root-type parameter and its values line.
  bool WriteSelectedParameters(shapes::CXParamList* parameters, CXString* script,
                               const std::vector<std::string>& names) const;
  // The selected attributes as new parameters of the wrapped element's
  // part, after those it has, and their lines as its value-list script.
  // False without an element or attributes; true, changing nothing, when
  // none is selected or the parameters cannot be extended.
  bool AddSelectedParameters(CXAPIElement* element, const std::vector<std::string>& names) const;

  std::string rootType;
  RootConversionAttributes attributes;
};

}  // namespace convert
