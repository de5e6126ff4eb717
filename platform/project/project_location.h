// Where the project file lies, as the 'PROJ' query answers it: a 48-byte
// record with the file's location object at 8. A new project has no file
// and the query answers not found. The location stays the host's.
#pragma once

#include "addon/hostapi/host_table.h"

namespace planora {

class Host;

constexpr int32_t kProjectRecordSize = 48;

PlErr AnswerProjectQuery(Host& host, void* record);

} // namespace planora
