// The extended properties of one element: the earlier ones removed, the
// set of the element's fields written, and the fields read back.
#include "properties/elements/element_properties.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "addon/hostapi/hostapi.h"
#include "properties/config/pset_applier.h"
#include "properties/elements/extended_property_sets.h"
#include "properties/elements/ifc_values.h"
#include "properties/model/ifc_property_access.h"

using namespace properties;
using ifc::IfcInstance;

namespace {

constexpr int16_t kUnknownValueWarning = 90;

// Entry i must lie whole within the handle: for i = 2 it has to hold at least three records.
bool HasEntry(ElemRecArray records, int32_t i) {
  return records && i >= 0 && int64_t(i + 1) * kElemRecordSize <= hostapi::HandleSize(records);
}

// Checks nothing itself; callers test the entry with HasEntry first.
uint8_t* ConvOf(ElemRecArray records, int32_t i) { return ElemRec_At(records, i)->conv; }

// The field's value as the IFC value of its kind.
ifc::IfcValue FieldValue(const ElementFieldRow& row, const uint8_t* conv) {
  // Cleared because the results of the name lookups below are not checked: a lookup that writes
  // nothing then gives an empty text instead of stray bytes.
  char name[64] = {};
  switch (row.kind) {
    case kFieldByte: return IntegerValue(FieldAt<uint8_t>(conv, row.offset));
    case kFieldShort: return IntegerValue(FieldAt<int16_t>(conv, row.offset));
    case kFieldLong: return IntegerValue(FieldAt<int32_t>(conv, row.offset));
    case kFieldReal: return NumericValue(FieldAt<double>(conv, row.offset));
    case kFieldText: {
      // The text up to its terminator, never beyond its field.
      const char* text = reinterpret_cast<const char*>(conv + row.offset);
      // A text that fills its field has no terminator, so the length is bounded by the row; the
      // copy into a string then supplies the terminator for the call below.
      const size_t length = strnlen(text, size_t(row.length));
      return DescriptiveValue(std::string(text, length).c_str());
    }
    case kFieldPen: (void)GetPenName(FieldAt<int16_t>(conv, row.offset), name); break;
    case kFieldLineType: (void)GetLineTypeName(FieldAt<int16_t>(conv, row.offset), name); break;
    case kFieldMaterial: GetMaterialName(FieldAt<int16_t>(conv, row.offset), name); break;
    case kFieldFill: GetWallMaterialName(FieldAt<int16_t>(conv, row.offset), name); break;
    default: return ifc::IfcValue();
  }
  return DescriptiveValue(name);
}

// Must agree with the value that FieldValue makes for the same kind. Import looks only for this
// tag, so if the two differed, the property would be passed over and the field never restored.
uint8_t ValueTagOfKind(int16_t kind) {
  switch (kind) {
    case kFieldByte:
    case kFieldShort:
    case kFieldLong: return kTagInteger;
    case kFieldReal: return kTagNumericMeasure;
    default: return kTagDescriptiveMeasure;
  }
}

// The first single value of the complex property of that Name whose value
// is of the tag.
bool FindFieldValue(const ifc::IfcComplexProperty_Hnd& complex, const char* name, uint8_t tag, ifc::IfcValue* out) {
  for (IfcInstance* p : Members(complex.GetHasProperties())) {
    if (!IsA<ifc::IfcPropertySingleValue_Hnd>(p)) continue;
    if (!hostapi::CompareText(TextOf(ifc::IfcProperty_Hnd(p).GetName()).GetText(), name, true)) continue;
    const ifc::IfcValue value = ifc::IfcPropertySingleValue_Hnd(p).GetNominalValue();
    // A property of the right name but another type of value does not end the search; a later one
    // of the same name can still match.
    if (TagOf(value) != tag) continue;
    *out = value;
    return true;
  }
  return false;
}

// The instance number, the field name and the refused value fill the places of the warning text in
// this order.
void ReportUnknownValue(const ifc::IfcObject_Hnd& object, const char* field, int32_t value) {
  IFCXString text;
  text.PutWarning(kUnknownValueWarning);
  const std::string line =
      exchange::FillFields(text.GetText(), {int64_t(object.instance->number), field, value});
  ReportStream().Put(line.c_str());
}

// Whether the host knows the value of an index field. The indices of a
// zone's stamp come from a file that any program can write; an index the
// host has no part for would make the zone point at nothing.
bool KnownIndex(const ElementFieldRow& row, const uint8_t* conv, int32_t value) {
  // Indices count from 1 and 0 means no part, so the count itself is still valid: with 10 parts, 0
  // to 10 pass, while -1 and 11 are refused.
  if (std::strcmp(row.name, "SPACE LIBIND") == 0) return value >= 0 && value <= GetLibPartCount();
  if (std::strcmp(row.name, "SPACE LIBTYPE") == 0) {
    // 464 is the place of "SPACE LIBIND" in the zone's table. Its row is handled first, so this is
    // the index from the file if it was accepted, or the one the block held before.
    const int32_t index = FieldAt<int32_t>(conv, 464);
    // Without a part the only type that fits is 0.
    if (index <= 0) return value == 0;
    int32_t type = 0;
    CXString fileName;
    // The type must be that of the part the index names in this host, so a type stored for another
    // part is refused.
    return GetLibPartInfo(index, &type, &fileName) && type == value;
  }
  return true;
}

// Writes the value into the field; false when it was kept.
bool WriteField(const ElementFieldRow& row, const ifc::IfcValue& value, const ifc::IfcObject_Hnd& object,
                uint8_t* conv) {
  const int32_t at = row.offset;
  int32_t number = 0;
  switch (row.kind) {
    case kFieldByte:
    case kFieldShort:
    case kFieldLong:
      // A value that cannot be read as an integer leaves the field as it was.
      if (!IntegerOf(value, &number)) return false;
      if (row.kind == kFieldByte) {
        // Only the low byte is stored: 300 becomes 44.
        PutFieldAt<uint8_t>(conv, at, uint8_t(number & 0xFF));
        return true;
      }
      if (row.kind == kFieldShort) {
        // The low 16 bits keep negative numbers intact: -1 becomes 65535 by the mask and -1 again
        // as a signed field.
        PutFieldAt<int16_t>(conv, at, int16_t(number & 0xFFFF));
        return true;
      }
      // Only 32-bit fields get this far, and the check comes before the write so that a refused
      // index leaves the old one in place.
      if (!KnownIndex(row, conv, number)) {
        ReportUnknownValue(object, row.name, number);
        return false;
      }
      PutFieldAt<int32_t>(conv, at, number);
      return true;
    case kFieldReal: {
      double real = 0.0;
      if (!NumberOf(value, kTagNumericMeasure, &real)) return false;
      PutFieldAt<double>(conv, at, real);
      return true;
    }
    // Texts and the kinds stored by name go on to the second switch, as they all begin by reading
    // the same descriptive text.
    default: break;
  }
  CXString text;
  if (!TextOf(value, kTagDescriptiveMeasure, &text)) return false;
  switch (row.kind) {
    case kFieldText:
      // Clearing the whole field first removes the rest of a longer earlier text and provides the
      // terminator after the new one.
      std::memset(conv + at, 0, size_t(row.length));
      // At most one byte less than the field is copied: in a field of 32 bytes, a text of 40 is
      // cut to 31 and the last byte stays 0. A text row therefore needs a length of at least 1.
      std::memcpy(conv + at, text.GetText(), std::min(size_t(text.GetLength()), size_t(row.length - 1)));
      return true;
    // Pens, line types, materials and fills are searched by name in the lists of the running host,
    // so the index stored may differ from the one the element had when it was exported.
    case kFieldPen: PutFieldAt<int16_t>(conv, at, FindPenIndex(text.GetText())); return true;
    case kFieldLineType: PutFieldAt<int16_t>(conv, at, FindLineTypeIndex(text.GetText())); return true;
    case kFieldMaterial: PutFieldAt<int16_t>(conv, at, FindMaterialIndex(text.GetText())); return true;
    case kFieldFill: PutFieldAt<int16_t>(conv, at, FindWallMaterialIndex(text.GetText(), nullptr)); return true;
    default: return false;
  }
}

// The set of the element's fields under its complex property.
IfcInstance* BuildElementPropertySet(exchange::ExportContext& context, const char* typeName,
                                     ElementFieldTable table, const uint8_t* conv) {
  ifc::IfcSet<ifc::IfcProperty_Hnd> fields{ifc::IfcEmptyAggr()};
  for (const ElementFieldRow* row = table; row->kind != kFieldEnd; ++row) {
    // Rows of a kind outside 1 to 9 are skipped here and on import alike, so both directions carry
    // the same fields.
    if (row->kind < kFieldByte || row->kind > kFieldFill) continue;
    fields.Add(ifc::CreateIfcPropertySingleValue(context.Factory(), ifc::IfcString(row->name), ifc::IfcString(),
                                                 FieldValue(*row, conv), ifc::IfcUnit())
                   .instance);
  }
  // Named by the element type, because that name is what FindExtendedPropertySet recognises and
  // takes the table from.
  const ifc::IfcComplexProperty_Hnd complex = ifc::CreateIfcComplexProperty(
      context.Factory(), ifc::IfcString(typeName), ifc::IfcString(), ifc::IfcString(kPlanoraText), fields);
  ifc::IfcSet<ifc::IfcProperty_Hnd> properties{ifc::IfcEmptyAggr()};
  properties.Add(complex.instance);
  const CXString tag = ExtendedSetTag();
  // The Name is the tag, a space and the type name, and the Description is the tag alone. The Name
  // must come out the same at every save, since the writer finds the object's earlier set by it.
  const std::string name = std::string(tag.GetText()) + " " + typeName;
  return ifc::CreateIfcPropertySet(context.Factory(), IfcText(CXString::NewGlobalId()), context.ownerHistory,
                                   ifc::IfcString(name.c_str()), ifc::IfcString(tag.GetText()), properties)
      .instance;
}

// Zones belong here although they get no library part parameters in
// WriteElementExtendedProperties; the two lists of types differ on purpose of use and must be kept
// apart.
bool AppliesConfiguredRows(int32_t type) {
  return type == ElemType_Door || type == ElemType_Window || type == ElemType_Object || type == ElemType_Lamp ||
         type == ElemType_Zone;
}

}  // namespace

