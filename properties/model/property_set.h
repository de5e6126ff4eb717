// A property set: a named, ordered list of properties with the attributes
// GlobalId, Name and Description. The IFC tree keeps sets with its nodes and
// stores them with its node records; a set filled from a property-set
// definition is stored with its set properties only and completed from the
// definition again when it is read.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "addon/foundation/foundation.h"
#include "properties/attributes/attribute.h"
#include "properties/model/property.h"

class CXPropertySetFactory;

class CXPropertySet {
 public:
  // A new GlobalId, the name as Name.
  explicit CXPropertySet(const CXString& name);
  explicit CXPropertySet(const char* name);
  ~CXPropertySet();
  CXPropertySet(const CXPropertySet&) = delete;
  CXPropertySet& operator=(const CXPropertySet&) = delete;

  // Takes the property; a null one is not appended.
  void AddProperty(CXProperty* property);
  // The first property of that Name (with case), complex properties
  // searched depth first instead of compared; null when none. The
  // writable form first gives the set a property of its own in place of a
  // shared one (null when memory for it runs out).
  const CXProperty* FindProperty(const CXString& name) const;
  CXProperty* FindProperty(const CXString& name);
  // Deletes every property; FromDefinition false, DefinitionMode 0.
  void Clear();

  CXString GetName() const;
  CXString GetGlobalId() const;
  void SetName(const char* name);
  void SetGlobalId(const char* globalId);

  int32_t PropertyCount() const { return int32_t(Properties.size()); }
  // Null outside 0 to PropertyCount() - 1. The writable form first gives
  // the set a property of its own in place of a shared one (null when
  // memory for it runs out).
  const CXProperty* PropertyAt(int32_t i) const;
  CXProperty* PropertyAt(int32_t i);
  // The empty leaves of the set's attributes and of each property's,
  // complex properties' members included, shared, and so are their names,
  // descriptions and usage names (CXAttributeSet::ShareLeaves).
  void ShareLeaves();

  // Always the current layout; a set from a definition leaves out the
  // properties that are not set.
  void Write(CXStream& stream) const;
  // The record in the layout of the stream's version. False when the
  // stream cannot hold it or a property names a kind that is not known:
  // the record is bad, and the set holds what was read before. A whole
  // read ends with the set's leaves shared (ShareLeaves), and with each
  // plain single value that another set read before holds as well (a
  // property from the definition without a value, or the same value of
  // the same name) shared with it: the process keeps one of each, which
  // the sets only read through. Either accessor above gives a set its own
  // copy again before it is written into.
  [[nodiscard]] bool Read(CXStream& stream, CXPropertySetFactory& factory);

  // A shared property here (IsShared) is only read through: a writer takes
  // it through the writable FindProperty or PropertyAt.
  CXPropertyList Properties;
  CXAttributeSet Attributes;
  bool FromDefinition = false;
  // -1: a read completes the set from the definition of its Name.
  int32_t DefinitionMode = -1;

 private:
  void Build(const char* name);
  // The index of the first property FindProperty answers among the set's
  // own, -1 for one inside a complex property or none.
  int32_t IndexOfProperty(const CXString& name, const CXProperty** found) const;
  // The property at i as one of the set's own; null when memory runs out.
  CXProperty* OwnPropertyAt(size_t i);
  // Each property's leaves shared, as ShareLeaves shares them, and each
  // plain single value that another set read before holds replaced by the
  // process's one (its own leaves then left as they are, since it goes).
  void ShareProperties();
};
