// The GlobalIds of the opening elements of a host slab or roof. The holes
// of the host element have no identity of their own: the element keeps, in
// a tagged block of its user data, the GlobalId of the opening element each
// hole was read from or last written as, with the hole's plan outline, and
// a hole written anew takes the GlobalId kept for its outline.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "addon/elements/elements.h"
#include "exchange/session/session.h"
#include "geometry/geometry.h"
#include "shapes/shapes.h"

namespace convert {

struct KeptOpening {
  std::string globalId;
  // Plan points of the hole as the host element gives them, z left out.
  std::vector<P3Vector> outline;
};

// The block of the element; false (nothing kept) without one, or for a
// block cut short or not of its layout.
bool ReadKeptOpenings(int32_t type, int32_t index, std::vector<KeptOpening>* kept);
bool WriteKeptOpenings(int32_t type, int32_t index, const std::vector<KeptOpening>& kept);

// The kept GlobalId of the hole whose outline this is (the same points in
// any order and from any start), or "".
std::string KeptOpeningId(const std::vector<KeptOpening>& kept, const CurveEvaluator& hole);

// After the import made a host slab or roof of the IfcSlab: the GlobalIds
// of its opening elements kept with its holes, when the element has as many
// holes as the slab had opening elements read (they are its holes in that
// order). `openings` are those ReadOpeningBodies read, in its order.
void KeepImportedOpenings(ElemRecArray records, int32_t entry, const std::vector<ifc::IfcInstance*>& openings);

// After a slab or roof kept in the file read again moved its opening
// elements with it: the GlobalIds of those now at its holes kept with the
// holes' outlines as they are now.
void KeepMovedOpenings(ElemRecArray records, int32_t i, const shapes::CXExtruded& body,
                       const ifc::IfcElement_Hnd& element);

// The opening elements of a slab or roof whose body is written: all of them
// for a new instance, else those its holes no longer have and its new holes
// (RewriteOpenings). Each new opening element takes the GlobalId kept for
// its hole, and the element keeps the GlobalIds its holes have now.
void ExportSlabOpenings(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                        const shapes::CXExtruded& body, const ifc::IfcElement_Hnd& element, bool isNew);

}  // namespace convert
