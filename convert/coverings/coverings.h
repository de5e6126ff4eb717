// Coverings tied to the building element they cover: the tie made by the
// menu command "Associate covering" and kept in three parameters of each
// covering object, noted while a save writes the coverings and written
// after all storeys as one IfcRelCoversBldgElements per covered element.
#pragma once

#include <cstdint>
#include <vector>

#include "addon/elements/elements.h"
#include "exchange/session/session.h"

namespace convert {

// The association parameters of a covering object (host integers).
inline constexpr const char* kAssocUidParam = "IFC2XAAssocUID";
inline constexpr const char* kAssocTypeParam = "IFC2XAAssocType";
inline constexpr const char* kAssocSelfUidParam = "IFC2XAAssocSelfUID";

// Report items: errors (STR# 131) and warnings (STR# 132).
inline constexpr int16_t kSeveralBuildingElementsError = 72;
inline constexpr int16_t kCoveringParamsNotDefinedError = 101;
inline constexpr int16_t kCoveringNotStoredError = 102;
inline constexpr int16_t kNoCoveringSelectedWarning = 31;
inline constexpr int16_t kCopiedCoveringWarning = 32;

// Kinds of library parts that are coverings, and those that count as
// building elements a covering can be tied to.
bool IsCoveringKind(int32_t kind);
bool IsBuildingElementKind(int32_t kind);

// A host unique id as a parameter stores it: its 32 bits unsigned.
double UniqueIdAsParam(int32_t uniqueId);
// A stored value back as the unique id; false for a value that is no
// unique id (0 and below, a fraction truncated, 2^32 and above).
bool UniqueIdFromParam(double value, int32_t* uniqueId);

// One element of the selection the command looks at.
struct SelectedElement {
  int32_t type = 0;
  int32_t uniqueId = 0;
  int32_t index = 0;
  // The kind of an object's library part, once classified.
  int32_t kind = 0;
};
using CoveringSelection = std::vector<SelectedElement>;

// The visitor of the selection walk: the element loaded and its line
// written to the report; walls, doors, windows, beams, columns, meshes,
// slabs, roofs and objects appended to the selection (a
// CoveringSelection). False when the element cannot be loaded.
bool CollectSelectedElement(ElemRecArray records, int32_t i, void* selection);
// Every covering part in the selection given the three parameters it
// lacks, as integers of value 0; false, with a report line, when a part
// could not take them.
bool EnsureCoveringAssocParams(const CoveringSelection& selection);
// The menu command: the selected coverings tied to the one selected
// building element (released with none). True when every selected
// covering stores its tie.
bool AssociateCovering();

// During the element loop of a save: a covering object whose tie is valid
// is noted in the context; a copy of a tied covering is reported and not
// noted. Answers 0.
int16_t RegisterCoveringAssociation(exchange::ExportContext& context, ElemRecArray records, int32_t i);
// After all storeys: one IfcRelCoversBldgElements per covered element
// whose instance this save holds, over the IfcCoverings of its coverings.
// The number of noted ties.
int32_t ExportCoverings(exchange::ExportContext& context);

}  // namespace convert
