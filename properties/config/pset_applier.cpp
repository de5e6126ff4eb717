/*
 * Carries values between an element's library-part parameters and the property sets of one IFC
 * object, following the configured rows. The export and import entries acquire the configuration
 * and call ApplyConfiguredPsets, which loads the element, finds the row groups of its library part
 * and passes each row through ApplyPsetRow to ExportRow or ImportRow. Both begin with Prepare,
 * whose lists of parameters and properties the applier keeps from row to row, and both run
 * ApplyFormula. A row that fails does not stop the rows after it. ApplyConfiguredPsetsToObjects
 * does the update for many objects, pairing them with elements by GlobalId.
 */
#include "properties/config/pset_applier.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "properties/config/expression.h"
#include "properties/elements/ifc_values.h"
#include "properties/elements/named_property_sets.h"
#include "properties/model/ifc_property_access.h"

namespace {

constexpr int16_t kFirstCodeText = 26;    // code n: item 26 + n of the interface texts
constexpr int16_t kUndefinedErrorText = 33;
constexpr int16_t kRowErrorFormat = 37;

// The element types that ApplyConfiguredPsetsToObjects searches, in this order; for a GlobalId
// found twice the earlier type wins.
const int32_t kUpdatedTypes[] = {ElemType_Door, ElemType_Window, ElemType_Object, ElemType_Lamp, ElemType_Zone};

// Names starting with "@" are no library-part parameters: they skip the parameter list and go to
// the element's own GetParamAsText and SetSizeFromText.
bool IsPseudo(const CXString& name) { return name.GetLength() > 0 && name.GetText()[0] == '@'; }

}  // namespace

void CXHashStringList::Append(const char* text) {
  items_.emplace_back(text);
  // emplace leaves an entry that is already there, so a repeated text keeps its first index: after
  // "A", "B", "A", Find("A") gives 0.
  first_.emplace(items_.back().text.GetText(), int32_t(items_.size()) - 1);
}

int32_t CXHashStringList::Find(const char* text) const {
  if (!text) return -1;
  const auto found = first_.find(text);
  return found == first_.end() ? -1 : found->second;
}

// Splits a configured parameter name into its name and zero-based indices: "A(2)(3)" gives "A", 1
// and 2, and "A(2)" gives "A", 1 and 0. Without a parenthesis both indices are -1 and the result
// is false; with one that holds no number, as in "A(x)", they are -2 and the result is still true.
// Each out pointer may be null.
bool SplitParamIndex(const CXString& text, CXString* name, int32_t* row, int32_t* column) {
  const char* all = text.GetText();
  const char* open = std::strchr(all, '(');
  if (!open) {
    if (name) name->Assign(all);
    if (row) *row = -1;
    if (column) *column = -1;
    return false;
  }
  if (name) {
    name->Assign(all);
    name->Truncate(int32_t(open - all));
    if (open == all) name->Empty();
  }
  int r = 0, c = 0;
  int32_t outRow = -2, outColumn = -2;
  if (std::sscanf(open, "(%d)(%d)", &r, &c) == 2) {
    outRow = r - 1;
    outColumn = c - 1;
  } else if (std::sscanf(open, "(%d)", &r) == 1) {
    outRow = r - 1;
    outColumn = 0;
  }
  if (row) *row = outRow;
  if (column) *column = outColumn;
  return true;
}

double ConversionFactor(int32_t conversion) {
  switch (conversion) {
    case CXPsetConfRow::kLength: return LengthUnitFactor;
    case CXPsetConfRow::kAngle: return AngleUnitFactor;
    case CXPsetConfRow::kArea: return AreaUnitFactor;
    case CXPsetConfRow::kVolume: return VolumeUnitFactor;
    // Covers kNoConversion as well as a value outside the enumeration.
    default: return 1.0;
  }
}

