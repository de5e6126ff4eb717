/*
 * Compares the body of a host object with the one stored in its linked IFC product, and writes
 * shapes, placements and properties for the object export. CompareWithLinkedBody sorts the
 * difference into a state, and RenewLinkedGeometry replaces only what that state calls for, using
 * ExportObjectShape when the shape itself changed. New objects get their shape and placement from
 * ExportObjectShape directly. The text functions look up names and attributes in the project's
 * tree, and ExportObjectProperties finishes an element once its instance exists.
 */
#include "convert/objects/object_body.h"

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "convert/element_materials.h"
#include "convert/openings/opening_export.h"
#include "convert/walls/ifc_access.h"
#include "properties/properties.h"
#include "tree/tree.h"

namespace convert {

using namespace ifc;
using ifcaccess::Live;

namespace {

// The same model seen in its own frame.
CXBrepModel Unplaced(const CXBrepModel& model) {
  // A copy is changed because the caller still needs the model's own placement.
  CXBrepModel copy(model);
  copy.transform = LocalTran();
  return copy;
}

// The placed points of a model in cells of 0.00001, to find those near a
// point without walking them all.
class PlacedPoints {
 public:
  explicit PlacedPoints(const CXBrepModel& model) {
    for (const P3Vector& p : model.points) {
      const P3Vector placed = model.transform.TransformPoint(p);
      cells_[CellOf(placed)].push_back(placed);
    }
  }
  bool Near(const P3Vector& p) const {
    const Cell c = CellOf(p);
    // A cell is as wide as the tolerance, so a point within reach lies at most one cell away along
    // each axis. For example, x = 0.000009 falls in cell 0 and x = 0.000011 in cell 1, though they
    // are only 0.000002 apart; looking in one cell alone would miss the pair.
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy)
        for (int64_t dz = -1; dz <= 1; ++dz) {
          const auto at = cells_.find(Cell{c.x + dx, c.y + dy, c.z + dz});
          if (at == cells_.end()) continue;
          // The cells only narrow the choice. Points of the same or neighbouring cells can be
          // farther apart than the tolerance, so the distance decides.
          for (const P3Vector& q : at->second)
            if (P3Vector::Length(P3Vector::Subtract(p, q)) <= CoarseTolerance) return true;
        }
    return false;
  }

 private:
  struct Cell {
    int64_t x, y, z;
    bool operator<(const Cell& o) const { return std::tie(x, y, z) < std::tie(o.x, o.y, o.z); }
  };
  static Cell CellOf(const P3Vector& p) {
    // Rounds down, not toward zero: -0.5 and 0.5 cells become -1 and 0. Truncation would put both
    // in cell 0 and make it twice as wide as the others.
    const auto k = [](double v) { return static_cast<int64_t>(std::floor(v / CoarseTolerance)); };
    return Cell{k(p.x), k(p.y), k(p.z)};
  }
  std::map<Cell, std::vector<P3Vector>> cells_;
};

// Every placed point of each model lies within 0.00001 of a placed point of
// the other. Prisms read from extruded solids weld their corners otherwise
// than the host's body of them, so their counts need not agree.
bool SamePlacedPoints(const CXBrepModel& a, const CXBrepModel& b) {
  // Without this, two empty models would pass both loops and count as the same.
  if (a.points.empty() || b.points.empty()) return false;
  const PlacedPoints inA(a), inB(b);
  // Both directions are needed: if b has all the points of a and some more, this loop finds
  // nothing and only the next one does.
  for (const P3Vector& p : a.points)
    if (!inB.Near(a.transform.TransformPoint(p))) return false;
  for (const P3Vector& p : b.points)
    if (!inA.Near(b.transform.TransformPoint(p))) return false;
  return true;
}

}  // namespace

LinkedBodyState CompareWithLinkedBody(const shapes::CXBrep& body, const IfcProduct_Hnd& linked, double storyLevel) {
  if (!IsLiveInstance(linked.instance) || !body.loaded) return LinkedBodyState::Unknown;
  IfcShapeRepresentation_Hnd best;
  const shapes::CXProduct product(linked);
  // No shape at all: the host body is all there is. The body is the one
  // the import made the object's part of.
  if (!product.FindBodyRepresentation(&best) || !IsLiveInstance(best.instance)) return LinkedBodyState::Changed;
  shapes::CXBrep stored{IfcRepresentation_Hnd(best.instance)};
  // How the stored body was read also chooses the comparison below: Compare for faces, placed
  // points for extruded solids.
  const bool faces = stored.ReadRepresentation();
  if (!faces && !shapes::ReadExtrudedSolidsBody(stored.handle, stored)) return LinkedBodyState::Unknown;
  const auto same = [faces](const CXBrepModel& a, const CXBrepModel& b) {
    return faces ? a.Compare(b) == 1 : SamePlacedPoints(a, b);
  };
  LocalTran placed = shapes::LocalTranFromPlacementScaled(linked.GetObjectPlacement(), shapes::GeomLengthFactor);
  if (!placed.Valid) return LinkedBodyState::Unknown;
  // The file places the object in the world, the host on its story.
  placed.Translation.z -= storyLevel;
  (void)stored.SetTransform(placed);
  // Both bodies now stand relative to the story: with storyLevel 3.0, a height of 3.2 in the file
  // has become 0.2.
  if (same(body, stored)) return LinkedBodyState::Same;
  // Asked only after the placed comparison failed, so a match here means that the placement alone
  // differs.
  if (same(Unplaced(body), Unplaced(stored))) return LinkedBodyState::Moved;
  return LinkedBodyState::Changed;
}

