/*
 * Turns the outcome of a product conversion, or the error item of a failed host creation, into one
 * entry of the warning or error list. In both paths item 0 means there is nothing to report, so a
 * caller can pass any outcome, Done included.
 */
#include "convert/products/product_reports.h"

#include <string>

#include "convert/element_nodes.h"
#include "exchange/session/session.h"

namespace convert {
namespace {

// Items of the warning list.
constexpr int16_t kNoBodyWarning = 91;
constexpr int16_t kBodyNotTakenWarning = 92;
constexpr int16_t kBodyNotMadeWarning = 93;
constexpr int16_t kNotPlacedWarning = 94;

int16_t ItemOf(Conversion outcome) {
  switch (outcome) {
    case Conversion::NoBody: return kNoBodyWarning;
    case Conversion::BodyNotTaken: return kBodyNotTakenWarning;
    case Conversion::BodyNotMade: return kBodyNotMadeWarning;
    case Conversion::NotPlaced: return kNotPlacedWarning;
    case Conversion::Done: break;
  }
  return 0;
}

}  // namespace

void ReportNotConverted(const ifc::IfcObject_Hnd& object, Conversion outcome) {
  const int16_t item = ItemOf(outcome);
  // An instance that is not live is passed over silently, since its name, entity and number are
  // read below.
  if (item == 0 || !ifc::IsLiveInstance(object.instance)) return;
  const ifc::IfcString name = ifc::IfcRoot_Hnd(object.instance).GetName();
  const std::string text = name.IsSet() && name.Text() ? name.Text() : "";
  exchange::ReportWarningItem(item, {LeafEntityName(object.instance), static_cast<int32_t>(object.instance->number),
                                     text.c_str()});
}

void ReportCreationFailed(int16_t item, int32_t instanceNumber) {
  if (item != 0) exchange::ReportErrorItem(item, {instanceNumber});
}

}  // namespace convert