// Readies the lists that the row methods search. A negative count means not read yet, so the
// parameters are read from the first element passed in and reused afterwards; an applier must
// therefore serve a single element.
bool CXPsetApplier::Prepare(const CXString& setName, CXAPIElement& element) {
  ready_ = false;
  if (!ifc::IsLiveInstance(object_.instance)) return false;
  if (paramCount_ < 0) {
    // An element whose part has no parameters still runs its rows, with an
    // empty list: rows naming a parameter report it, "@" rows go on.
    paramCount_ = element.GetParamCount();
    for (int32_t k = 0; k < paramCount_; ++k) {
      const char* name = element.GetParamName(k);
      // A nameless parameter still takes a place, because an index in this list is used as the
      // element's parameter index. The blank also keeps a row with an empty parameter name from
      // matching it.
      params_.Append(name && *name ? name : " ");
    }
  }
  // A live set of another name is dropped together with its property list, and the negative count
  // makes the block below look up the set asked for.
  if (ifc::IsLiveInstance(set_.instance) &&
      !hostapi::CompareText(properties::TextOf(set_.GetName()).GetText(), setName.GetText(), true)) {
    set_ = ifc::IfcPropertySet_Hnd();
    setPropertyCount_ = -1;
    setProperties_.Clear();
  }
  if (setPropertyCount_ < 0) {
    set_ = FindPropertySetByName(object_, setName.GetText());
    setPropertyCount_ = 0;
    CXString name;
    // Names are appended in the set's order until one cannot be read, so an index from
    // setProperties_ is also the property's position in the set.
    while (set_.instance && GetPropertyNameAt(set_, setPropertyCount_, &name)) {
      setProperties_.Append(name.GetText());
      ++setPropertyCount_;
    }
  }
  ready_ = true;
  return true;
}

// Replaces the value text by the formula's result; a row without a formula keeps its text. With
// the formula "PLParam/1000" and the text "250" the expression becomes "250/1000" and the result
// 0.25. A text that is no number, a malformed formula and a division by nearly zero are all
// reported as kRowNotANumber, and the text then stays as it was.
bool CXPsetApplier::ApplyFormula(CXAPIElement& element, const CXString& setName, const CXPsetConfRow& row,
                                 const char* variable, CXString* valueText) {
  if (row.formula.GetLength() == 0) return true;
  // The formula gets a number, never the text itself: a text such as
  // "2)*(1000" would change the formula. A negative number goes in
  // parentheses, so that its sign never joins an operator before it.
  double input = 0.0;
  double result = 0.0;
  bool computed = properties::ReadWholeNumber(valueText->GetText(), &input);
  if (computed) {
    std::string number = properties::ShortestRealText(input);
    if (input < 0) number = "(" + number + ")";
    CXExpression expression(row.formula.GetText());
    (void)ReplaceWord(expression.text, variable, number.c_str());
    computed = EvaluateExpression(expression, &result);
  }
  if (!computed) {
    ReportError(kRowNotANumber, element, setName, row);
    return false;
  }
  valueText->SetDouble(result);
  return true;
}

// Reads the parameter, applies the formula and writes the result to the property set. The formula
// runs on the value before the unit factor is handed to the write; ImportRow hands the factor to
// the read and runs its formula afterwards.
bool CXPsetApplier::ExportRow(exchange::ExportContext& context, CXAPIElement& element, const CXString& setName,
                              const CXPsetConfRow& row) {
  if (!Prepare(setName, element)) return false;
  CXString name;
  int32_t r = -1, c = -1;
  (void)SplitParamIndex(row.paramName, &name, &r, &c);
  CXString typeText, valueText;
  int32_t code = kRowDone;
  if (IsPseudo(name)) {
    code = element.GetParamAsText(name.GetText(), typeText, valueText);
  } else {
    const int32_t index = params_.Find(name.GetText());
    if (index < 0) {
      // An optional row whose parameter is missing still returns false but reports nothing.
      if (!row.optional) ReportError(kRowUndefinedParam, element, setName, row);
      return false;
    }
    code = element.GetParamText(index, name.GetText(), r, c, typeText, valueText);
  }
  if (code != kRowDone) {
    ReportError(code, element, setName, row);
    return false;
  }
  // Looked up before the write: -1 tells SetPropertyValueByType that the name is not in the list
  // yet.
  const int32_t index = setProperties_.Find(row.name.GetText());
  const double factor = ConversionFactor(row.conversion);
  if (!ApplyFormula(element, setName, row, "PLParam", &valueText)) return false;
  const bool written = SetPropertyValueByType(context, object_, set_, setName.GetText(), index, row.name.GetText(),
                                              row.type.GetText(), valueText.GetText(), factor);
  if (!written) {
    ReportError(kRowWriteFailed, element, setName, row);
    return false;
  }
  // A newly written property joins the list, so that a later row with the same name finds its
  // index instead of -1.
  if (index < 0) {
    setProperties_.Append(row.name.GetText());
    ++setPropertyCount_;
  }
  return true;
}

