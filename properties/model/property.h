// Properties: the values that travel in IFC property sets and stay with the
// nodes of the project's IFC tree. Six kinds mirror the IFC property
// entities; each has a stream record after an int32 tag that names its kind.
//
// Value texts: integers "%d", reals "%*.*f" with width 1 and 15 decimals,
// booleans "1" and "0", logicals "1" UNKNOWN, "2" FALSE, "3" TRUE.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "addon/foundation/foundation.h"
#include "properties/attributes/attribute.h"
#include "properties/model/data_type_name.h"

class CXPropertyViewer;
class CXProperty;

// Deletes a property unless it is one the whole process shares (see
// CXPropertySet), which lives as long as the process.
struct CXPropertyDelete {
  void operator()(CXProperty* property) const;
};
using CXPropertyPtr = std::unique_ptr<CXProperty, CXPropertyDelete>;
using CXPropertyList = std::vector<CXPropertyPtr>;

// A value text and the name of its IFC data type.
struct CXValuePair {
  CXString value;
  CXString dataType;
};

class CXProperty {
 public:
  static constexpr int32_t kTag = TypeCodeOf("PRSP");

  // Attributes Name (2) and Description (3), both without a value.
  CXProperty();
  virtual ~CXProperty();
  CXProperty(const CXProperty&) = delete;
  CXProperty& operator=(const CXProperty&) = delete;

  // The record after the tag, in the layout of the stream's version; false
  // when the stream cannot hold it or it names a kind that is not known,
  // and the property is then incomplete.
  [[nodiscard]] virtual bool Read(CXStream& stream);
  // The editor of this property in a dialog; null for a complex property.
  virtual CXPropertyViewer* CreateViewer(int16_t dialog) = 0;
  virtual bool IsSet() const = 0;
  // Takes over the values of a property of the same kind; false, nothing
  // changed, for another kind.
  virtual bool Assign(const CXProperty& source) = 0;
  virtual int32_t Tag() const;
  // Always the current layout.
  virtual void Write(CXStream& stream) const;

  // A new, empty property of the kind of the tag; null for 'PRSP', any other
  // value and when memory runs out.
  static CXProperty* CreateByTag(int32_t tag);

  CXString GetName() const;
  // Whether GetName() equals the name, without the copy: a name without a
  // buffer matches nothing, as a copy always has one.
  bool HasName(const CXString& name) const;
  void SetName(const CXString& name);
  void SetName(const char* name);

  // One of the properties the whole process shares: only read through,
  // never written into nor deleted.
  bool IsShared() const { return shared_; }

  // The flags sit together ahead of the set: one after it took a word of
  // padding in every property of every node.
  bool Optional = false;
  bool ReadOnly = false;
  bool Reserved = false;

 private:
  friend class CXPropertySet;
  bool shared_ = false;

 public:
  CXAttributeSet Attributes;
};

class CXPropertySimple : public CXProperty {
 public:
  ~CXPropertySimple() override;
};

class CXPropertySingleValue : public CXPropertySimple {
 public:
  static constexpr int32_t kTag = TypeCodeOf("PRSV");

  ~CXPropertySingleValue() override;
  [[nodiscard]] bool Read(CXStream& stream) override;
  CXPropertyViewer* CreateViewer(int16_t dialog) override;
  bool IsSet() const override;
  bool Assign(const CXProperty& source) override;
  int32_t Tag() const override;
  void Write(CXStream& stream) const override;

  // "UNKNOWN|FALSE|TRUE" for the data type "IfcLogical" (with case), else "".
  const char* ChoiceList() const;

  CXString Value;
  // The flag sits between the texts, in the room the shared name's
  // alignment would leave, so that a single value takes 104 bytes.
  bool HasValue = false;
  CXDataTypeName DataType;
};

class CXPropertyEnumValue : public CXPropertySimple {
 public:
  static constexpr int32_t kTag = TypeCodeOf("PREV");

  ~CXPropertyEnumValue() override;
  [[nodiscard]] bool Read(CXStream& stream) override;
  CXPropertyViewer* CreateViewer(int16_t dialog) override;
  bool IsSet() const override;
  bool Assign(const CXProperty& source) override;
  int32_t Tag() const override;
  void Write(CXStream& stream) const override;

  // Appends a copy unless an equal pair (both texts, with case) is there;
  // an append gives the property a value.
  void AddValue(const CXValuePair& pair);

  std::vector<CXValuePair> Values;
  bool HasValue = false;
  CXString EnumerationName;
};

class CXPropertyBoundedValue : public CXPropertySimple {
 public:
  static constexpr int32_t kTag = TypeCodeOf("PRBV");

  ~CXPropertyBoundedValue() override;
  [[nodiscard]] bool Read(CXStream& stream) override;
  CXPropertyViewer* CreateViewer(int16_t dialog) override;
  bool IsSet() const override;
  bool Assign(const CXProperty& source) override;
  int32_t Tag() const override;
  void Write(CXStream& stream) const override;

  CXString LowerValue;
  CXString LowerType;
  CXString UpperValue;
  CXString UpperType;
  bool HasValue = false;
  // Kept in memory only: false after a read.
  bool UpperSet = false;
  bool LowerSet = false;
};

// The kinds whose record holds only whether they have a value: reference
// and table values, whose values the add-on does not keep.
class CXPropertyFlagOnly : public CXPropertySimple {
 public:
  ~CXPropertyFlagOnly() override;
  [[nodiscard]] bool Read(CXStream& stream) override;
  bool IsSet() const override;
  void Write(CXStream& stream) const override;

  bool HasValue = false;
};

class CXPropertyReferenceValue : public CXPropertyFlagOnly {
 public:
  static constexpr int32_t kTag = TypeCodeOf("PRRV");

  ~CXPropertyReferenceValue() override;
  CXPropertyViewer* CreateViewer(int16_t dialog) override;
  bool Assign(const CXProperty& source) override;
  int32_t Tag() const override;
};

class CXPropertyTableValue : public CXPropertyFlagOnly {
 public:
  static constexpr int32_t kTag = TypeCodeOf("PRTV");

  ~CXPropertyTableValue() override;
  CXPropertyViewer* CreateViewer(int16_t dialog) override;
  bool Assign(const CXProperty& source) override;
  int32_t Tag() const override;
};

class CXPropertyComplex : public CXProperty {
 public:
  static constexpr int32_t kTag = TypeCodeOf("PRCP");

  ~CXPropertyComplex() override;
  [[nodiscard]] bool Read(CXStream& stream) override;
  CXPropertyViewer* CreateViewer(int16_t dialog) override;
  // At least one child is set.
  bool IsSet() const override;
  bool Assign(const CXProperty& source) override;
  int32_t Tag() const override;
  void Write(CXStream& stream) const override;

  // Takes the child; a null child is not appended.
  void AddChild(CXProperty* child);
  int32_t ChildCount() const { return int32_t(Children.size()); }
  // Null outside 0 to ChildCount() - 1.
  CXProperty* ChildAt(int32_t i) const;
  // The first child of that Name (with case), depth first through nested
  // complex properties, whose own names are not compared; null when none.
  CXProperty* FindChild(const CXString& name) const;

  CXPropertyList Children;
};
