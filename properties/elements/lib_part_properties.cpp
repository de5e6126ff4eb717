// The library part of an element as the complex property "LIBPARAM": the
// part's name, the sizes for hosts before 8.0, and every scalar and array
// parameter; and the part with those values restored on import.
#include <string>

#include "addon/hostapi/hostapi.h"
#include "properties/elements/element_properties.h"
#include "properties/elements/extended_property_sets.h"
#include "properties/elements/ifc_values.h"
#include "properties/model/ifc_property_access.h"

using namespace properties;
using ifc::IfcInstance;

namespace {

using PropertyList = ifc::IfcSet<ifc::IfcProperty_Hnd>;

constexpr const char* kLibParam = "LIBPARAM";
constexpr const char* kLibName = "API_LIBNAME";
constexpr int32_t kUseFixedSize = 84;  // host object byte: 0 keeps the sizes as ratios of the part's defaults

IfcInstance* SingleValue(exchange::ExportContext& context, const std::string& name, const ifc::IfcValue& value) {
  return ifc::CreateIfcPropertySingleValue(context.Factory(), ifc::IfcString(name.c_str()), ifc::IfcString(), value,
                                           ifc::IfcUnit())
      .instance;
}

IfcInstance* Complex(exchange::ExportContext& context, const std::string& name, const char* usage,
                     const PropertyList& properties) {
  return ifc::CreateIfcComplexProperty(context.Factory(), ifc::IfcString(name.c_str()), ifc::IfcString(),
                                       ifc::IfcString(usage), properties)
      .instance;
}

// Cells lie row by row: with 3 columns, row 1 and column 2 give 1 * 3 + 2 = 5. A nonzero kind
// means the array keeps texts, kind 0 that it keeps numbers.
ifc::IfcValue CellValue(const CXParamArray& array, int32_t row, int32_t column) {
  const int32_t k = row * array.columns + column;
  if (array.kind != 0) return LabelValue(array.texts.Get(k)->GetText());
  return NumericValue(*array.numbers.Get(k));
}

// An array parameter as "Array": single values by row for one column, a
// "Vector" per column for more; null when it holds no value.
IfcInstance* ArrayProperty(exchange::ExportContext& context, const CXParamArray& array) {
  if (array.rows < 1 || array.columns < 1) return nullptr;
  PropertyList items{ifc::IfcEmptyAggr()};
  if (array.columns < 2) {
    for (int32_t r = 0; r < array.rows; ++r) items.Add(SingleValue(context, std::to_string(r + 1), CellValue(array, r, 0)));
  } else {
    // An array of 2 rows and 3 columns becomes the vectors "1" to "3", each holding the values "1"
    // and "2". The names count from 1, and the import subtracts 1 to get the indexes back.
    for (int32_t c = 0; c < array.columns; ++c) {
      PropertyList column{ifc::IfcEmptyAggr()};
      for (int32_t r = 0; r < array.rows; ++r)
        column.Add(SingleValue(context, std::to_string(r + 1), CellValue(array, r, c)));
      items.Add(Complex(context, std::to_string(c + 1), "Vector", column));
    }
  }
  return Complex(context, array.name.GetText(), "Array", items);
}

// The entry's sizes as "A" and "B"; an object's ratios times the part's
// default sizes.
void AddSizes(exchange::ExportContext& context, ElemRecArray records, int32_t i, double a, double b,
              PropertyList& properties) {
  const int32_t type = ElemRec_GetType(records, i);
  if ((type == ElemType_Object || type == ElemType_Lamp) && FieldAt<uint8_t>(ElemRec_Element(records, i), kUseFixedSize) == 0) {
    double defaultA = 1.0, defaultB = 1.0;
    // Ratios of 2.0 and 0.5 with default sizes 0.6 and 1.2 are written as A = 1.2 and B = 0.6.
    // When no default size is found, the ratios are written as they are.
    if (GetLibPartDefaultSize(ElemRec_GetLibIndex(records, i), &defaultA, &defaultB)) {
      a *= defaultA;
      b *= defaultB;
    }
  }
  properties.Add(SingleValue(context, "A", NumericValue(a)));
  properties.Add(SingleValue(context, "B", NumericValue(b)));
}

// Asks for parameter after parameter until the call fails, which is the loop's only way out. A
// count of at least 1 with a kind marks an array, whose whole table is then fetched separately; a
// count below 1 marks a scalar. Entries with a count but no kind, and scalars of a kind other than
// 1 or 2, are left out.
void AddParameters(exchange::ExportContext& context, ElemRecArray records, int32_t i, PropertyList& properties) {
  for (int32_t n = 0;; ++n) {
    char name[64] = {};
    char value[264] = {};
    int32_t count = 0, kind = 0, type = 0;
    if (!ElemRec_GetParamArrayValue(records, i, n, 0, &count, name, &kind, value, &type)) return;
    if (count >= 1 && kind != 0) {
      CXParamArray array;
      if (ElemRec_GetParamTable(records, i, n, &array))
        if (IfcInstance* property = ArrayProperty(context, array)) properties.Add(property);
      continue;
    }
    if (count >= 1) continue;
    // For kind 1 the character buffer holds the raw bytes of a double. They are copied out because
    // such a buffer need not be aligned for one.
    if (kind == 1) properties.Add(SingleValue(context, name, NumericValue(FieldAt<double>(reinterpret_cast<const uint8_t*>(value), 0))));
    else if (kind == 2) properties.Add(SingleValue(context, name, LabelValue(value)));
  }
}

bool SameName(IfcInstance* property, const char* name) {
  return hostapi::CompareText(TextOf(ifc::IfcProperty_Hnd(property).GetName()).GetText(), name, true);
}

// One value of an array in transit: the first usable value fixes the kind
// and the dimensions, values of the other kind are dropped.
struct ArrayReader {
  CXParamArray array;
  bool fixed = false;

