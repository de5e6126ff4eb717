// The host function table, one group of slots per file.
#pragma once

#include "addon/hostapi/host_table.h"
#include "platform/host/host.h"

namespace planora {

void AddRegistrationSlots(PlHostTable& t);
void AddSessionSlots(PlHostTable& t);
void AddEnvironmentSlots(PlHostTable& t);
void AddModelSlots(PlHostTable& t);
void AddAttributeSlots(PlHostTable& t);
void AddLibrarySlots(PlHostTable& t);
void AddElementSlots(PlHostTable& t);
void AddSelectionSlots(PlHostTable& t);
void Add3DSlots(PlHostTable& t);
void AddQbSlots(PlHostTable& t);

// Answers of slots 70, 71 and 73 over the project model.
PlErr StoryListAnswer(Host& h, void* record);
PlErr StoryCommandAnswer(Host& h, const void* record);
PlErr PolygonAnswer(Host& h, const void* id, void* polygon);
// 'CLST': 0 when the GUID-pair text is the part's own or one up its parents.
PlErr CheckLibPartSubtype(Host& host, const char* partText, const char* guidPair);
void AddModuleDataSlots(PlHostTable& t);

} // namespace planora
