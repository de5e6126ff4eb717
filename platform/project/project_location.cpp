/*
 * Answers the query for the project file's location, making the location object at first need and
 * keeping it in the host for later calls.
 */
#include "platform/project/project_location.h"

#include <cstring>

#include "platform/host/host.h"

namespace planora {

PlErr AnswerProjectQuery(Host& host, void* record) {
  // Zeroed before the checks, so either failure leaves an empty record.
  std::memset(record, 0, kProjectRecordSize);
  if (host.projectFile.empty()) return PlErr_NotFound;
  if (!host.projectLocation) host.projectLocation = host.NewLocation(host.projectFile);
  if (!host.projectLocation) return PlErr_OutOfMemory;
  const PlObjectId id = host.projectLocation;
  std::memcpy(static_cast<uint8_t*>(record) + 8, &id, sizeof id);
  return PlErr_None;
}

} // namespace planora
