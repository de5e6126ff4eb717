// The answer to the host's environment record that both add-ons give.
#pragma once

#include <cstdint>

namespace hostapi {

// What both add-ons' CheckEnvironment do first: false at once when the
// record's first word is 1; otherwise the trace to the debug channel and the
// name and description (items 1 and 2 of the list) into the record, read
// with the own resource file current.
bool AnswerEnvironmentRecord(void* environment, const char* trace, int16_t nameList);

} // namespace hostapi
