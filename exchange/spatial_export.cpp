// The site, the building and the storeys of a save.
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "addon/hostapi/hostapi.h"
#include "exchange/site_elements.h"
#include "exchange/spatial_export.h"
#include "exchange/storey_elements.h"
#include "exchange/tree_nodes.h"
#include "shapes/shapes.h"
#include "tree/tree.h"

namespace exchange {
namespace {

using namespace ifc;

constexpr int16_t kCoordinatesError = 81;
constexpr int16_t kFalseAssumptionWarning = 10;
constexpr int32_t kElement = 2;  // CompositionType ELEMENT
constexpr size_t kStoryNameRoom = 512;


// The GlobalId text of the node of the class, never empty: without a node
// or a text the identity data's (one made there when it has none).
std::string SpatialGlobalId(const tree::CXIfcTree& tree, int32_t classId, int32_t* node) {
  *node = -1;
  (void)tree.FindNode(classId, node);
  std::string id = NodeText(tree, *node);
  if (!id.empty()) return id;
  const IfcString stored = classId == tree::kSiteNode ? GetSiteGlobalId() : GetBuildingGlobalId();
  if (stored.IsSet() && stored.Length() > 0) return std::string(stored.View());
  return CXString::NewGlobalId().GetText();
}

bool SameGlobalId(const IfcInstance* instance, const std::string& id) {
  const IfcString own = IfcRoot_Hnd(const_cast<IfcInstance*>(instance)).GetGlobalId();
  return own.IsSet() && own.View() == id;
}


void Warn(int16_t item, uint32_t number) { ReportWarningItem(item, {number}); }

// A storey placed tilted or upside down against its building.
bool KeepsTheVertical(const LocalTran& storey, const LocalTran& building) {
  const P3Vector up = storey.TransformDirection(GlobalZAxis);
  const P3Vector buildingUp = building.TransformDirection(GlobalZAxis);
  const P3Vector cross = P3Vector::Cross(buildingUp, up);
  return std::fabs(cross.x) + std::fabs(cross.y) + std::fabs(cross.z) <= 1e-12 && P3Vector::Dot(buildingUp, up) >= 0;
}

// A storey of the file found for a story whose level changed: its Elevation
// takes the placement's height above the building when the two disagree,
// then both move to the new elevation. Its Location gets a point of its
// own, so that placements sharing the old point stay where they are.
void MoveStoreyTo(ExportContext& context, const IfcBuildingStorey_Hnd& storey, const LocalTran& building,
                  double elevation) {
  const IfcObjectPlacement_Hnd placement = storey.GetObjectPlacement();
  const LocalTran own = shapes::LocalTranFromPlacement(placement);
  double e = storey.GetElevation().Value();
  const double z = own.Translation.z - building.Translation.z;
  if (!(std::fabs(e - z) <= 1e-12)) {
    e = z;
    Warn(kFalseAssumptionWarning, storey.instance->number);
  }
  if (std::fabs(e - elevation) <= 1e-12) {
    storey.SetElevation(IfcReal(elevation));
    return;
  }
  if (!KeepsTheVertical(own, building)) Warn(kFalseAssumptionWarning, storey.instance->number);
  const bool local = IsLiveOf(placement.instance, kIfcLocalPlacement);
  const IfcAxis2Placement3D_Hnd axes(local ? IfcLocalPlacement_Hnd(placement.instance).GetRelativePlacement().Instance()
                                           : nullptr);
  if (IsLiveOf(axes.instance, kIfcAxis2Placement3D)) {
    const P3Vector at = shapes::ReadCartesianPoint(axes.GetLocation());
    axes.SetLocation(context.NewCartesianPointXYZ(at.x, at.y, at.z + elevation - e));
  } else {
    Warn(kFalseAssumptionWarning, storey.instance->number);
  }
  storey.SetElevation(IfcReal(elevation));
}

// The storeys of the building that no story has claimed yet.
InstanceList StoreysOf(const IfcBuilding_Hnd& building) {
  InstanceList storeys;
  if (!IsLiveInstance(building.instance)) return storeys;
  for (IfcInstance* relation : IsDecomposedBy(building.instance)) {
    for (IfcInstance* member : RelatedObjects(relation)) {
      if (IsLiveOf(member, kIfcBuildingStorey) && !IsMarkedDeleted(IfcHandle(member))) storeys.push_back(member);
    }
  }
  return storeys;
}

IfcBuildingStorey_Hnd NewStorey(ExportContext& context, const IfcBuilding_Hnd& building, double level,
                                double elevation, const char* name) {
  const IfcAxis2Placement3D_Hnd axes = context.NewAxis2Placement3DFromHandles(
      context.NewCartesianPointXYZ(0, 0, elevation), context.SharedZAxis(), context.SharedXAxis());
  const IfcProduct_Hnd parent(building.instance);
  const IfcLocalPlacement_Hnd placement = context.NewLocalPlacement(&parent, IfcAxis2Placement(axes));
  const IfcString stored = GetStoreyGlobalId(level);
  const std::string id =
      stored.IsSet() && stored.Length() > 0 ? std::string(stored.View()) : CXString::NewGlobalId().GetText();
  return CreateIfcBuildingStorey(context.Factory(), IfcString(id.c_str()), context.ownerHistory, IfcString(name),
                                 IfcString(), IfcString(), placement, IfcProductRepresentation_Hnd(), IfcString(),
                                 IfcElementCompositionEnum(kElement), IfcReal(elevation));
}

// The whole minutes of arc the host's city keeps of an angle the file
// gives as degrees, minutes and seconds, rounded as the city takes them;
// false for an angle the file leaves unset.
bool CityMinutesOf(const IfcCompoundPlaneAngleMeasure& angle, int32_t* minutes) {
  if (!angle.IsSet() || angle.Count() == 0) return false;
  int32_t parts[3] = {0, 0, 0};
  int32_t i = 0;
  for (const IfcAggrNode* n = angle.First(); n && i < 3; n = angle.Next(n), ++i) {
    const IfcInt v = IfcCompoundPlaneAngleMeasure::ValueOf(n);
    parts[i] = v.IsSet() ? v.Value() : 0;
  }
  *minutes = parts[1] + (parts[2] + 30) / 60 + 60 * parts[0];
  return true;
}

// The site of the file read again still stands where the city is: its
// seconds, which the city cannot hold, are the file's own and stay.
bool HoldsTheCity(const IfcSite_Hnd& site, int32_t latitude, int32_t longitude) {
  int32_t lat = 0, lon = 0;
  return CityMinutesOf(site.GetRefLatitude(), &lat) && CityMinutesOf(site.GetRefLongitude(), &lon) &&
         lat == latitude && lon == longitude;
}

}  // namespace

IfcBuildingStorey_Hnd FindStoreyOfStory(int16_t storyUniqueId) {
  IfcInstance* linked = FindLinkedInstance(RecType_IfcStorey, storyUniqueId);
  return IfcBuildingStorey_Hnd(IsLiveOf(linked, kIfcBuildingStorey) ? linked : nullptr);
}

bool SaveSiteCoordinates(const IfcSite_Hnd& site) {
  if (!IsLiveInstance(site.instance)) return false;
  int32_t latDegrees = 0, latMinutes = 0, latSeconds = 0, lonDegrees = 0, lonMinutes = 0, lonSeconds = 0;
  // Unknown coordinates stay unset: an empty list is no valid RefLatitude
  // (it holds three or four numbers).
  IfcCompoundPlaneAngleMeasure latitude, longitude;
  const bool known = hostapi::GetCityCoordinates(&latDegrees, &latMinutes, &latSeconds, &lonDegrees, &lonMinutes,
                                                 &lonSeconds);
  if (known && HoldsTheCity(site, latDegrees * 60 + latMinutes, lonDegrees * 60 + lonMinutes)) return true;
  if (known) {
    for (int32_t v : {latDegrees, latMinutes, 0}) latitude.Add(IfcInt(v));
    for (int32_t v : {lonDegrees, lonMinutes, 0}) longitude.Add(IfcInt(v));
  } else {
    ReportStream().Put(IFCXString().PutError(kCoordinatesError).GetText());
  }
  site.SetRefLatitude(latitude);
  site.SetRefLongitude(longitude);
  return known;
}

void ExportSite(ExportContext& context, IfcSet<IfcObject_Hnd>& projectObjects) {
  tree::CXIfcTree* tree = context.Tree();
  if (!tree) return;
  const InstanceList sites = CollectInstances(*context.file, kIfcSite);
  int32_t node = -1;
  if (!tree->FindNode(tree::kSiteNode, &node)) {
    ExportBuilding(context, IfcSite_Hnd(), projectObjects);
    return;
  }
  const std::string id = SpatialGlobalId(*tree, tree::kSiteNode, &node);
  IfcSite_Hnd site;
  for (IfcInstance* candidate : sites) {
    if (SameGlobalId(candidate, id)) {
      site = IfcSite_Hnd(candidate);
      break;
    }
  }
  IfcSet<IfcObject_Hnd> buildings;
  if (site.instance) {
    ExportBuilding(context, site, buildings);
  } else {
    IfcList<IfcRepresentation_Hnd> representations;
    const bool shaped = ExportSiteElements(context, SiteRepresentationType(GetSiteRepresentationOption()),
                                           &representations);
    IfcProductRepresentation_Hnd shape;
    if (shaped) shape = context.NewProductDefinitionShape(representations, IfcString("Site"));
    const IfcLocalPlacement_Hnd placement = context.NewLocalPlacement(nullptr, IfcAxis2Placement(context.WorldPlacement()));
    site = CreateIfcSite(context.Factory(), IfcString(id.c_str()), context.ownerHistory, IfcString(), IfcString(),
                         IfcString(), placement, shape, IfcString(), IfcElementCompositionEnum(kElement),
                         IfcCompoundPlaneAngleMeasure(), IfcCompoundPlaneAngleMeasure(),
                         IfcReal(), IfcString(), IfcPostalAddress_Hnd());
    projectObjects.Add(site.instance);
    ExportBuilding(context, site, buildings);
  }
  ApplyTreeNode(context, node, site);
  (void)SaveSiteCoordinates(site);
  AggregateObjects(context, site, "SiteContainer", "SiteContainer For Buildings", buildings);
}

void ExportBuilding(ExportContext& context, const IfcSite_Hnd& site, IfcSet<IfcObject_Hnd>& parentObjects) {
  tree::CXIfcTree* tree = context.Tree();
  if (!tree) return;
  const InstanceList buildings = CollectInstances(*context.file, kIfcBuilding);
  int32_t node = -1;
  const std::string id = SpatialGlobalId(*tree, tree::kBuildingNode, &node);
  IfcBuilding_Hnd building;
  for (IfcInstance* candidate : buildings) {
    if (context.cancelled) break;
    if (SameGlobalId(candidate, id)) {
      building = IfcBuilding_Hnd(candidate);
      break;
    }
  }
  IfcSet<IfcObject_Hnd> storeys;
  if (building.instance) {
    if (context.reloaded) context.storedElementsLinked = LinkExistingInstances(context.FileRoots(), building);
  } else {
    const IfcProduct_Hnd parent(site.instance);
    const IfcLocalPlacement_Hnd placement =
        context.NewLocalPlacement(site.instance ? &parent : nullptr, IfcAxis2Placement(context.WorldPlacement()));
    building = CreateIfcBuilding(context.Factory(), IfcString(id.c_str()), context.ownerHistory, IfcString(),
                                 IfcString(), IfcString(), placement, IfcProductRepresentation_Hnd(), IfcString(),
                                 IfcElementCompositionEnum(kElement), IfcReal(), IfcReal(), IfcPostalAddress_Hnd());
    parentObjects.Add(building.instance);
  }
  ExportStoreys(context, building, storeys);
  ApplyTreeNode(context, node, building);
  AggregateObjects(context, building, "BuildingContainer", "BuildingContainer for BuildigStories", storeys);
}

void ExportStoreys(ExportContext& context, const IfcBuilding_Hnd& building, IfcSet<IfcObject_Hnd>& buildingStoreys) {
  InstanceList unmatched = StoreysOf(building);
  const CXElementsForSave filter;
  PlHandle list = 0;
  const int32_t count = GetStoryCount(&list);
  const LocalTran buildingTran = shapes::LocalTranFromPlacement(building.GetObjectPlacement());
  for (int32_t n = 0; n < count && !context.cancelled; ++n) {
    const int16_t uid = StoryEntryUniqueId(&list, n);
    const int16_t number = HandleListEntryId(&list, n);
    const double level = StoryEntryLevel(&list, n);
    char name[kStoryNameRoom] = {};
    (void)HandleListEntryName(&list, n, name, int32_t(sizeof name));
    context.storyLevel = level;
    const double elevation = level * LengthUnitFactor;
    char longName[32];
    std::snprintf(longName, sizeof longName, "PLID%d", int(uid));
    IfcBuildingStorey_Hnd storey = FindStoreyOfStory(uid);
    if (!storey.instance) {
      for (IfcInstance* candidate : unmatched) {
        if (std::fabs(IfcBuildingStorey_Hnd(candidate).GetElevation().Value() - elevation) < 0.00001) {
          storey = IfcBuildingStorey_Hnd(candidate);
          break;
        }
      }
    }
    if (!storey.instance) {
      storey = NewStorey(context, building, level, elevation, name);
      AddLink(uid, RecType_IfcStorey, storey);
      buildingStoreys.Add(storey.instance);
    } else {
      storey.SetName(IfcString(name));
      storey.SetLongName(IfcString(longName));
      const auto at = std::find(unmatched.begin(), unmatched.end(), storey.instance);
      if (at != unmatched.end()) {
        unmatched.erase(at);
        MoveStoreyTo(context, storey, buildingTran, elevation);
      }
    }
    AddStoreyIdentity(storey, level);
    int32_t node = -1;
    const IfcString id = storey.GetGlobalId();
    if (dynamic_cast<tree::CXIfcTarvosTree*>(context.Tree()) && id.IsSet() &&
        context.Tree()->FindNodeByText(id.Text(), tree::kStoreyNode, &node))
      ApplyTreeNode(context, node, storey);
    StoreyProducts products;
    (void)ExportStoreyElements(context, number, storey, products, filter);
    ContainElements(context, storey, "BuildingStoreyContainer", "BuildingStoreyContainer for Building Elements",
                    products.contained);
    if (products.aggregated.Count() > 0)
      AggregateObjects(context, storey, "BuildingStoreyContainer", "BuildingStoreyContainer for Spaces",
                       products.aggregated);
    // The next storeys' elements read few of this one's bodies (those they
    // share come back when read): once the bodies pass half the upper limit
    // they go out at a storey's end, so that the loop's top is not the whole
    // limit above the rest. A page-out at every storey's end would walk the
    // whole list each time.
    context.PageOutStoreyBodies();
  }
  hostapi::HostMemDispose(list);
  const ExportSeams& seams = GetExportSeams();
  if (GetSpaceBoundariesOption()) {
    if (seams.exportSpaceBoundaries) {
      context.PageOutBodies();
      seams.exportSpaceBoundaries(context);
      // The run's copies of the zones' and the elements' bodies are gone.
      // The heap they leave lies between blocks that stay, so the save's
      // last steps, which take blocks of other sizes, would leave it
      // resident to the save's end: its pages go back to the system.
      (void)malloc_trim(0);
    } else {
      context.notBuilt.Count(ExportStep::SpaceBoundaries);
    }
  }
  if (seams.exportCoverings)
    seams.exportCoverings(context);
  else
    context.notBuilt.Count(ExportStep::Coverings);
  for (IfcInstance* storey : unmatched) {
    MarkContainedDeleted(context, IfcSpatialStructureElement_Hnd(storey));
    (void)MarkInstanceDeleted(context, IfcRoot_Hnd(storey));
  }
}

}  // namespace exchange