bool CXPsetApplier::ImportRow(CXAPIElement& element, const CXString& setName, const CXPsetConfRow& row) {
  if (!Prepare(setName, element)) return false;
  CXString name;
  int32_t r = -1, c = -1;
  (void)SplitParamIndex(row.paramName, &name, &r, &c);
  const int32_t index = setProperties_.Find(row.name.GetText());
  if (index < 0) {
    if (!row.optional) ReportError(kRowPropertyNotFound, element, setName, row);
    return false;
  }
  CXString valueText;
  if (!GetPropertyValueByType(set_, index, row.name.GetText(), row.type.GetText(), &valueText,
                              ConversionFactor(row.conversion))) {
    // Reported even for an optional row: the property is there, but its value could not be got.
    ReportError(kRowPropertyNotFound, element, setName, row);
    return false;
  }
  // Stays -1 for an "@" name, which is set by name below. The lookup comes before the formula, so
  // a missing parameter is reported rather than a formula error.
  int32_t param = -1;
  if (!IsPseudo(name)) {
    param = params_.Find(name.GetText());
    if (param < 0) {
      if (!row.optional) ReportError(kRowUndefinedParam, element, setName, row);
      return false;
    }
  }
  if (!ApplyFormula(element, setName, row, "IfcParam", &valueText)) return false;
  const int32_t code = IsPseudo(name) ? element.SetSizeFromText(name.GetText(), valueText.GetText())
                                      : element.SetParamByIndex(param, name.GetText(), r, c, valueText.GetText());
  if (code != kRowDone) {
    ReportError(code, element, setName, row);
    return false;
  }
  return true;
}

void CXPsetApplier::ReportError(int32_t code, CXAPIElement& element, const CXString& setName,
                                const CXPsetConfRow& row) {
  IFCXString what;
  what.PutUiText(code >= kRowNotLoaded && code <= kRowPropertyNotFound ? int16_t(kFirstCodeText + code)
                                                                       : kUndefinedErrorText);
  // The interface texts may yield nothing for the item; the line then carries the bare code
  // number.
  if (what.GetLength() == 0) {
    what.Assign("Undefined error message for the error type = ");
    what.PutInt(code);
  }
  CXString libPart;
  if (!element.GetLibPartFileName(libPart)) libPart.Assign("");
  IFCXString format;
  format.PutUiText(kRowErrorFormat);
  // The order of these fields must match the places in the interface text kRowErrorFormat:
  // message, library part, parameter name and type, set name, property name and type.
  std::string line = exchange::FillFields(
      format.GetText(), {what.GetText(), libPart.GetText(), row.paramName.GetText(), row.paramType.GetText(),
                         setName.GetText(), row.name.GetText(), row.type.GetText()});
  line += "\n";
  ReportStream().Put(line.c_str());
}

bool ApplyPsetRow(CXPsetApplier& applier, exchange::ExportContext* context, CXAPIElement& element,
                  const CXString& setName, const CXPsetConfRow& row, int32_t command) {
  switch (command) {
    // Saving needs an export context, while the import commands never use it, so
    // ApplyConfiguredPsetsOnImport can pass null.
    case kPsetSave: return context ? applier.ExportRow(*context, element, setName, row) : false;
    case kPsetLoad:
    case kPsetUpdate: return applier.ImportRow(element, setName, row);
    default: return false;
  }
}

