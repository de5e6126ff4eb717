// Torvex's four entry callbacks: accept the host release, register the file
// type, menu, command and code, install the handlers, and free at unload.
#include <cstring>

#include "addon/elements/elements.h"
#include "addon/hostapi/hostapi.h"
#include "addon/torvex/host_callbacks.h"
#include "addon/torvex/torvex_texts.h"
#include "convert/convert.h"
#include "exchange/session/session.h"
#include "properties/properties.h"
#include "shapes/shapes.h"
#include "tree/tree.h"

namespace {

constexpr uint32_t kTextType = PlFourCC("TEXT");
constexpr uint32_t kCreator = 0x3F213F21;
// The sum of 0x40000, 0x10000, 64, 32, 16 and 4, each a code that ProjectEventHandler has a case
// for.
constexpr int32_t kProjectEventMask = 0x50074;

PlErr RegisterIfcFileType(int16_t flags) {
  return HostApi_RegisterFileType(1, kTextType, kCreator, "ifc", torvex::kFileTypeList,
                                  torvex::kFileTypeList, 1, flags);
}

// Installs the handlers in a chain: after the first failure the remaining steps that check the
// answer are skipped, and that first error is returned. Outside the full application, the
// file-type handler is the only one installed.
PlErr InstallHandlers() {
  PlErr answer = HostApi_InstallFileTypeHandler(1, torvex::FileTypeHandler);
  if (hostapi::IsFullApplication()) {
    if (answer == PlErr_None)
      answer = HostApi_InstallMenuHandler(torvex::kMenuList, torvex::MenuCommandHandler);
    if (answer == PlErr_None)
      answer = HostApi_CatchProjectEvents(kProjectEventMask, torvex::ProjectEventHandler);
    // Runs whatever the answer so far, and does not change it.
    torvex::SetNotifications(true);
    if (answer == PlErr_None)
      answer = HostApi_InstallElementObserver(torvex::ElementEventHandler);
    if (answer == PlErr_None)
      answer = HostApi_InstallCommandHandler(hostapi::kImportCommand, hostapi::kImportCommandVersion,
                                             torvex::ImportCommandHandler);
    // The result is not looked at, so a failure here does not fail the start.
    HostApi_InstallElemDataHandler(torvex::ElemDataHandler);
  }
  return answer;
}

} // namespace

