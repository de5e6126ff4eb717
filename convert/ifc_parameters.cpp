/*
 * Turns a set of root type attributes into library part parameters and a value-list script, and
 * reads such parameters back. ParameterOf and AppendAttributeLines handle one attribute;
 * WriteIfcParameters and WriteSelectedParameters apply them to a whole set or to a choice by name.
 * The results go to an open element through AddSelectedParameters, or as text values to an element
 * entry through WriteRootTypeValues, over which WriteInstanceRootTypeValues lays the object's own
 * values. In the other direction FindRootTypeValue serves both readers of an entry's root type,
 * while ReadRootConversion parses a stored text with ReadField.
 */
#include "convert/ifc_parameters.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "addon/hostapi/hostapi.h"

namespace convert {
namespace {

constexpr const char* kBeginMarker = "\n!! IFC2X Value List Begin !!\n";
constexpr const char* kEndMarker = "\n!! IFC2X Value List End !!\n";
constexpr const char* kRootTypeParameter = "Ifc2xRootType";
// Bounds the search in FindRootTypeValue, which otherwise ends at a match or at the first index
// that ElemRec_GetParam refuses.
constexpr int32_t kMaxWalkedParameters = 1000;
// Bounds the records ReadRootConversion takes after A and B; text beyond them stays unread without
// an error.
constexpr int32_t kMaxStoredParameters = 1024;
// Longest field in bytes that ReadField accepts: one of 254 bytes makes it return false instead of
// being cut.
constexpr size_t kMaxField = 253;

bool NoCase(const char* a, const char* b) { return hostapi::CompareText(a, b, false); }

shapes::CXParam ParameterOf(const RootConversionAttribute& a) {
  return shapes::CXParam(a.plName.c_str(), a.name.c_str(), a.defaultValue.c_str(), IfcTypeToParamType(a.type.c_str()),
                         false, false);
}

// The enumeration's values line and the lock line of a disabled attribute.
void AppendAttributeLines(const RootConversionAttribute& a, CXString* script) {
  // The enumeration is appended as it stands, with no quotes or commas added, while the
  // parameter's name is quoted here.
  if (!a.enumeration.empty())
    script->Append("values \"").Append(a.plName.c_str()).Append("\" ").Append(a.enumeration.c_str()).Append("\n");
  if (a.disabled) script->Append("lock '").Append(a.plName.c_str()).Append("'\n");
}

// The value of the entry's "Ifc2xRootType" parameter among its first
// parameters; false when it has none.
bool FindRootTypeValue(ElemRecArray records, int32_t i, std::string* value) {
  for (int32_t n = 0; n < kMaxWalkedParameters; ++n) {
    char name[33] = {};
    char text[257] = {};
    int32_t kind = 0;
    if (!ElemRec_GetParam(records, i, n, name, &kind, text, nullptr)) return false;
    if (!NoCase(name, kRootTypeParameter)) continue;
    // A root type parameter of another kind than text still counts as found, but with an empty
    // value.
    value->assign(kind == 2 ? text : "");
    return true;
  }
  return false;
}

// One "<text>;" field from *p; END outside a field ends the list.
bool ReadField(const char*& p, std::string* field) {
  while (*p && *p != '<') {
    // "END" is looked for only between fields, so "<END>;" is read as a field holding that word.
    if (std::strncmp(p, "END", 3) == 0) return false;
    ++p;
  }
  if (!*p) return false;
  const char* begin = ++p;
  while (*p && !(p[0] == '>' && p[1] == ';')) ++p;
  // A field without its closing ">;" fails too. By then p has moved past the "<", so callers stop
  // at the first false and do not try again.
  if (!*p || size_t(p - begin) > kMaxField) return false;
  field->assign(begin, size_t(p - begin));
  p += 2;
  return true;
}

}  // namespace

int32_t IfcTypeToParamType(const char* ifcType) {
  const char* t = ifcType ? ifcType : "";
  const size_t n = std::strlen(t);
  // Only the last four characters are compared, so "IfcRailingTypeEnum" gives text. The length
  // must exceed four, which also keeps t + n - 4 inside the string for short names.
  if (n > 4 && NoCase(t + n - 4, "Enum")) return shapes::kParamText;
  if (NoCase(t, "IfcBoolean")) return shapes::kParamBoolean;
  if (NoCase(t, "IfcLabel")) return shapes::kParamText;
  if (NoCase(t, "IfcInteger")) return shapes::kParamInteger;
  return shapes::kParamReal;
}

bool WriteIfcParameters(const CXRootTypeAttributes& set, shapes::CXParamList* parameters, CXString* script) {
  if (!script || !parameters) return false;
  // The title, the root type and one per attribute, given their room at once.
  if (!set.attributes.empty()) parameters->reserve(parameters->size() + 2 + set.attributes.size());
  for (size_t k = 0; k < set.attributes.size(); ++k) {
    const RootConversionAttribute& a = set.attributes[k];
    // The heading and the root type are written along with the first attribute, so a set without
    // attributes leaves both the list and the script as they were.
    if (k == 0) {
      parameters->emplace_back("Title", "IFC 2x Parameters", "IFC 2x Parameters", shapes::kParamHeading, false,
                               false);
      parameters->emplace_back(kRootTypeParameter, "RootType", set.rootType.c_str(), shapes::kParamText, false,
                               false);
      // Text already in the script suppresses the begin marker; the value lines are then appended
      // behind that text.
      if (script->GetLength() == 0) script->Append(kBeginMarker);
      script->Append("values \"").Append(kRootTypeParameter).Append("\" \"").Append(set.rootType.c_str()).Append(
          "\"\n");
    }
    parameters->push_back(ParameterOf(a));
    AppendAttributeLines(a, script);
  }
  if (script->GetLength() > 0 && !set.attributes.empty()) script->Append(kEndMarker);
  return true;
}

bool CXRootTypeAttributes::WriteSelectedParameters(shapes::CXParamList* parameters, CXString* script,
                                                   const std::vector<std::string>& names) const {
  if (!script || !parameters) return false;
  for (const RootConversionAttribute& a : attributes) {
    bool selected = false;
    // The outer loop runs over the attributes, so the parameters keep the set's order, not that of
    // names, and a name given twice adds nothing twice. A name that fits no attribute is passed
    // over.
    for (const std::string& n : names) selected = selected || NoCase(n.c_str(), a.plName.c_str());
    if (!selected) continue;
    if (script->GetLength() == 0) script->Append(kBeginMarker);
    parameters->push_back(ParameterOf(a));
    AppendAttributeLines(a, script);
  }
  if (script->GetLength() > 0) script->Append(kEndMarker);
  return true;
}

namespace {

// The host's kind of definition for a parameter type: integer, length,
// angle, boolean, title, else text.
int32_t DefinitionKind(int32_t type) {
  switch (type) {
    case shapes::kParamInteger: return 4;
    case shapes::kParamLength:
    case shapes::kParamReal: return 1;
    case shapes::kParamAngle: return 6;
    case shapes::kParamBoolean: return 3;
    case shapes::kParamHeading: return 5;
    default: return 2;
  }
}

// A parameter defined at position n of the element: texts and titles by
// their text, the others by their value read as a number (0 when empty).
bool DefineSelected(CXAPIElement& element, int32_t n, const shapes::CXParam& p) {
  const int32_t kind = DefinitionKind(p.type);
  // Only the title, kind 5, is defined with this flag false.
  const bool entry = kind != 5;
  if (kind == 2 || kind == 5) {
    char text[256] = {};
    // At most 255 bytes are copied into the zeroed buffer, so the text stays terminated however
    // long the value is.
    std::strncpy(text, p.value.GetText(), sizeof text - 1);
    return element.DefineParam(n, p.name.GetText(), p.description.GetText(), kind, text, entry);
  }
  const double number = p.value.GetLength() > 0 ? std::strtod(p.value.GetText(), nullptr) : 0.0;
  if (kind == 3) {
    // The value goes through an untyped address, so each kind needs a variable of its own width:
    // one byte here, an int32_t for integers, a double for lengths and angles.
    const uint8_t on = number != 0.0 ? 1 : 0;
    return element.DefineParam(n, p.name.GetText(), p.description.GetText(), kind, &on, entry);
  }
  if (kind == 4) {
    // The range is tested before the cast because converting a double outside int32_t is
    // undefined. "12.9" becomes 12, "3000000000" becomes 0, and so does a NaN, which fails both
    // comparisons.
    const int32_t whole = number >= -2147483648.0 && number <= 2147483647.0 ? int32_t(number) : 0;
    return element.DefineParam(n, p.name.GetText(), p.description.GetText(), kind, &whole, entry);
  }
  return element.DefineParam(n, p.name.GetText(), p.description.GetText(), kind, &number, entry);
}

}  // namespace

bool CXRootTypeAttributes::AddSelectedParameters(CXAPIElement* element, const std::vector<std::string>& names) const {
  if (!element || attributes.empty()) return false;
  shapes::CXParamList selected;
  CXString script;
  (void)WriteSelectedParameters(&selected, &script, names);
  // Each selected attribute once, however often its name is given.
  const int32_t count = int32_t(selected.size());
  // Names that select nothing are no failure; the element is left untouched.
  if (count == 0) return true;
  double a = 1.0, b = 1.0;
  // A refused extension also returns true, with no parameter defined and no script set. The sizes
  // a and b received here are handed on to WriteParamSection.
  if (!element->ExtendParams(count, &a, &b)) return true;
  // The new positions are the last ones, counted after the extension: with 8 parameters now and 3
  // of them new, first is 5 and the loop defines 5, 6 and 7.
  const int32_t first = element->GetParamCount() - count;
  for (int32_t k = 0; k < count; ++k) (void)DefineSelected(*element, first + k, selected[size_t(k)]);
  (void)element->WriteParamSection(a, b);
  if (script.GetLength() > 0) (void)element->SetValueListScript(script.GetText());
  return true;
}

bool WriteRootTypeValues(const CXRootTypeAttributes& set, ElemRecArray records, int32_t i) {
  shapes::CXParamList block;
  CXString script;
  (void)WriteIfcParameters(set, &block, &script);
  // The block serves only as a list of names and values, and its script is dropped. Kind 2 is
  // passed for each of them, so numbers and booleans are set as text too.
  for (const shapes::CXParam& p : block) (void)ElemRec_SetParam(records, i, p.name.GetText(), 2, p.value.GetText());
  return true;
}

namespace {

// An unset string and one without text both become empty, which WriteInstanceRootTypeValues takes
// as "no value of its own".
std::string TextOf(const ifc::IfcString& s) { return s.IsSet() && s.Text() ? s.Text() : ""; }
template <class Enum>
std::string NameOf(const Enum& e) {
  return e.Name() ? e.Name() : "";
}

// The instance's own value of an attribute its root type carries as a
// parameter: ObjectType, Tag and the enumerated type by its item's name;
// empty when unset. Name and Description are the IFC tree's.
std::string InstanceValue(const ifc::IfcObject_Hnd& object, const std::string& rootType,
                          const std::string& attribute) {
  using namespace ifc;
  IfcInstance* i = object.instance;
  if (!IsLiveInstance(i)) return {};
  const auto is = [&](const char* a) { return NoCase(attribute.c_str(), a); };
  const auto of = [&](const char* t) { return NoCase(rootType.c_str(), t); };
  if (is("ObjectType")) return TextOf(IfcObject_Hnd(i).GetObjectType());
  // Tag is read through an element handle, so the instance is first checked to be an IfcElement;
  // another object gives an empty value.
  if (is("Tag")) return i->HasEntity(kIfcElement) ? TextOf(IfcElement_Hnd(i).GetTag()) : "";
  if (of("IfcRailing") && is("PredefinedType")) return NameOf(IfcRailing_Hnd(i).GetPredefinedType());
  // The attribute is called CoveringType in the set, but its value comes from the covering's
  // predefined type.
  if (of("IfcCovering") && is("CoveringType")) return NameOf(IfcCovering_Hnd(i).GetPredefinedType());
  if (of("IfcStair") && is("ShapeType")) return NameOf(IfcStair_Hnd(i).GetShapeType());
  if (of("IfcRamp") && is("ShapeType")) return NameOf(IfcRamp_Hnd(i).GetShapeType());
  return {};
}

}  // namespace

bool WriteInstanceRootTypeValues(const CXRootTypeAttributes& set, const ifc::IfcObject_Hnd& object,
                                 ElemRecArray records, int32_t i) {
  (void)WriteRootTypeValues(set, records, i);
  for (const RootConversionAttribute& a : set.attributes) {
    // Runs after the defaults were written, so an empty result leaves the attribute's default in
    // place. The attribute is looked up by its IFC name and set under its plName.
    const std::string value = InstanceValue(object, set.rootType, a.name);
    if (!value.empty()) (void)ElemRec_SetParam(records, i, a.plName.c_str(), 2, value.c_str());
  }
  return true;
}

bool ReadRootTypeParam(const char* rootType, ElemRecArray records, int32_t i) {
  std::string value;
  // The null test comes first, so the entry is not searched without a text to compare.
  return rootType && FindRootTypeValue(records, i, &value) && NoCase(value.c_str(), rootType);
}

bool SetRootTypeParam(ElemRecArray records, int32_t i, CXString* rootType) {
  std::string value;
  // On false the caller's string keeps its former text.
  if (!rootType || !FindRootTypeValue(records, i, &value)) return false;
  rootType->Assign(value.c_str());
  return true;
}

int32_t RootConversionAttributeKind(const shapes::CXParam& parameter) {
  // The code 0 that ReadRootConversion stores for an unknown type comes out as -1.
  return parameter.type >= 1 && parameter.type <= 15 ? parameter.type : -1;
}

bool ReadRootConversion(const char* text, shapes::CXParamList* parameters) {
  if (!text || !parameters) return false;
  const char* p = text;
  std::string field, value;
  // The heading must be there and not be empty, but its text is not kept.
  if (!ReadField(p, &field) || field.empty()) return false;
  for (const char* size : {"A", "B"}) {
    // The labels must come in the order A, B. "<Part>;<A>;<0.9>;<B>;<2.1>;" gives two length
    // parameters with the values 0.9 and 2.1; if B fails, A is already in the list when false is
    // returned.
    if (!ReadField(p, &field) || !NoCase(field.c_str(), size) || !ReadField(p, &value)) return false;
    parameters->emplace_back(size, size, value.c_str(), shapes::kParamLength, false, false);
  }
  for (int32_t n = 0; n < kMaxStoredParameters; ++n) {
    std::string name, type, description, flags;
    // A record counts only with its five fields; an incomplete last one is dropped and the result
    // is still true, as it is for a text with no records.
    if (!ReadField(p, &name) || !ReadField(p, &type) || !ReadField(p, &description) || !ReadField(p, &value) ||
        !ReadField(p, &flags))
      break;
    int32_t code = std::atoi(type.c_str());
    // atoi gives 0 for a type that is no number, so such a field and a code like 16 end up alike
    // as 0.
    if (code < 1 || code > 15) code = 0;
    parameters->emplace_back(name.c_str(), description.c_str(), value.c_str(), code, NoCase(flags.c_str(), "CHILD"),
                             NoCase(flags.c_str(), "BOLD"));
  }
  return true;
}

}  // namespace convert
