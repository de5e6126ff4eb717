// The owner history of a save and what it names (the application, once per
// file, and the user, new in every save), and the owner histories that mark
// instances of a file read earlier as deleted instead of removing them.
#pragma once

#include "exchange/session/export_context.h"

namespace exchange {

// The application's texts for the host's data version: 2 "Planora 6.5"
// "6.5", 3 "Planora 7.0" "7.0", 4 "Planora 8.0" "8.0", else "PL" "4.17".
const char* ApplicationFullName(int32_t dataVersion);
const char* ApplicationVersion(int32_t dataVersion);

// The most recently added IfcApplication of the file whose full name is the
// text (exact, with case); null when there is none. The applications are
// collected before any of them is read, since reading an instance may move
// it within the list.
ifc::IfcApplication_Hnd FindApplicationByFullName(ExportContext& context, const char* fullName);

// Sets owningApplication (the file's application of that full name, or a
// new one with its developer organisation) and owningUser (a new person and
// organisation). Null texts are "Planora" and "Velmark".
void ExportOwningUserAndApplication(ExportContext& context, const char* application, const char* organisation);
// The above, then the save's owner history (NOCHANGE, created now) in
// ownerHistory.
void ExportOwnerHistory(ExportContext& context, const char* application, const char* organisation);

// A live root gets a new owner history with ChangeAction DELETED, modified
// now by the save's user and application; the owning user, application and
// creation date stay those of its old owner history when it had one. A
// root an earlier save marked keeps its mark, so that no owner history is
// left that nothing refers to. False for a root that is not live.
bool MarkInstanceDeleted(ExportContext& context, const ifc::IfcRoot_Hnd& root);
// Into a file read earlier: the save's owner history is not written when
// nothing the save made refers to it, nor the user it names (and the
// application, when the save made it) when no mark names them either.
void ReleaseUnusedSaveHistory(ExportContext& context);
// Every live product that the spatial element contains is marked; the
// element itself is not.
void MarkContainedDeleted(ExportContext& context, const ifc::IfcSpatialStructureElement_Hnd& spatial);

}  // namespace exchange
