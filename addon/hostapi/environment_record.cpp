/*
 * Fills the name and description of the host's environment record from string resources, unless
 * the record is null or marked by its first word.
 */
#include "addon/hostapi/environment_record.h"

#include <cstring>

#include "addon/hostapi/host_functions.h"
#include "addon/hostapi/host_libraries_access.h"
#include "addon/hostapi/module_state.h"
#include "addon/hostapi/resource_strings.h"

namespace hostapi {

bool AnswerEnvironmentRecord(void* environment, const char* trace, int16_t nameList) {
  auto* env = static_cast<char*>(environment);
  if (!env) return false;
  int32_t word0;
  // Copied out, so the read does not depend on the record's alignment.
  std::memcpy(&word0, env, 4);
  if (word0 == 1) return false;
  Kv().debugWrite(trace);
  // RestoreResources needs this value; without it the own resource file would stay current.
  const int32_t previous = UseOwnResources();
  PLAPI_Resource_GetLocStr(env + PlEnvNameOffset, PlEnvTextSize, nameList, 1);
  PLAPI_Resource_GetLocStr(env + PlEnvDescriptionOffset, PlEnvTextSize, nameList, 2);
  RestoreResources(previous);
  return true;
}

} // namespace hostapi
