/*
 * Builds the owner history that a save gives to the objects it writes, and marks objects of a file
 * read earlier as deleted. ExportOwnerHistory comes first: it puts the application, the user and
 * the history into the context, from where the other steps take them. MarkInstanceDeleted names
 * that user and application as the modifying ones, so it needs them set. ReleaseUnusedSaveHistory
 * belongs at the end of the save, because it judges by what has been made since the history
 * whether anything still needs it.
 */
#include "exchange/session/owner_history.h"

#include <vector>

#include "addon/hostapi/hostapi.h"
#include "exchange/session/deleted_marks.h"
#include "exchange/session/relationships.h"

namespace exchange {
namespace {

using namespace ifc;

constexpr int32_t kNoChange = 1, kDeleted = 4;

struct ApplicationTexts {
  int32_t dataVersion;
  const char* fullName;
  const char* version;
};
constexpr ApplicationTexts kApplications[] = {
    {2, "Planora 6.5", "6.5"},
    {3, "Planora 7.0", "7.0"},
    {4, "Planora 8.0", "8.0"},
};

// The one place where owner histories are made, both the save's own and the deletion marks. The
// State attribute is passed as a default value for both.
IfcOwnerHistory_Hnd NewOwnerHistory(ExportContext& context, const IfcPersonAndOrganization_Hnd& user,
                                    const IfcApplication_Hnd& application, int32_t changeAction,
                                    const IfcInt& modified, const IfcPersonAndOrganization_Hnd& modifyingUser,
                                    const IfcApplication_Hnd& modifyingApplication, const IfcInt& created) {
  return CreateIfcOwnerHistory(context.Factory(), user, application, IfcStateEnum(),
                               IfcChangeActionEnum(changeAction), modified, modifyingUser, modifyingApplication,
                               created);
}

}  // namespace

const char* ApplicationFullName(int32_t dataVersion) {
  for (const ApplicationTexts& a : kApplications) {
    if (a.dataVersion == dataVersion) return a.fullName;
  }
  return "PL";
}

const char* ApplicationVersion(int32_t dataVersion) {
  for (const ApplicationTexts& a : kApplications) {
    if (a.dataVersion == dataVersion) return a.version;
  }
  return "4.17";
}

IfcApplication_Hnd FindApplicationByFullName(ExportContext& context, const char* fullName) {
  std::vector<IfcInstance*> applications;
  // The walk runs from the most recent instance to older ones, so the first match in the loop
  // below is the newest application of that name.
  for (IfcInstance* i = context.file->MostRecent(); i; i = context.file->Older(*i)) {
    if (!i->IsPlaceholder() && i->HasEntity(kIfcApplication)) applications.push_back(i);
  }
  for (IfcInstance* i : applications) {
    const IfcString name = IfcApplication_Hnd(i).GetApplicationFullName();
    // An application without a full name, or a null text to look for, matches nothing.
    if (name.IsSet() && fullName && hostapi::HostCompareText(name.Text(), fullName, 1) == 0)
      return IfcApplication_Hnd(i);
  }
  return IfcApplication_Hnd();
}

void ExportOwningUserAndApplication(ExportContext& context, const char* application, const char* organisation) {
  const char* applicationText = application ? application : "Planora";
  const char* organisationText = organisation ? organisation : "Velmark";
  const char* fullName = ApplicationFullName(hostapi::HostDataVersion);
  const char* version = ApplicationVersion(hostapi::HostDataVersion);
  IfcApplication_Hnd found = FindApplicationByFullName(context, fullName);
  // An application found by full name is used as it stands. The texts given for the application
  // and the organisation matter only when a new one is made.
  if (!IsLiveInstance(found.instance)) {
    const IfcOrganization_Hnd developer =
        CreateIfcOrganization(context.Factory(), IfcString("KV"), IfcString("Velmark"), IfcString(organisationText),
                              IfcList<IfcActorRole_Hnd>(), IfcList<IfcAddress_Hnd>());
    found = CreateIfcApplication(context.Factory(), developer, IfcString(version), IfcString(fullName),
                                 IfcString(applicationText));
    // Set only when this save made the application. ReleaseUnusedSaveHistory takes it as the sign
    // that the application and its developer may be dropped again.
    context.madeDeveloper = developer.instance;
  }
  const IfcPerson_Hnd person =
      CreateIfcPerson(context.Factory(), IfcString(), IfcString("Undefined"), IfcString(), IfcList<IfcLabel>(),
                      IfcList<IfcLabel>(), IfcList<IfcLabel>(), IfcList<IfcActorRole_Hnd>(), IfcList<IfcAddress_Hnd>());
  const IfcOrganization_Hnd users =
      CreateIfcOrganization(context.Factory(), IfcString(), IfcString("OrganizationName"), IfcString(),
                            IfcList<IfcActorRole_Hnd>(), IfcList<IfcAddress_Hnd>());
  context.owningApplication = found;
  context.owningUser = CreateIfcPersonAndOrganization(context.Factory(), person, users, IfcList<IfcActorRole_Hnd>());
}

// The user and application must be in the context before the history is made, since it names both.
// The modification date and the modifying user and application are passed empty, because nothing
// has been changed yet.
void ExportOwnerHistory(ExportContext& context, const char* application, const char* organisation) {
  ExportOwningUserAndApplication(context, application, organisation);
  context.ownerHistory =
      NewOwnerHistory(context, context.owningUser, context.owningApplication, kNoChange, IfcInt(),
                      IfcPersonAndOrganization_Hnd(), IfcApplication_Hnd(), IfcInt(SecondsSince1970()));
}

bool MarkInstanceDeleted(ExportContext& context, const IfcRoot_Hnd& root) {
  if (!IsLiveInstance(root.instance)) return false;
  // Marked by an earlier save: the mark stays as it was made.
  if (HasDeletedOwnerHistory(IfcHandle(root.instance))) return true;
  // The time is read once, so a root without an old owner history gets the same creation and
  // modification date. A root created at 1000 and marked at 5000 keeps 1000 as created and gets
  // 5000 as modified; without an old history both are 5000.
  const IfcInt now(SecondsSince1970());
  IfcInt created = now;
  IfcPersonAndOrganization_Hnd user = context.owningUser;
  IfcApplication_Hnd application = context.owningApplication;
  // The old history is only read, not flagged or changed, since other roots may share it.
  const IfcOwnerHistory_Hnd old = root.GetOwnerHistory();
  if (IsLiveInstance(old.instance)) {
    user = old.GetOwningUser();
    application = old.GetOwningApplication();
    created = old.GetCreationDate();
  }
  const IfcOwnerHistory_Hnd marked = NewOwnerHistory(context, user, application, kDeleted, now, context.owningUser,
                                                     context.owningApplication, created);
  // When no mark could be made, the root keeps the history it had.
  if (!IsLiveInstance(marked.instance)) return false;
  root.SetOwnerHistory(marked);
  return true;
}

void ReleaseUnusedSaveHistory(ExportContext& context) {
  IfcInstance* history = context.ownerHistory.instance;
  IfcInstance* user = context.owningUser.instance;
  if (!IsLiveInstance(history)) return;
  // What refers to them was made after them, in this save: the instances
  // newer than the owner history, taken before any of them is read.
  std::vector<IfcInstance*> made;
  // The list runs from newest to oldest, so the walk can stop at the history itself: older
  // instances were there before it and cannot have been made with it.
  for (IfcInstance* i = context.file->MostRecent(); i && i != history; i = context.file->Older(*i))
    if (IsLiveInstance(i)) made.push_back(i);
  bool historyUsed = false, userUsed = false;
  for (IfcInstance* i : made) {
    if (i->HasEntity(kIfcRoot)) {
      historyUsed = historyUsed || IfcRoot_Hnd(i).GetOwnerHistory().instance == history;
    } else if (i->HasEntity(kIfcOwnerHistory)) {
      const IfcOwnerHistory_Hnd other(i);
      // The save's user can be named by a deletion mark even when no root uses the save's history.
      // A file in which the save only marked objects is such a case: the history goes and the user
      // stays.
      userUsed = userUsed || other.GetOwningUser().instance == user || other.GetLastModifyingUser().instance == user;
    }
    // One root is enough to keep everything, since the history itself names the user and the
    // application. A use of the user alone does not end the loop, because a later root may still
    // refer to the history.
    if (historyUsed) return;
  }
  history->flags |= kInstanceDeleted;
  // A mark names the user and the application as its modifying ones.
  if (userUsed || !IsLiveInstance(user)) return;
  const IfcPersonAndOrganization_Hnd owning(user);
  // The person and organisation are read through the user before anything is flagged, and the null
  // or dead ones among them are passed over below.
  std::vector<IfcInstance*> unused = {owning.GetThePerson().instance, owning.GetTheOrganization().instance, user};
  // An application that was in the file before the save stays, together with its developer.
  if (context.madeDeveloper) unused.insert(unused.end(), {context.owningApplication.instance, context.madeDeveloper});
  for (IfcInstance* instance : unused)
    if (IsLiveInstance(instance)) instance->flags |= kInstanceDeleted;
}

void MarkContainedDeleted(ExportContext& context, const IfcSpatialStructureElement_Hnd& spatial) {
  const IfcSet<IfcRelContainedInSpatialStructure_Hnd> containments = GetContainments(spatial);
  // All containments of the element are walked, not only the first one that ContainElements
  // extends. The products stay members of their relationships; only their owner histories change.
  for (const IfcAggrNode* n = containments.First(); n; n = containments.Next(n)) {
    const IfcRelContainedInSpatialStructure_Hnd relation(
        IfcSet<IfcRelContainedInSpatialStructure_Hnd>::ValueOf(n));
    const IfcSet<IfcProduct_Hnd> products = relation.GetRelatedElements();
    for (const IfcAggrNode* p = products.First(); p; p = products.Next(p))
      (void)MarkInstanceDeleted(context, IfcRoot_Hnd(IfcSet<IfcProduct_Hnd>::ValueOf(p)));
  }
}

}  // namespace exchange
