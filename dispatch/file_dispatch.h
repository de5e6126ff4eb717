// Kelvane's file-type handler: it recognises the IFC release of a file that
// the user opens and hands the host's file-type operation record, unchanged,
// to the import command of the add-on for that release through the host.
#pragma once

#include "addon/hostapi/hostapi.h"
#include "dispatch/schema_recognition.h"

namespace dispatch {

// -1 for modes other than open, and for a file that is not recognised,
// which an alert explains; otherwise the host's answer of the command call.
PlErr DispatchIfcFile(void* operation);

// The alert for a file that was not recognised, with the path of the file.
void AlertUnrecognisedFile(const char* path, const HeaderScan& scan);
// The alert for a file of a known release that no installed add-on opens.
void AlertNoAddOnFor(const char* path, const HeaderScan& scan);

} // namespace dispatch