namespace addon {

PlErr CheckEnvironment(void* environment) {
  // A false answer means there is nothing more to check, and the callback ends without an error.
  if (!hostapi::AnswerEnvironmentRecord(environment, "Torvex::CheckEnvironment()\n", torvex::kNameList))
    return PlErr_None;
  PlProductRecord product{};
  hostapi::GetProductInfoRecord(&product);
  // Version 4.1 passes; 4.2, 5.0 and any variant other than 0 are answered with 2.
  if (product.variant != 0 || product.mainVersion > 4 ||
      (product.mainVersion == 4 && product.release >= 2))
    return 2;
  hostapi::ShowAlert(-1, "Error", "IFC 2.x add-on is not regitered under Planora 8.0 release 2!\n",
                     nullptr, nullptr, "Ok", nullptr);
  return PlErr_None;
}

PlErr RegisterInterface() {
  hostapi::Kv().debugWrite("Torvex::RegisterInterface()\n");
  const int16_t variant = hostapi::GetProductInfo(nullptr, nullptr);
  // Variant 2 gets the file type for opening and saving, but no menu or command. Variant 0
  // registers it for saving and takes imports through the command; other variants register
  // nothing.
  if (variant == 2) return RegisterIfcFileType(PlFileType_OpenSave);
  if (variant != 0) return PlErr_None;
  PlErr answer = RegisterIfcFileType(PlFileType_Save);
  if (answer == PlErr_None) answer = HostApi_RegisterMenu(torvex::kMenuList, torvex::kMenuList, 5, 0);
  if (answer == PlErr_None)
    answer = HostApi_RegisterCommand(hostapi::kImportCommand, hostapi::kImportCommandVersion);
  // Registered even when an earlier step failed; the answer returned is still that of the earlier
  // steps.
  HostApi_RegisterCode(PlFourCC("@2X2"));
  return answer;
}

// Fills the import and export seams first and installs the handlers after that, so a host callback
// finds the conversion steps in place.
PlErr Initialize() {
  try {
    hostapi::SetAddOnInited(true);
    // The export context moves placements by the world transforms the
    // shape readers work out.
    shapes::InstallPlacementTransform();
    convert::RegisterImportSeams(exchange::GetImportSeams());
    // The slots are indexed by export step, so each converter has to be stored under its own
    // enumerator.
    exchange::GetExportSeams().elements[size_t(exchange::ExportStep::Wall)] = convert::ExportWall;
    exchange::GetExportSeams().elements[size_t(exchange::ExportStep::Column)] = convert::ExportColumn;
    exchange::GetExportSeams().elements[size_t(exchange::ExportStep::Beam)] = convert::ExportBeam;
    // The lambda drops the converter's result; what goes wrong in there is not reported through
    // this seam.
    exchange::GetExportSeams().exportCoverings = [](exchange::ExportContext& c) { (void)convert::ExportCoverings(c); };
    exchange::GetExportSeams().associateCovering = convert::AssociateCovering;
    exchange::GetExportSeams().elements[size_t(exchange::ExportStep::LibPartObject)] = convert::ExportLibPartObject;
    exchange::GetExportSeams().elements[size_t(exchange::ExportStep::LibPartObjectByType)] =
        convert::ExportLibPartObjectByType;
    exchange::GetExportSeams().libPartIfcType = convert::GetLibPartIfcType;
    exchange::GetExportSeams().elements[size_t(exchange::ExportStep::Slab)] = convert::ExportSlab;
    exchange::GetExportSeams().elements[size_t(exchange::ExportStep::Roof)] = convert::ExportRoof;
    exchange::GetExportSeams().elements[size_t(exchange::ExportStep::Zone)] = convert::ExportZone;
    exchange::GetExportSeams().rootConversion = [](exchange::ExportContext& c) {
      (void)convert::ExportRootConversionTable(c);
    };
    // Takes both seam tables, as property sets take part in import and in export.
    properties::RegisterPropertySetSteps(exchange::GetImportSeams(), exchange::GetExportSeams());
    exchange::GetExportSeams().exportSpaceBoundaries = shapes::ExportSpaceBoundaries;
    convert::RegisterGridSteps(exchange::GetExportSeams());
    tree::RegisterTreeExportSteps(exchange::GetExportSeams());
    convert::RegisterLibPartServices(shapes::TheLibPartServices());
    const PlErr answer = InstallHandlers();
    // The state is reset even if a handler could not be installed; the answer was kept beforehand
    // and is returned unchanged.
    torvex::ResetAddOnState();
    return answer;
  } catch (...) {
    // An exception must not cross into the host, so it becomes an alert and the code 9. Steps that
    // already ran are not undone.
    torvex::AlertErrorItem(torvex::kErrorList, 14);
    return 9;
  }
}

PlErr FreeData() {
  try {
    // Notifications go first, so that no element, selection or project event comes in while the
    // data behind the handlers is being released.
    torvex::SetNotifications(false);
    exchange::ReleaseCurrentIfcFile();
    ::ClearCurrentStoryCache();
    exchange::FreeProjectIdentityData();
    exchange::FreeOptions();
    exchange::FreeDataContainer();
    PropertyDataCommand(3, 0);
    // Cleared last, so the flag stays set if one of the releases above throws.
    hostapi::SetAddOnInited(false);
    return PlErr_None;
  } catch (...) {
    torvex::AlertErrorItem(torvex::kErrorList, 60);
    return PlErr_ExceptionCaught;
  }
}

} // namespace addon