  void Take(const ifc::IfcValue& value, int32_t row, int32_t column, int32_t rows, int32_t columns) {
    double number = 0.0;
    CXString text;
    const bool isNumber = NumberOf(value, kTagNumericMeasure, &number);
    const bool isText = !isNumber && TextOf(value, kTagLabel, &text);
    // A value with any other tag leaves here before it can fix the kind or the dimensions.
    if (!isNumber && !isText) return;
    if (!fixed) {
      array.Reset(array.name.GetText(), isText ? 1 : 0, rows, columns);
      fixed = true;
    }
    if ((array.kind != 0) != isText) return;
    // Row and column come from names in the file, so they are checked before they become an index:
    // in an array of 3 rows the name "4" gives row 3 and is dropped.
    if (row < 0 || row >= array.rows || column < 0 || column >= array.columns) return;
    const int32_t k = row * array.columns + column;
    if (isText) array.texts.Get(k)->Assign(text.GetText());
    else *array.numbers.Get(k) = number;
  }
};

// Accepts both shapes the export writes. Complex items are columns whose cells are the rows;
// single values are the rows of a one-column array. The number of items therefore serves as the
// column count for the first shape and as the row count for the second.
void ImportArrayParameter(ElemRecArray records, int32_t i, const ifc::IfcComplexProperty_Hnd& property) {
  ArrayReader reader;
  reader.array.name = TextOf(property.GetName());
  const std::vector<IfcInstance*> items = Members(property.GetHasProperties());
  const int32_t columns = int32_t(items.size());
  for (IfcInstance* item : items) {
    if (IsA<ifc::IfcComplexProperty_Hnd>(item)) {
      const int32_t column = DigitsToNumber(TextOf(ifc::IfcProperty_Hnd(item).GetName()).GetText()) - 1;
      const std::vector<IfcInstance*> cells = Members(ifc::IfcComplexProperty_Hnd(item).GetHasProperties());
      for (IfcInstance* cell : cells) {
        if (!IsA<ifc::IfcPropertySingleValue_Hnd>(cell)) continue;
        const int32_t row = DigitsToNumber(TextOf(ifc::IfcProperty_Hnd(cell).GetName()).GetText()) - 1;
        // The column that yields the first usable value sets the row count for the whole array;
        // rows beyond it in a longer column are dropped.
        reader.Take(ifc::IfcPropertySingleValue_Hnd(cell).GetNominalValue(), row, column, int32_t(cells.size()),
                    columns);
      }
    } else if (IsA<ifc::IfcPropertySingleValue_Hnd>(item)) {
      const int32_t row = DigitsToNumber(TextOf(ifc::IfcProperty_Hnd(item).GetName()).GetText()) - 1;
      reader.Take(ifc::IfcPropertySingleValue_Hnd(item).GetNominalValue(), row, 0, columns, 1);
    }
  }
  // An array without a usable value says nothing about the parameter: it
  // keeps its values instead of being cleared.
  if (reader.fixed) (void)ElemRec_SetParamFromProperty(records, i, reader.array);
}

// "LIBPARAM": the part by the name of its first property, then the values.
bool ImportLibParam(ElemRecArray records, int32_t i, const ifc::IfcComplexProperty_Hnd& libParam) {
  bool found = false;
  int32_t n = 0;
  for (IfcInstance* property : Members(libParam.GetHasProperties())) {
    ++n;
    if (n == 1) {
      CXString name;
      // The tests run from left to right, so the part is set only after its name has been read as
      // a label. If any of them fails, the function returns before a parameter is touched.
      if (!IsA<ifc::IfcPropertySingleValue_Hnd>(property) || !SameName(property, kLibName) ||
          !TextOf(ifc::IfcPropertySingleValue_Hnd(property).GetNominalValue(), kTagLabel, &name) ||
          !ElemRec_SetObjectKindByGuid(records, i, name.GetText()))
        return false;
      found = true;
      continue;
    }
    if (IsA<ifc::IfcComplexProperty_Hnd>(property)) {
      ImportArrayParameter(records, i, ifc::IfcComplexProperty_Hnd(property));
      continue;
    }
    if (!IsA<ifc::IfcPropertySingleValue_Hnd>(property)) continue;
    // The sizes "A" and "B" arrive here as well and are set by name like any other parameter.
    const CXString name = TextOf(ifc::IfcProperty_Hnd(property).GetName());
    const ifc::IfcValue value = ifc::IfcPropertySingleValue_Hnd(property).GetNominalValue();
    double number = 0.0;
    CXString text;
    // The value's tag chooses the kind: 1 passes the address of a double, 2 a text, as on export.
    // The results are ignored so that one parameter the entry refuses does not stop the others.
    if (NumberOf(value, kTagNumericMeasure, &number))
      (void)ElemRec_SetParam(records, i, name.GetText(), 1, &number);
    else if (TextOf(value, kTagLabel, &text))
      (void)ElemRec_SetParam(records, i, name.GetText(), 2, text.GetText());
  }
  return found;
}

}  // namespace

