// The kind table of the tree's nodes, and the texts the nodes shorten for
// the host's fields.
#include <cstring>

#include "tree/tree_nodes.h"

namespace tree {

// The table is built on the first call and stays unchanged afterwards, so the pointers into it
// that FindNodeKind returns remain valid. Rows fill NodeKind by position: a field added or moved
// there has to be matched here.
const std::vector<NodeKind>& NodeKinds() {
  static const std::vector<NodeKind> kinds = {
      {kFileNode, "", 32512, 0, 0, false, false, 40, "IFC data", {}},
      {kGroupsNode, "", 5, 0, 0, false, false, 44, "IFC Groups", {}},
      {kZonesNode, "", 5, 0, 0, false, false, 43, "IFC Zones", {}},
      {kContainmentNode, "", 5, 0, 0, false, false, 42, "Containment structure", {}},
      {kGroupingNode, "", 5, 0, 0, false, false, 41, "Grouping information", {}},
      {kPsetsNode, "", 5, 0, 0, false, false, 0, "Property sets", {}},
      {kZoneNode, "IfcZone", 32511, 0, 0, true, false, 45, "Zone", {"Pset_ZoneCommon", "Pset_SpaceHvacInformation"}},
      {kGroupNode, "IfcGroup", 5, 0, 0, true, false, 0, "", {}},
      {kStairNode, "IfcStair", 32517, 0, 0, true, true, 53, "Stair", {"Pset_StairCommon"}},
      {kStairFlightNode, "IfcStairFlight", 32518, 0, 0, true, true, 54, "Stairflight", {}},
      {kSlabNode, "IfcSlab", 32519, 0, 0, true, true, 55, "Slab", {"Pset_SlabCommon", "Pset_SlabRoof"}},
      {kRampNode, "IfcRamp", 5, 0, 0, true, true, 67, "IfcRamp", {"Pset_RampCommon"}},
      {kRampFlightNode, "IfcRampFlight", 5, 0, 0, true, true, 68, "IfcRampFlight", {}},
      {kWallNode, "IfcWall", 32520, 0, 0, true, true, 69, "Wall", {"Pset_WallCommon"}},
      {kColumnNode, "IfcColumn", 32521, 0, 0, true, true, 70, "Column", {"Pset_ColumnCommon"}},
      {kBeamNode, "IfcBeam", 32522, 0, 0, true, true, 71, "Beam", {"Pset_BeamCommon"}},
      {kWindowNode, "IfcWindow", 32523, 0, 0, true, true, 72, "Window",
       {"Pset_WindowCommon", "Pset_WindowPanelCommon", "Pset_OpeningElementCommon", "Pset_HardwareGroup",
        "Pset_GlazingType"}},
      {kDoorNode, "IfcDoor", 32524, 0, 0, true, true, 73, "Door",
       {"Pset_DoorCommon", "Pset_DoorPanelCommon", "Pset_OpeningElementCommon", "Pset_HardwareGroup",
        "Pset_GlazingType"}},
      {kCoveringNode, "IfcCovering", 32526, 0, 0, true, true, 74, "Covering",
       {"Pset_CoveringCommon", "Pset_CoveringCeiling"}},
      {kPropertySetNode, "IfcPropertySet", 32525, 0, 0, true, false, 0, "", {}},
      {kNotHandledNode, "IfcElementNotHandled", 5, 0, 0, true, false, 0, "Element", {}},
      {kProjectNode, "IfcProject", 32500, 0, 0, true, false, 30, "Project", {"Pset_ProjectCommon"}},
      {kSiteNode, "", 32501, 32505, 32506, true, true, 31, "Site", {"Pset_SiteCommon"}},
      {kBuildingNode, "IfcBuilding", 32502, 32507, 32508, true, false, 32, "Building", {}},
      {kStoreyNode, "IfcBuildingStorey", 32503, 0, 0, true, true, 33, "Building Storey", {}},
      {kSpaceNode, "IfcSpace", 32504, 32509, 32510, true, true, 34, "Space",
       {"Pset_SpaceCommon", "Pset_SpaceHvacInformation"}},
  };
  return kinds;
}

// Scans the rows in order and returns the first match, so a second row with the same class id
// would never be found. An unknown id gives null, which CreateNode passes on as its own null.
const NodeKind* FindNodeKind(int32_t classId) {
  for (const NodeKind& kind : NodeKinds())
    if (kind.classId == classId) return &kind;
  return nullptr;
}

// Cuts a text longer than n to n - 3 characters and adds three dots, so the result is n long: with
// n = 10, "Building Storey" becomes "Buildin...". A text of exactly n stays whole, and a null text
// comes back empty.
CXString ShortenText(const char* text, int32_t n) {
  CXString out(text ? text : "");
  // Below 3 there is no room for the dots and n - 3 would be negative, so the text is returned
  // uncut.
  if (n >= 3 && out.GetLength() > n) {
    out.Truncate(n - 3);
    out.Append("...");
  }
  return out;
}

// Judges by the last three characters alone, so a text that had "..." at its end before any
// shortening counts too.
bool IsShortenedText(const char* text) {
  if (!text) return false;
  const size_t n = std::strlen(text);
  // The length test comes first, as text + n - 3 would point before the start of a shorter text.
  return n >= 3 && std::strcmp(text + n - 3, "...") == 0;
}

}  // namespace tree