// The order of steps matters: the new set is completed first, then the object's earlier set of
// that Name is looked up, then the other earlier ones are removed, and only then is the new
// content handed over or related. Removal also runs when the option is off or the type has no
// table, so no outdated properties stay on the object, and the result is then false.
bool WriteElementExtendedProperties(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                                    const ifc::IfcObject_Hnd& object) {
  if (!HasEntry(records, i) || !ifc::IsLiveInstance(object.instance)) return false;
  const int32_t type = ElemRec_GetType(records, i);
  const char* typeName = nullptr;
  ElementFieldTable table = nullptr;
  std::vector<IfcInstance*> sets;
  if (exchange::GetExtendedPropertiesOption() && FieldTableOfType(type, &typeName, &table))
    if (IfcInstance* set = BuildElementPropertySet(context, typeName, table, ConvOf(records, i))) sets.push_back(set);
  // The parameters join the set built above, so this must come before that set's properties are
  // passed to a kept one. Without a set there is nothing to add them to.
  if (!sets.empty() && (type == ElemType_Door || type == ElemType_Window || type == ElemType_Object ||
                        type == ElemType_Lamp))
    AddLibPartParameterProperties(context, records, i, ifc::IfcPropertySet_Hnd(sets.front()));
  // Saved again, the object's own set of that Name stays (its GlobalId,
  // owner history and relationship) with the new properties.
  IfcInstance* kept = sets.empty()
                          ? nullptr
                          : OwnExtendedSet(object, TextOf(ifc::IfcRoot_Hnd(sets.front()).GetName()).GetText());
  RemoveExtendedProperties(object, kept);
  // A kept set is already related to the object, so it takes the new properties and no second
  // relationship is made.
  if (kept) {
    RenewExtendedSet(kept, sets.front());
    return true;
  }
  for (IfcInstance* set : sets) (void)RelateExtendedSet(context, object, set);
  return !sets.empty();
}