bool ExportObjectShape(exchange::ExportContext& context, shapes::CXBrep& body, bool withBody,
                       const IfcBuildingStorey_Hnd& storey, ObjectShape* out) {
  if (!out || !body.loaded) return false;
  IfcList<IfcRepresentation_Hnd> representations;
  int32_t count = 0;
  if (withBody) {
    IfcShapeRepresentation_Hnd representation;
    if (shapes::ExportBodyRepresentation(body, context, representation, true, "Body") &&
        IsLiveInstance(representation.instance)) {
      representations.Add(representation.instance);
      ++count;
    }
  }
  P3Vector lo, hi;
  // The box starts at the low corner and takes the difference as its size: corners (1,1,0) and
  // (3,2,4) give a size of (2,1,4). It is tried whether or not a body was written.
  if (body.Bounds(&lo, &hi)) {
    shapes::CXBBox box;
    const IfcShapeRepresentation_Hnd representation =
        box.ToIfcRepresentation(context, lo, P3Vector::Subtract(hi, lo));
    if (IsLiveInstance(representation.instance)) {
      representations.Add(representation.instance);
      ++count;
    }
  }
  // Returns before anything is stored in out, so on false the caller's shape stays as it was.
  if (count == 0) return false;
  out->shape = context.NewProductDefinitionShape(representations, IfcString());
  out->placement = body.NewLocalPlacement(context, IfcProduct_Hnd(storey.instance).GetObjectPlacement());
  return true;
}

void RenewLinkedGeometry(exchange::ExportContext& context, const IfcProduct_Hnd& linked, LinkedBodyState state,
                         shapes::CXBrep& body, bool withBody, const IfcBuildingStorey_Hnd& storey) {
  if (!IsLiveInstance(linked.instance) || !body.loaded) return;
  // With Unknown no difference could be established, so the file's geometry is kept.
  if (state == LinkedBodyState::Same || state == LinkedBodyState::Unknown) return;
  ObjectShape made;
  // Only the placement is made anew; the product keeps its representation.
  if (state == LinkedBodyState::Moved) {
    made.placement = body.NewLocalPlacement(context, IfcProduct_Hnd(storey.instance).GetObjectPlacement());
  } else if (ExportObjectShape(context, body, withBody, storey, &made)) {
    // The old shape is dropped only once the new one exists, and before the link is overwritten,
    // as it is reached through that link.
    DropProductShape(linked.GetRepresentation());
    linked.SetRepresentation(IfcProductRepresentation_Hnd(made.shape.instance));
  } else {
    return;
  }
  if (IsLiveInstance(made.placement.instance)) {
    DropPlacement(linked.GetObjectPlacement());
    linked.SetObjectPlacement(IfcObjectPlacement_Hnd(made.placement.instance));
  }
  // Comes last, when the product already points to its new instances and no longer to those
  // dropped above.
  ReleaseDropped();
}

namespace {

constexpr int32_t kNameBytes = 255;

// The text of one of the node's attributes, empty when it holds none.
std::string NodeIfcText(const tree::IFCRealObjectNode* node, int32_t attribute) {
  if (!node) return {};
  const CXAttribute* text = node->attributes.FindAttribute(attribute);
  // A std::string must not be built from a null pointer, hence the test of the text itself.
  if (!text || !text->hasValue || !text->text.GetText()) return {};
  return text->text.GetText();
}

// The attribute's text on the node shown for the element, else on the one
// its import kept for the instance it came from.
std::string ElementNodeText(exchange::ExportContext& context, ElemRecArray records, int32_t i, int32_t attribute) {
  // The cast gives null both for no tree and for a tree of another class; either way there is no
  // text.
  const auto* tree = dynamic_cast<const tree::CXIfcTarvosTree*>(context.Tree());
  if (!tree) return {};
  std::string text = NodeIfcText(tree->FindNodeByViewer(ElemRec_GetUniqueId(records, i), kAnyTreeNode), attribute);
  // Room for the 22 characters of an IFC GlobalId and the terminator.
  char kept[23] = {};
  int32_t number = 0;
  if (text.empty() && ElemRec_ReadUserData(records, i, kept, &number) && kept[0])
    text = NodeIfcText(tree->FindNodeByName(kept, tree::kNotHandledNode), attribute);
  return text;
}

}  // namespace

std::string ObjectIfcText(exchange::ExportContext& context, ElemRecArray records, int32_t i, int32_t attribute) {
  return ElementNodeText(context, records, i, attribute);
}

std::string ObjectIfcName(exchange::ExportContext& context, ElemRecArray records, int32_t i) {
  // The node's Name comes first, then the part's file name, then "NoName", so the result is never
  // empty.
  if (std::string name = ElementNodeText(context, records, i, tree::kAttrName); !name.empty()) return name;
  char file[kNameBytes + 1] = {};
  if (!ElemRec_GetLibPartFileName(records, i, file, kNameBytes) || !file[0]) return "NoName";
  return file;
}

void ExportObjectProperties(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                            const IfcObject_Hnd& object, bool withMaterial, int32_t nodeClass) {
  if (!IsLiveInstance(object.instance)) return;
  (void)ExportElementProperties(context, records, i, object);
  (void)ExportLayerColorProperties(context, records, i, object);
  if (withMaterial)
    (void)ReadMaterialAssociations(context, IfcRoot_Hnd(object.instance),
                                   IfcMaterialSelect(IfcHandle(GetElementIfcMaterial(context, records, i).instance)));
  // The properties and the material are written by now; kNoTreeNode leaves out just the tree node.
  if (nodeClass == kNoTreeNode) return;
  if (auto* tree = dynamic_cast<tree::CXIfcTarvosTree*>(context.Tree())) {
    const IfcHandle instance(object.instance);
    (void)tree->ExportElementNode(nodeClass, records, i, &instance, &context);
  }
}

}  // namespace convert
