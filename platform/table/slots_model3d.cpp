// The 3D model slots: an element's body range (170), counts (210) and the
// component records (211).
#include <cstring>

#include "platform/kvbase/chars.h"
#include "platform/project/record_bytes.h"
#include "platform/table/slot_call.h"
#include "platform/table/slot_table.h"

namespace planora {

namespace {

// The type comes as its own argument and only the index is read from the element record, so a
// caller need fill in no more than PlElem_Index. The element must be live before its body range is
// asked for, and range is written only on success, first body then last.
PlErr Elem3DGetBodies(PlToken t, int32_t type, const void* element, int32_t* range) {
  SlotCall c("Elem3DGetBodies", t, [&] { return std::to_string(type); });
  if (!c.Ok()) return c.Refused();
  if (!element || !range) return c.Done(PlErr_MissingArgument);
  Project& p = c.host->GetProject();
  const auto index = Field<int32_t>(element, PlElem_Index);
  if (!p.elements.Live(type, index)) return c.Done(PlErr_NotFound);
  const auto [first, last] = p.BodyRange(type, index);
  range[0] = first;
  range[1] = last;
  return c.Done(PlErr_None);
}

// Null has two causes here: no body has been made current yet, or the project can't give the one
// that was. BodyComponent is what sets the current body, so the counts and components of kinds 2
// to 5 depend on an earlier Model3DGet of kind 1.
const Body* Current(Project& p) {
  const BodyRef* ref = p.model3d.Current();
  return ref ? p.BodyOf(*ref) : nullptr;
}

// Kinds 1 and 7 count over the whole project, while kinds 2 to 5 count within the current body.
// *count is left alone on every error.
PlErr Model3DGetNum(PlToken t, int32_t kind, int32_t* count) {
  SlotCall c("Model3DGetNum", t, [&] { return std::to_string(kind); });
  if (!c.Ok()) return c.Refused();
  if (!count) return c.Done(PlErr_MissingArgument);
  Project& p = c.host->GetProject();
  // A failure held for this kind is answered first, ahead of a missing body or an unknown kind.
  if (const PlErr e = p.model3d.FailureOf(kind)) return c.Done(e);
  const Body* body = Current(p);
  switch (kind) {
    case 1: *count = p.BodyCount(); break;
    case 7: *count = p.attributes.Count(6); break;
    case 2: case 3: case 4: case 5:
      if (!body) return c.Done(PlErr_NotFound);
      *count = kind == 2   ? int32_t(body->polygons.size())
               : kind == 3 ? body->EdgeSlotCount()
               : kind == 4 ? int32_t(body->edges.size())
                           : int32_t(body->vertices.size());
      break;
    default: return c.Done(PlErr_BadParameter);
  }
  return c.Done(PlErr_None);
}

// Turns a body index of the whole model into its owning element, makes that body current and fills
// the record from it. The later reads of polygons, edge slots, edges and vertices refer to the
// body chosen here.
PlErr BodyComponent(Project& p, int32_t index, uint8_t* r) {
  BodyRef ref;
  if (!p.FindBody(index, ref)) return PlErr_NotFound;
  // Made now, where it was only counted.
  const Body* made = p.BodyOf(ref);
  if (!made) return PlErr_NotFound;
  const Body& b = *made;
  const BodyRef* before = p.model3d.Current();
  // Copied by value, since SetCurrent may change what the pointer shows. After that call, before
  // serves only to tell whether there was a current body.
  const BodyRef last = before ? *before : BodyRef{};
  // Must come before SlotCount below, which is asked of the model without naming a body.
  p.model3d.SetCurrent(ref, b);
  SetField<int32_t>(r, PlBody_OwnerType, ref.type);
  SetField<int32_t>(r, PlBody_OwnerIndex, ref.index);
  SetField<int32_t>(r, PlBody_VertexCount, int32_t(b.vertices.size()));
  SetField<int32_t>(r, PlBody_EdgeCount, int32_t(b.edges.size()));
  SetField<int32_t>(r, PlBody_PolygonCount, int32_t(b.polygons.size()));
  SetField<int32_t>(r, PlBody_EdgeSlotCount, p.model3d.SlotCount());
  SetField<int32_t>(r, PlBody_Flags, b.flags);
  SetField<int16_t>(r, PlBody_Material, b.material);
  std::memcpy(r + PlBody_Matrix, b.matrix.data(), sizeof b.matrix);
  // A reader of the 3D model goes from element to element: the bodies made
  // for the element it left are made again should it come back, so that
  // the bodies of a whole model read once are not all kept.
  if (before && (last.type != ref.type || last.index != ref.index)) p.GiveUpMadeBodies(last.type, last.index);
  return PlErr_None;
}

// Component indexes start at 1. The test for index < 1 comes before the conversion to size_t,
// where 0 - 1 would wrap to a huge number.
PlErr PartComponent(const Model3DQueries& q, const Body& b, int32_t kind, int32_t index, uint8_t* r) {
  if (index < 1) return PlErr_NotFound;
  const auto i = size_t(index - 1);
  switch (kind) {
    case 2: {
      if (i >= b.polygons.size()) return PlErr_NotFound;
      const int32_t first = q.FirstSlot(i);
      SetField<int16_t>(r, PlPolygon_Material, b.polygons[i].material);
      SetField<int32_t>(r, PlPolygon_FirstSlot, first);
      // The last slot is inclusive: a polygon of 4 edges whose first slot is 5 ends at slot 8.
      SetField<int32_t>(r, PlPolygon_LastSlot, first + int32_t(b.polygons[i].edges.size()) - 1);
      return PlErr_None;
    }
    case 3: {
      int32_t edge = 0;
      // Edge slots are looked up by the 1-based index itself, not by i, and the lookup does its
      // own range check.
      if (!q.SlotEdge(index, &edge)) return PlErr_NotFound;
      SetField<int32_t>(r, PlEdgeSlot_Edge, edge);
      return PlErr_None;
    }
    case 4: {
      if (i >= b.edges.size()) return PlErr_NotFound;
      const BodyEdge& e = b.edges[i];
      SetField<int32_t>(r, PlEdge_Vertex1, e.vertex1);
      SetField<int32_t>(r, PlEdge_Vertex2, e.vertex2);
      SetField<int32_t>(r, PlEdge_Polygon1, e.polygon1);
      SetField<int32_t>(r, PlEdge_Polygon2, e.polygon2);
      return PlErr_None;
    }
    case 5:
      if (i >= b.vertices.size()) return PlErr_NotFound;
      std::memcpy(r + PlVertex_Coords, b.vertices[i].data(), 24);
      return PlErr_None;
    default: return PlErr_BadParameter;
  }
}

// The record is both question and answer: the caller puts the kind at byte 0 and the index at byte
// 4, and the result is written into the same bytes.
PlErr Model3DGet(PlToken t, void* component) {
  SlotCall c("Model3DGet", t, [&] {
    return component ? std::to_string(Field<int32_t>(component, 0)) + ", " + std::to_string(Field<int32_t>(component, 4))
                     : std::string("null");
  });
  if (!c.Ok()) return c.Refused();
  if (!component) return c.Done(PlErr_MissingArgument);
  auto* r = static_cast<uint8_t*>(component);
  const auto kind = Field<int32_t>(r, 0);
  const auto index = Field<int32_t>(r, 4);
  Project& p = c.host->GetProject();
  if (const PlErr e = p.model3d.FailureOf(kind)) return c.Done(e);
  // Handled before the current body is needed, because this is the kind that chooses it.
  if (kind == 1) return c.Done(BodyComponent(p, index, r));
  if (kind == 7) {
    const Attribute* m = p.attributes.Find(6, index);
    if (!m) return c.Done(PlErr_NotFound);
    SetField<int32_t>(r, PlMaterial_Number, index);
    StrCopy(reinterpret_cast<char*>(r + PlMaterial_Name), m->Name().c_str(),
            PlComponentSize - PlMaterial_Name);
    return c.Done(PlErr_None);
  }
  // With no current body, any kind that gets this far is answered PlErr_NotFound, even one
  // PartComponent would refuse as PlErr_BadParameter.
  const Body* body = Current(p);
  if (!body) return c.Done(PlErr_NotFound);
  return c.Done(PartComponent(p.model3d, *body, kind, index, r));
}

} // namespace

void Add3DSlots(PlHostTable& t) {
  PlSlotSet<PlSlot_Elem3DGetBodies>(t, Elem3DGetBodies);
  PlSlotSet<PlSlot_Model3DGetNum>(t, Model3DGetNum);
  PlSlotSet<PlSlot_Model3DGet>(t, Model3DGet);
}

} // namespace planora