bool ExportElementProperties(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                             const ifc::IfcObject_Hnd& object) {
  const bool written = WriteElementExtendedProperties(context, records, i, object);
  // Tested again because false from the call above has several causes: with the option off the
  // entry and object are still good, and the configured rows must be applied all the same. The
  // returned value speaks of the extended properties only.
  if (HasEntry(records, i) && ifc::IsLiveInstance(object.instance)) {
    const int32_t type = ElemRec_GetType(records, i);
    if (AppliesConfiguredRows(type))
      (void)ApplyConfiguredPsetsOnExport(context, type, ElemRec_GetUniqueId(records, i), object);
  }
  return written;
}

bool ExportFirstElementProperties(exchange::ExportContext& context, ElemRecArray records,
                                  const ifc::IfcObject_Hnd& object) {
  return WriteElementExtendedProperties(context, records, 0, object);
}

// Goes through the tagged sets and their members and takes the first complex property whose name
// is a known element type. Each result pointer may be null, and on false none of them is changed.
bool FindExtendedPropertySet(const ifc::IfcObject_Hnd& object, ifc::IfcComplexProperty_Hnd* complex,
                             int32_t* elementType, ElementFieldTable* table) {
  for (IfcInstance* set : ExtendedPropertySets(object)) {
    for (IfcInstance* p : Members(ifc::IfcPropertySet_Hnd(set).GetHasProperties())) {
      if (!IsA<ifc::IfcComplexProperty_Hnd>(p)) continue;
      if (!FieldTableByTypeName(TextOf(ifc::IfcProperty_Hnd(p).GetName()).GetText(), elementType, table)) continue;
      if (complex) *complex = ifc::IfcComplexProperty_Hnd(p);
      return true;
    }
  }
  return false;
}

