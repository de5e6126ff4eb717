// The steps of an import that later parts of the add-on provide: the
// converters of the import dispatch, the tree node of an element the import
// does not convert, the joins of the walls, the site's element, the root
// conversion and the property sets. One table per process; an empty entry
// is a step that is not built, and the import counts what reached it.
#pragma once

#include <cstdint>
#include <functional>

#include "addon/elements/elements.h"
#include "addon/foundation/foundation.h"
#include "exchange/session/import_context.h"
#include "step/typed/typed.h"

namespace exchange {

// The steps the dispatch sends an object to.
enum class ImportStep : uint8_t {
  Nothing,
  LogNotHandled,
  NotHandledElement,
  Beam,
  BuildingElementProxy,
  Column,
  Covering,
  CurtainWall,
  DistributionElement,
  Proxy,
  Railing,
  Ramp,
  RampFlight,
  Slab,
  Space,
  Stair,
  StairFlight,
  Wall,
  WallStandardCase,
  Count,
};
inline constexpr int32_t kImportStepCount = static_cast<int32_t>(ImportStep::Count);

// The name of the step's function ("ImportBeam", "ImportNotHandledElement").
const char* ImportStepName(ImportStep step);

using ImportObjectStep = void (*)(ImportContext& context, const ifc::IfcObject_Hnd& object);

struct ImportSeams {
  // ImportNotHandledElement and the sixteen converters, by step.
  ImportObjectStep steps[kImportStepCount] = {};
  // ImportWallConnections: joins the imported walls of the connections.
  void (*wallConnections)(ImportContext& context, const InstanceList& relConnectsElements) = nullptr;
  // The site's host elements from its "Design" representation: meshes from
  // its boundary representation, else a library-part object (restored from
  // its own properties or generated); true when the array holds placed
  // entries up to *last.
  bool (*siteElement)(ImportContext& context, const ifc::IfcSite_Hnd& site, ElemRecArray* records,
                      int32_t* last) = nullptr;
  // CheckRootConversionEntity: the root-type conversion table of the
  // context, made and checked.
  void (*rootConversion)(ImportContext& context) = nullptr;
  // Told once the conversion's whole read of the file has ended, silent or
  // not, before any step after it: a caller that times an import sees the
  // read apart from the conversion in the same pass. An observer, not a
  // step: nothing is counted when it is empty.
  void (*readEnd)(ImportContext& context) = nullptr;
  // AddConfiguredPsetRow: a group for the property data XML.
  void (*groupRow)(const ifc::IfcHandle& group) = nullptr;
  // WritePsetDataFile and FreePsetConfigGlobals after the conversion. It
  // calls lastInstanceRead once it reads the file's instances no more, before
  // it stores what it wrote.
  void (*propertyData)(const FileNamePath& location, const std::function<void()>& lastInstanceRead) = nullptr;
};

// The process's table; the modules fill it at start-up, tests replace it.
ImportSeams& GetImportSeams();

// "Warning: " and item 15 of the warning list with the instance number and
// the upper-case entity name ("Ifc_NONE_PIT" for an absent, deleted or
// complex instance).
void LogNotHandledEntity(ImportContext& context, const ifc::IfcHandle& object);

}  // namespace exchange
