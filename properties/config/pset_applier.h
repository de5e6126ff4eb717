// The configured rows applied to one host element and the IFC object that
// stands for it: on export the Save rows write library-part parameters into
// properties of named sets, on import and on the update command the Update
// rows read properties into the parameters and store the element. Each row
// that fails is one report line; the other rows go on.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "addon/elements/elements.h"
#include "addon/foundation/foundation.h"
#include "exchange/session/session.h"
#include "properties/config/pset_config.h"
#include "step/typed/typed.h"

// A text with its hash.
class CXHashString {
 public:
  CXHashString() = default;
  explicit CXHashString(const char* from) { Set(from); }
  virtual ~CXHashString() = default;
  void Set(const char* from) {
    text.Assign(from ? from : "");
    hash = from ? StringHash(from) : 0;
  }

  CXString text;
  uint32_t hash = 0;
};

// Hashed texts in order, searched by hash and then by text with case: the
// first equal entry answers.
class CXHashStringList {
 public:
  void Append(const char* text);
  int32_t Find(const char* text) const;
  int32_t Count() const { return int32_t(items_.size()); }
  void Clear() {
    items_.clear();
    first_.clear();
  }
  const CXHashString& At(int32_t i) const { return items_[size_t(i)]; }

 private:
  std::vector<CXHashString> items_;
  std::unordered_map<std::string, int32_t> first_;
};

// Result codes of a row.
enum : int32_t {
  kRowDone = 0,
  kRowNotLoaded = 1,
  kRowParamNotFound = 2,
  kRowTypeMismatch = 3,
  kRowDimension = 4,
  kRowNotANumber = 5,
  kRowTextCut = 6,
  kRowNoElement = 7,
  kRowUndefinedParam = 8,
  kRowWriteFailed = 9,
  kRowPropertyNotFound = 10,
};

// One element's rows against one IFC object.
class CXPsetApplier {
 public:
  explicit CXPsetApplier(const ifc::IfcObject_Hnd& object) : object_(object) {}
  virtual ~CXPsetApplier() = default;

  // At the start of every row: the object live, the element's parameter
  // names read once, the set of the row's name looked up (and its property
  // names read) when it differs from the one held.
  bool Prepare(const CXString& setName, CXAPIElement& element);
  bool ExportRow(exchange::ExportContext& context, CXAPIElement& element, const CXString& setName,
                 const CXPsetConfRow& row);
  bool ImportRow(CXAPIElement& element, const CXString& setName, const CXPsetConfRow& row);
  void ReportError(int32_t code, CXAPIElement& element, const CXString& setName, const CXPsetConfRow& row);

  bool Ready() const { return ready_; }
  const ifc::IfcPropertySet_Hnd& CurrentSet() const { return set_; }

 private:
  // The row's formula over the value text, which must read whole as a
  // number; false, with code 5 reported, when it does not or the formula
  // cannot be computed with it.
  bool ApplyFormula(CXAPIElement& element, const CXString& setName, const CXPsetConfRow& row, const char* variable,
                    CXString* valueText);

  ifc::IfcObject_Hnd object_;
  ifc::IfcPropertySet_Hnd set_;
  bool ready_ = false;
  int32_t setPropertyCount_ = -1;
  CXHashStringList setProperties_;
  int32_t paramCount_ = -1;
  CXHashStringList params_;
};

// The text up to the first "(" is the name; "(r)(c)" or "(r)" give the
// indices from 0 (column 0 for one index), -2 each when neither reads.
// Without "(" the whole text and -1 each, and false.
bool SplitParamIndex(const CXString& text, CXString* name, int32_t* row, int32_t* column);
// The factor of a conversion kind: 1 for none, else the current unit factor.
double ConversionFactor(int32_t conversion);

bool ApplyPsetRow(CXPsetApplier& applier, exchange::ExportContext* context, CXAPIElement& element,
                  const CXString& setName, const CXPsetConfRow& row, int32_t command);
// The rows of the command for one element; the result of the last row
// applied, false when none was.
bool ApplyConfiguredPsets(exchange::ExportContext* context, int32_t elementType, int32_t uniqueId,
                          const ifc::IfcObject_Hnd& object, int32_t command);
bool ApplyConfiguredPsetsOnExport(exchange::ExportContext& context, int32_t elementType, int32_t uniqueId,
                                  const ifc::IfcObject_Hnd& object);
// Update rows with the flag, else Load rows.
bool ApplyConfiguredPsetsOnImport(int32_t elementType, int32_t uniqueId, const ifc::IfcObject_Hnd& object,
                                  bool update);
// The update command's pass over the roots of a re-read file: each product
// updates the first door, window, object, lamp or zone (passing the filter)
// that carries its GlobalId. Releases the configuration at its end.
uint8_t ApplyConfiguredPsetsToObjects(const std::vector<ifc::IfcInstance*>& roots);
