// The handlers Torvex installs with the host. Each runs as far as the
// subsystems behind it exist and says in the report what is not there yet.
#pragma once

#include "addon/hostapi/hostapi.h"

namespace torvex {

PlErr FileTypeHandler(void* operation);
PlErr ImportCommandHandler(void* operation);
PlErr MenuCommandHandler(const void* menu);
PlErr ProjectEventHandler(int32_t code);
PlErr SelectionChangeHandler(const void* record);
PlErr ElementEventHandler(const void* record);
PlErr DefaultsChangeHandler(const void* record);
PlErr ElemDataHandler(void* record);

void SetNotifications(bool on);
void ResetAddOnState();
bool IsBusy();

} // namespace torvex
