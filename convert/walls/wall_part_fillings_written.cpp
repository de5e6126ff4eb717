// Which filling objects the wall parts of a save write with their openings.
// The object export leaves exactly these to their wall parts; any other
// filling object (its wall part deleted, left out of the save, or naming
// only a copy's ids) is exported as an object of its own, or else it would
// be lost without a word.
#include <memory>
#include <unordered_set>

#include "convert/openings/opening_records.h"
#include "convert/walls/wall_export.h"
#include "shapes/shapes.h"

namespace convert {
namespace {

using FillingIndices = std::unordered_set<int32_t>;

// The filling objects the wall part at the entry reads through its heads,
// as its export reads them: a head that does not parse ends the walk.
void AddFillingsOfWallPart(ElemRecArray records, int32_t i, FillingIndices& out) {
  const std::unique_ptr<char[]> script(shapes::GetLibPartScript(records, i, ElemType_Object));
  PartParameters parameters;
  if (!script || !ReadPartParameters(records, i, &parameters)) return;
  const int32_t ownId = ElemRec_GetUniqueId(records, i);
  const LocalTran partTransform;
  int32_t position = 0;
  for (;;) {
    CXOpening opening;
    const int32_t before = position;
    if (!opening.ParseOpeningHead(script.get(), &position, parameters, {}, ownId, partTransform)) break;
    if (opening.filling.kind != kFillingNone && opening.hostType == ElemType_Object)
      out.insert(opening.hostIndex);
    if (position <= before) break;
  }
}

FillingIndices FillingsOfSavedWallParts() {
  FillingIndices out;
  int32_t count = 0;
  if (!ElemGetCount(ElemType_Object, &count) || count <= 0) return out;
  ElemRecArray records = ElemRec_NewArray(1);
  if (!records) return out;
  const exchange::CXElementsForSave filter;
  ElemRec_SetType(records, 0, ElemType_Object);
  for (int32_t index = 1; index <= count; ++index) {
    ElemRec_SetIndex(records, 0, index);
    if (!ElemRec_Load(records, 0) || !filter.Accepts(records, 0) || !IsWallPartObject(records, 0)) continue;
    // The part's parameters are read from the element's memo.
    if (ElemRec_HasMemoData(records, 0) && !ElemRec_LoadMemo(records, 0)) continue;
    AddFillingsOfWallPart(records, 0, out);
    ElemRec_FreeMemo(records, 0);
  }
  ElemRec_FreeArray(&records);
  return out;
}

}  // namespace

bool IsWrittenByItsWallPart(exchange::ExportContext& context, ElemRecArray records, int32_t i) {
  if (!context.wallPartFillings) {
    auto* made = new FillingIndices(FillingsOfSavedWallParts());
    context.wallPartFillings.Reset(made, [](void* p) { delete static_cast<FillingIndices*>(p); });
  }
  return context.wallPartFillings.As<FillingIndices>()->count(ElemRec_GetIndex(records, i)) > 0;
}

}  // namespace convert
