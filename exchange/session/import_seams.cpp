/*
 * Gives the import its process-wide step table, whose entries start empty, and the printable name
 * of each step. It also supplies the step that reports an object as a warning instead of
 * converting it.
 */
#include "exchange/session/import_seams.h"

#include "exchange/session/report_texts.h"

namespace exchange {
namespace {

constexpr int16_t kNotProcessedWarning = 15;

// Indexed by ImportStep, so the order must follow the enum; a name left out would still compile
// and leave a null pointer at the end.
const char* const kStepNames[kImportStepCount] = {
    "nothing",
    "LogNotHandledEntity",
    "ImportNotHandledElement",
    "ImportBeam",
    "ImportBuildingElementProxy",
    "ImportColumn",
    "ImportCovering",
    "ImportCurtainWall",
    "ImportDistributionElement",
    "ImportProxy",
    "ImportRailing",
    "ImportRamp",
    "ImportRampFlight",
    "ImportSlab",
    "ImportSpace",
    "ImportStair",
    "ImportStairFlight",
    "ImportWall",
    "ImportWallStandardCase",
};

}  // namespace

const char* ImportStepName(ImportStep step) {
  const auto i = static_cast<int32_t>(step);
  return i >= 0 && i < kImportStepCount ? kStepNames[i] : "";
}

ImportSeams& GetImportSeams() {
  static ImportSeams seams;
  return seams;
}

void LogNotHandledEntity(ImportContext&, const ifc::IfcHandle& object) {
  const ifc::IfcInstance* instance = object.instance;
  const bool named = ifc::IsLiveInstance(instance) && instance->Layout() && instance->Layout()->leaf >= 0 &&
                     instance->Layout()->leaf < ifc::kEntityCount;
  const char* name = named ? ifc::EntityNameTexts[instance->Layout()->leaf] : "Ifc_NONE_PIT";
  // A deleted instance still reports its number; 0 stands for an absent one.
  const uint32_t number = instance ? instance->number : 0;
  ReportWarningItem(kNotProcessedWarning, {number, name});
}

}  // namespace exchange
