/*
 * Keeps the link between the holes of a host slab or roof and the GlobalIds of their opening
 * elements, in a block of the element's user data. Import and export both end by writing the whole
 * block anew, with each hole's outline in the host element's own coordinates. ExportSlabOpenings
 * reads it back and finds the id for a hole by comparing outlines, so a hole whose outline was
 * edited finds none. The read and write functions must agree on the layout: a count, then for each
 * opening the id, a point count and the points.
 */
#include "convert/slabs/slab_opening_ids.h"

#include "convert/element_guids.h"
#include "convert/openings/opening_records.h"
#include "convert/slabs/linked_extrusion.h"
#include "convert/walls/ifc_access.h"

namespace convert {

using namespace ifc;

namespace {

constexpr int32_t kBlockId = PlFourCC("IFSO");
// The reader refuses any other version, so a change of layout needs a new number here.
constexpr int16_t kBlockVersion = 1;
// An IFC GlobalId has 22 characters; it is stored at that fixed width without a terminator.
constexpr int32_t kGlobalIdChars = 22;
// Two doubles of 8 bytes, x and y.
constexpr int32_t kPointBytes = 16;
}  // namespace

bool ReadKeptOpenings(int32_t type, int32_t index, std::vector<KeptOpening>* kept) {
  if (!kept) return false;
  // Cleared at the start and filled only by the swap at the end, so a block that breaks off
  // halfway yields no openings and not a partial list.
  kept->clear();
  CXUserData data(type, 0, index);
  CDataStream stream;
  UserDataBlockHeader header{};
  header.id = kBlockId;
  if (!data.ReadBlock(stream, header) || header.version != kBlockVersion) return false;
  // The block comes with the project: every count is held to what the
  // block still has.
  int32_t count = 0;
  if (!stream.Read(&count, 4) || count < 0) return false;
  std::vector<KeptOpening> read;
  for (int32_t e = 0; e < count; ++e) {
    char text[kGlobalIdChars] = {};
    int32_t points = 0;
    if (!stream.Read(text, kGlobalIdChars) || !stream.Read(&points, 4)) return false;
    const int32_t left = stream.Length() - stream.ReadPosition();
    // Checked before any point is read. With 70 bytes left, 70 / 16 allows 4 points, and a count
    // of 5 is refused. Dividing what is left, not multiplying `points`, keeps a huge count from
    // overflowing.
    if (points < 0 || points > left / kPointBytes) return false;
    KeptOpening opening;
    opening.globalId.assign(text, kGlobalIdChars);
    for (int32_t k = 0; k < points; ++k) {
      double xy[2] = {};
      if (!stream.Read(xy, kPointBytes)) return false;
      opening.outline.emplace_back(xy[0], xy[1], 0.0);
    }
    // An entry with an unusable id is left out only after its points are read, so that the stream
    // stands at the next entry.
    if (IsGlobalIdText(opening.globalId)) read.push_back(std::move(opening));
  }
  kept->swap(read);
  return true;
}

bool WriteKeptOpenings(int32_t type, int32_t index, const std::vector<KeptOpening>& kept) {
  CDataStream stream;
  int32_t count = 0;
  // Counts by the same test the loop below skips by; if the two differed, the reader would run
  // past the entries or miss some.
  for (const KeptOpening& k : kept) count += IsGlobalIdText(k.globalId) ? 1 : 0;
  (void)stream.WriteInt(count);
  for (const KeptOpening& k : kept) {
    if (!IsGlobalIdText(k.globalId)) continue;
    (void)stream.Write(k.globalId.data(), kGlobalIdChars);
    (void)stream.WriteInt(int32_t(k.outline.size()));
    for (const P3Vector& p : k.outline) {
      const double xy[2] = {p.x, p.y};
      (void)stream.Write(xy, kPointBytes);
    }
  }
  CXUserData data(type, 0, index);
  return data.WriteBlock(stream, kBlockId, kBlockVersion);
}

// The first kept entry with a matching outline wins.
std::string KeptOpeningId(const std::vector<KeptOpening>& kept, const CurveEvaluator& hole) {
  const std::vector<P3Vector> outline = PlanOutlineOf(hole);
  for (const KeptOpening& k : kept)
    if (SamePlanOutline(k.outline, outline)) return k.globalId;
  return std::string();
}

void KeepImportedOpenings(ElemRecArray records, int32_t entry, const std::vector<IfcInstance*>& openings) {
  const int32_t type = ElemRec_GetType(records, entry);
  if ((type != ElemType_Slab && type != ElemType_Roof) || openings.empty()) return;
  shapes::CXExtruded host;
  // Holes and opening elements are paired by position alone. If the counts differ, the pairing
  // cannot be relied on, and nothing is kept.
  if (!host.FromHostElement(records, entry) || host.openings.Count() != int32_t(openings.size())) return;
  std::vector<KeptOpening> kept;
  for (int32_t k = 0; k < host.openings.Count(); ++k)
    kept.push_back({ifcaccess::TextOf(IfcRoot_Hnd(openings[size_t(k)]).GetGlobalId()), PlanOutlineOf(host.openings.Get(k))});
  (void)WriteKeptOpenings(type, ElemRec_GetIndex(records, entry), kept);
}

void KeepMovedOpenings(ElemRecArray records, int32_t i, const shapes::CXExtruded& body,
                       const IfcElement_Hnd& element) {
  const int32_t type = ElemRec_GetType(records, i);
  if ((type != ElemType_Slab && type != ElemType_Roof) || !IsLiveInstance(element.instance)) return;
  // The opening elements where they stand now, and the holes in the world.
  shapes::CXExtruded read;
  std::vector<IfcInstance*> openings;
  (void)read.ReadOpeningBodies(element, &openings);
  // A copy is transformed, because the outlines of `body` itself are still needed as the host
  // element gives them.
  shapes::CXExtruded world(body);
  world.TransformProfile();
  std::vector<KeptOpening> now;
  for (int32_t k = 0; k < world.openings.Count() && k < body.openings.Count(); ++k) {
    const std::vector<P3Vector> hole = PlanOutlineOf(world.openings.Get(k));
    for (int32_t j = 0; j < read.openings.Count() && size_t(j) < openings.size(); ++j)
      if (SamePlanOutline(PlanOutlineOf(read.openings.Get(j)), hole)) {
        // Matched in the world but stored in host coordinates: with a placement 10 along X, a hole
        // from x 1 to 2 is compared at 11 to 12 and kept as 1 to 2. A hole without a match is left
        // out of the block.
        now.push_back({ifcaccess::TextOf(IfcRoot_Hnd(openings[size_t(j)]).GetGlobalId()),
                       PlanOutlineOf(body.openings.Get(k))});
        break;
      }
  }
  (void)WriteKeptOpenings(type, ElemRec_GetIndex(records, i), now);
}

void ExportSlabOpenings(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                        const shapes::CXExtruded& body, const IfcElement_Hnd& element, bool isNew) {
  const int32_t type = ElemRec_GetType(records, i), index = ElemRec_GetIndex(records, i);
  std::vector<KeptOpening> kept;
  (void)ReadKeptOpenings(type, index, &kept);
  std::vector<std::string> ids;
  // One id per hole, in the order of `body.openings`, and empty where nothing was kept. The final
  // loop relies on that order.
  for (const CurveEvaluator& hole : body.openings) ids.push_back(KeptOpeningId(kept, hole));
  if (isNew) {
    // For a new slab each kept id goes through GetKeptGuid before use, and the result is what the
    // block stores.
    for (std::string& id : ids) id = GetKeptGuid(context, id);
    (void)shapes::ExportOpeningElements(body, context, element, &ids);
  } else {
    RewriteOpenings(context, body, element, &ids);
  }
  std::vector<KeptOpening> now;
  for (int32_t k = 0; k < body.openings.Count() && size_t(k) < ids.size(); ++k)
    now.push_back({ids[size_t(k)], PlanOutlineOf(body.openings.Get(k))});
  (void)WriteKeptOpenings(type, index, now);
}

}  // namespace convert
