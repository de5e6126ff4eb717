// A site: its geographic coordinates become the project's city, its shape
// the site element, and what it decomposes into or contains is imported
// below it.
#include <string>

#include "addon/hostapi/hostapi.h"
#include "exchange/import_dispatch.h"
#include "exchange/spatial_import.h"

namespace exchange {
namespace {

constexpr int16_t kCoordinatesIncompleteWarning = 38, kSiteElevationWarning = 39;
constexpr int16_t kCoordinatesNotLoadedError = 80, kOtherCoordinatesError = 82;
// Sites within sites as deep as files nest them; deeper is a loop.
constexpr int32_t kMaxSiteDepth = 64;

// Degrees, minutes and seconds of a compound angle; missing ones are 0.
void AngleParts(const ifc::IfcCompoundPlaneAngleMeasure& angle, int32_t* parts) {
  parts[0] = parts[1] = parts[2] = 0;
  int32_t i = 0;
  // Only the first three components are read, so a fourth, finer one is ignored. An angle given as
  // 48 and 8 becomes 48, 8, 0.
  for (const ifc::IfcAggrNode* n = angle.First(); n && i < 3; n = angle.Next(n), ++i) {
    const ifc::IfcInt v = ifc::IfcCompoundPlaneAngleMeasure::ValueOf(n);
    parts[i] = v.IsSet() ? v.Value() : 0;
  }
}

// A storey met below a site stands on the site, whichever building the
// walks entered before.
void ImportSiteStorey(ImportContext& context, ifc::IfcInstance* storey) {
  context.building = ifc::IfcBuilding_Hnd();
  context.storey = ifc::IfcBuildingStorey_Hnd(storey);
  ImportStorey(context);
}

// Declared ahead because this function and ImportDecomposedObject call each other for nested
// sites.
void ImportSiteAtDepth(ImportContext& context, int32_t depth);

// One object of the site's decomposition.
void ImportDecomposedObject(ImportContext& context, ifc::IfcInstance* object, int32_t depth) {
  const ifc::IfcHandle handle(object);
  if (IsMarkedDeleted(handle)) return;
  // The null case comes before the branches that read the object through its pointer.
  if (!object) {
    ImportIfcObject(handle, context);
  } else if (IsLiveOf(object, ifc::kIfcBuilding)) {
    context.building = ifc::IfcBuilding_Hnd(object);
    ImportBuilding(context);
  } else if (IsLiveOf(object, ifc::kIfcBuildingStorey)) {
    ImportSiteStorey(context, object);
  } else if (object->IsDeleted() || !object->HasEntity(ifc::kIfcSite)) {
    ImportIfcObject(handle, context);
  } else if (depth < kMaxSiteDepth) {
    // The nested site replaces the one in the context, and the depth grows by one with each level.
    // At depth 64 a further site is passed over, which ends a loop of sites that contain each
    // other.
    context.site = ifc::IfcSite_Hnd(object);
    ImportSiteAtDepth(context, depth + 1);
  }
}

// The site's element: its host elements made and linked to the site.
void ImportSiteElement(ImportContext& context, const ifc::IfcSite_Hnd& site) {
  ElemRecArray records = ElemRec_NewArray(1);
  int32_t last = 0;
  if (ImportSiteGeometry(site, context, &records, &last) && records) {
    const ifc::IfcString id = site.GetGlobalId();
    const std::string text(id.View());
    const int32_t number = static_cast<int32_t>(site.instance->number);
    // The last index is inclusive, so a value of 0 means one element. An element whose user data
    // cannot be written is reported and not linked, and the rest are still handled.
    for (int32_t e = 0; e <= last; ++e) {
      const PlErr answer = ElemRec_WriteUserData(records, e, text.c_str(), number);
      if (answer != PlErr_None)
        ReportStream().Format("\nERROR CreateAPI_Element: %ld\n", static_cast<long>(answer));
      else
        LinkElementToInstance(records, e, site);
    }
  }
  // The memos are freed entry by entry before the array that holds them, whether or not the
  // geometry was made.
  if (records)
    for (int32_t e = 0; e <= last; ++e) ElemRec_FreeMemo(records, e);
  ElemRec_FreeArray(&records);
}

void ImportSiteAtDepth(ImportContext& context, int32_t depth) {
  // A copy is kept because nested sites overwrite context.site during the walk below, and the
  // later steps still need this one.
  const ifc::IfcSite_Hnd site = context.site;
  ::ClearCurrentStoryCache();
  (void)AttachElementUserData(site, RecType_IfcSite, static_cast<int32_t>(site.instance->number));
  KeepSpatialGlobalId(SpatialKind::Site, site);
  (void)ImportSiteCoordinates(context, site);
  for (ifc::IfcInstance* relation : IsDecomposedBy(site.instance)) {
    if (context.IsCancelled()) break;
    for (ifc::IfcInstance* object : RelatedObjects(relation)) {
      if (context.IsCancelled()) break;
      ImportDecomposedObject(context, object, depth);
    }
  }
  PlHandle stories = 0;
  // The decomposition may have changed the current story, so the first one is made current again
  // before the site's element is created. Without stories nothing is set.
  if (GetStoryCount(&stories) > 0) (void)SetCurrentStory(HandleListEntryId(&stories, 0), true);
  HandleDispose(&stories);
  ImportSiteElement(context, site);
  for (ifc::IfcInstance* relation : ContainsElements(site.instance)) {
    if (context.IsCancelled()) break;
    for (ifc::IfcInstance* element : RelatedElements(relation)) {
      if (context.IsCancelled()) break;
      const ifc::IfcHandle handle(element);
      // Buildings and storeys are treated here as in the decomposition, but a site met in this
      // relation goes to ImportIfcObject and is not entered as a nested one.
      if (IsMarkedDeleted(handle)) continue;
      if (IsLiveOf(element, ifc::kIfcBuilding)) {
        context.building = ifc::IfcBuilding_Hnd(element);
        ImportBuilding(context);
      } else if (IsLiveOf(element, ifc::kIfcBuildingStorey)) {
        ImportSiteStorey(context, element);
      } else {
        ImportIfcObject(handle, context);
      }
    }
  }
}

}  // namespace

// Takes the project's city from the site's latitude and longitude. Missing coordinates are no
// failure: with neither given nothing happens, and with one given there is only a warning. False
// means that they contradict an earlier site or that the host did not accept the city.
bool ImportSiteCoordinates(ImportContext& context, const ifc::IfcSite_Hnd& site) {
  const ifc::IfcCompoundPlaneAngleMeasure latitude = site.GetRefLatitude();
  const ifc::IfcCompoundPlaneAngleMeasure longitude = site.GetRefLongitude();
  const uint32_t number = site.instance ? site.instance->number : 0;
  if (!latitude.IsSet() && !longitude.IsSet()) return true;
  if (!latitude.IsSet() || !longitude.IsSet()) {
    ReportWarningItem(kCoordinatesIncompleteWarning, {number});
    return true;
  }
  int32_t parts[6];
  // The latitude fills parts 0 to 2 and the longitude parts 3 to 5, the order that siteCoordinates
  // keeps and the city call expects.
  AngleParts(latitude, parts);
  AngleParts(longitude, parts + 3);
  // The first coordinates taken hold for the whole import. A later site may repeat them, but a
  // difference in one part is enough to refuse it: 48 8 0 against 48 9 0 stops at the minutes.
  if (context.siteCoordinatesTaken) {
    for (int32_t i = 0; i < 6; ++i) {
      if (parts[i] == context.siteCoordinates[i]) continue;
      ReportErrorItem(kOtherCoordinatesError, {number});
      return false;
    }
  }
  const ifc::IfcString siteName = site.GetName();
  const std::string city = siteName.IsSet() ? std::string(siteName.View()) : "IfcSite(#" + std::to_string(number) + ")";
  bool answer = true;
  if (hostapi::FindOrCreateCity(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], city.c_str())) {
    // The coordinates are remembered only after the host accepted the city, so a site that failed
    // does not bind the ones after it.
    for (int32_t i = 0; i < 6; ++i) context.siteCoordinates[i] = parts[i];
    context.siteCoordinatesTaken = true;
  } else {
    ReportErrorItem(kCoordinatesNotLoadedError, {number});
    answer = false;
  }
  // The elevation is reported whether or not the city was set, and it does not affect the answer.
  if (site.GetRefElevation().IsSet()) ReportWarningItem(kSiteElevationWarning, {number});
  return answer;
}

bool ImportSiteGeometry(const ifc::IfcSite_Hnd& site, ImportContext& context, ElemRecArray* records,
                        int32_t* last) {
  if (!records || !last) return false;
  // The element is made by the function registered in the import seams. Without one the site is
  // counted as not built and the caller's records stay untouched.
  if (const auto make = GetImportSeams().siteElement) return make(context, site, records, last);
  context.CountNotBuilt(NotBuiltStep::SiteElement, ifc::kIfcSite);
  return false;
}

void ImportSite(ImportContext& context) { ImportSiteAtDepth(context, 0); }

}  // namespace exchange