// Expects the configuration to be acquired already and returns false when there is none, when the
// element cannot be loaded or when no group fits its library part. Otherwise the result is that of
// the last configured row run.
bool ApplyConfiguredPsets(exchange::ExportContext* context, int32_t elementType, int32_t uniqueId,
                          const ifc::IfcObject_Hnd& object, int32_t command) {
  CXPsetConfig* config = CurrentPsetConfig();
  if (!config) return false;
  CXPsetApplier applier(object);
  CXAPIElement element(elementType, UniqueIdOf{uniqueId});
  if (!element.Load()) return false;
  CXString fileName;
  if (!element.GetLibPartFileName(fileName)) fileName.Assign("");
  CXPagedArray<int32_t> groups;
  (void)config->FindGroupsOfLibPart(elementType, fileName, &groups);
  if (groups.Count() == 0) {
    if (config->absentWarning) {
      const std::string line = std::string("Warning: LibName=") + fileName.GetText() +
                               " has no conversion. TypeID:" + std::to_string(elementType) + " !\n";
      ReportStream().Put(line.c_str());
    }
    return false;
  }
  (void)element.LoadMemo();
  bool result = false;
  CXString setName;
  CXPsetConfRow row;
  // The link row is written on saving only, ahead of the configured rows, and its outcome does not
  // enter the result.
  if (command == kPsetSave && config->GetLinkRow(&setName, &row))
    (void)ApplyPsetRow(applier, context, element, setName, row, kPsetSave);
  CXPsetRowCursor cursor;
  for (bool more = config->FirstRow(command, groups, cursor, &setName, &row); more;
       more = config->NextRow(command, groups, cursor, &setName, &row))
    result = ApplyPsetRow(applier, context, element, setName, row, command);
  // Load and update run the same row code; only update stores the changed element here.
  if (command == kPsetUpdate) (void)element.Store();
  return result;
}

bool ApplyConfiguredPsetsOnExport(exchange::ExportContext& context, int32_t elementType, int32_t uniqueId,
                                  const ifc::IfcObject_Hnd& object) {
  if (!AcquirePsetConfig(kPsetSave)) return false;
  return ApplyConfiguredPsets(&context, elementType, uniqueId, object, kPsetSave);
}

bool ApplyConfiguredPsetsOnImport(int32_t elementType, int32_t uniqueId, const ifc::IfcObject_Hnd& object,
                                  bool update) {
  const int32_t command = update ? kPsetUpdate : kPsetLoad;
  if (!AcquirePsetConfig(command)) return false;
  return ApplyConfiguredPsets(nullptr, elementType, uniqueId, object, command);
}

uint8_t ApplyConfiguredPsetsToObjects(const std::vector<ifc::IfcInstance*>& roots) {
  // ApplyConfiguredPsets loads the element again from its type and unique id, so these two are all
  // that must be kept.
  struct Linked {
    int32_t type;
    int32_t uniqueId;
  };
  // The first element of each GlobalId, so that the pass over the products
  // finds its element at once.
  std::unordered_map<std::string, Linked> elements;
  for (const int32_t type : kUpdatedTypes) {
    int32_t count = 0;
    if (!ElemGetCount(type, &count)) continue;
    // Element indices run from 1 to count inclusive.
    for (int32_t index = 1; index <= count; ++index) {
      if (!ElemRec_PassesFilter(type, index, 1)) continue;
      CXAPIElement element(type, index);
      CXString globalId;
      int32_t instanceNumber = 0;
      // Elements with an empty GlobalId are left out, since they would otherwise pair with a
      // product whose GlobalId is empty too.
      if (!element.Load() || !element.GetGlobalId(globalId, &instanceNumber) || globalId.GetLength() == 0) continue;
      elements.emplace(globalId.GetText(), Linked{type, ElemRec_GetUniqueId(element.Record(), 0)});
    }
  }
  for (ifc::IfcInstance* root : roots) {
    if (!properties::IsA<ifc::IfcProduct_Hnd>(root)) continue;
    const CXString globalId = properties::TextOf(ifc::IfcRoot_Hnd(root).GetGlobalId());
    const auto found = elements.find(globalId.GetText());
    if (found == elements.end()) continue;
    (void)ApplyConfiguredPsetsOnImport(found->second.type, found->second.uniqueId, ifc::IfcObject_Hnd(root), true);
  }
  // The import calls above acquire the configuration and leave it acquired, so it is released
  // once, after the last object.
  ReleasePsetConfig();
  return 1;
}