void AddLibPartParameterProperties(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                                   const ifc::IfcPropertySet_Hnd& set) {
  if (ElemRec_GetLibIndex(records, i) < 1 || !ifc::IsLiveInstance(set.instance)) return;
  // The memo is freed at the end only if this call reports having loaded it, so one that was
  // already there stays for whoever uses it.
  const bool loaded = ElemRec_EnsureMemo(records, i);
  char fileName[80] = {};
  double a = 0.0, b = 0.0;
  if (ElemRec_GetInsertionData(records, i, fileName, &a, &b)) {
    PropertyList properties{ifc::IfcEmptyAggr()};
    // This has to be the first member: the import takes the part from the first property and gives
    // up if that is anything else.
    properties.Add(SingleValue(context, kLibName, LabelValue(fileName)));
    double version = 0.0;
    int16_t release = 0;
    if (hostapi::GetHostVersion(&version, &release) && version < 8.0) AddSizes(context, records, i, a, b, properties);
    AddParameters(context, records, i, properties);
    // The list is read, extended and written back whole, so the properties the set already has are
    // kept.
    PropertyList all = set.GetHasProperties();
    all.Add(Complex(context, kLibParam, kPlanoraText, properties));
    set.SetHasProperties(all);
  }
  if (loaded) ElemRec_FreeMemo(records, i);
}

bool ImportLibPartExtendedProperties(const ifc::IfcObject_Hnd& object, ElemRecArray records, int32_t i) {
  if (!records || i < 0 || !ifc::IsLiveInstance(object.instance)) return false;
  bool result = false;
  for (IfcInstance* set : ExtendedPropertySets(object)) {
    for (IfcInstance* property : Members(ifc::IfcPropertySet_Hnd(set).GetHasProperties())) {
      if (!IsA<ifc::IfcComplexProperty_Hnd>(property)) continue;
      // "LAMP" turns an object entry into a lamp but does not count as a success. The answer rests
      // on "LIBPARAM" alone, and a later one that fails does not take back an earlier success.
      if (SameName(property, "LAMP") && ElemRec_GetType(records, i) == ElemType_Object)
        ElemRec_SetType(records, i, ElemType_Lamp);
      else if (SameName(property, kLibParam) && ImportLibParam(records, i, ifc::IfcComplexProperty_Hnd(property)))
        result = true;
    }
  }
  return result;
}