// Fields missing from the set keep what the conversion block already held, so the block must be
// prepared before the call. True means that a matching set was found, not that every field was
// written.
bool ImportElementExtendedProperties(const ifc::IfcObject_Hnd& object, ElemRecArray records, int32_t i) {
  if (!HasEntry(records, i) || !ifc::IsLiveInstance(object.instance)) return false;
  ifc::IfcComplexProperty_Hnd complex;
  int32_t type = 0;
  ElementFieldTable table = nullptr;
  if (!FindExtendedPropertySet(object, &complex, &type, &table)) return false;
  // A lamp's set is refused on an entry still typed as an object, although both share a table.
  // ImportLibPartExtendedProperties turns such an entry into a lamp, so for lamps it has to run
  // first.
  if (type != ElemRec_GetType(records, i)) return false;
  uint8_t* conv = ConvOf(records, i);
  for (const ElementFieldRow* row = table; row->kind != kFieldEnd; ++row) {
    if (row->kind < kFieldByte || row->kind > kFieldFill) continue;
    ifc::IfcValue value;
    if (FindFieldValue(complex, row->name, ValueTagOfKind(row->kind), &value)) (void)WriteField(*row, value, object, conv);
  }
  return true;
}

// Looks the name up in the stored properties, not in the table, so no offset is involved and it
// works before a record exists. Only an integer value is accepted, and its low byte is returned,
// as WriteField would store it. With a null value pointer the call just tells whether the property
// is there.
bool ReadExtendedPropertyValue(const ifc::IfcObject_Hnd& object, const char* name, uint8_t* value) {
  ifc::IfcComplexProperty_Hnd complex;
  if (!name || !FindExtendedPropertySet(object, &complex, nullptr, nullptr)) return false;
  ifc::IfcValue found;
  int32_t number = 0;
  if (!FindFieldValue(complex, name, kTagInteger, &found) || !IntegerOf(found, &number)) return false;
  if (value) *value = uint8_t(number & 0xFF);
  return true;
}

int32_t DigitsToNumber(const char* text) {
  int64_t number = 0;
  // Null text counts as empty and gives 0, and a minus sign is skipped like any other character.
  // The limit keeps the number within 32 bits: the largest number that still takes a digit is
  // 214748363, which gives at most 2147483639, and digits after that are ignored.
  for (const char* c = text ? text : ""; *c; ++c)
    if (*c >= '0' && *c <= '9' && number < INT32_MAX / 10) number = number * 10 + (*c - '0');
  return int32_t(number);
}

CXString ConcatStrings(const CXString& a, const CXString& b) {
  CXString joined(a);
  joined.AppendString(b);
  return joined;
}
