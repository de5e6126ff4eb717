/*
 * Shows the host's file dialog, starting from the folder and extension of the path in pair, and
 * writes the chosen path back over it.
 */
#include "addon/foundation/file_choice.h"

#include <cstring>
#include <string>

#include "addon/hostapi/hostapi.h"

bool AskForFile(FileNamePath* pair, const char* title, const char* description, const char*,
                const char*) {
  if (!pair) return false;
  // Ends the text within the array before it is read as a C string.
  pair->path[kFilePathSize - 1] = 0;
  const std::string present = pair->path;
  const size_t slash = present.find_last_of("/\\");
  const size_t dot = present.rfind('.');
  // A dot counts only after the last separator: "/a.b/model" falls back to "ifc", while
  // "/a/wall.ifcxml" gives "ifcxml".
  const std::string extension =
      dot != std::string::npos && (slash == std::string::npos || dot > slash)
          ? present.substr(dot + 1)
          : std::string("ifc");
  const std::string folder = slash != std::string::npos && slash > 0 ? present.substr(0, slash) : "";

  const PlFerrioTable& ferrio = hostapi::Ferrio();
  const PlObjectId manager = ferrio.typeManagerNew("IFC man");
  const int32_t type = manager ? ferrio.typeManagerAdd(manager, description ? description : "",
                                                       extension.c_str(), PlFourCC("ttxt"),
                                                       PlFourCC("TEXT"), 0)
                               : 0;
  FR::PathReceiver chosen;
  const bool picked = hostapi::Pnl().fileDialog(manager, type, title,
                                                folder.empty() ? nullptr : folder.c_str(), &chosen) == 1;
  const size_t n = std::strlen(chosen.Text());
  // A cancelled dialog, or a path too long for the array with its terminator, gives false and
  // keeps the old path.
  const bool fits = picked && n > 0 && n < size_t(kFilePathSize);
  if (fits) std::memcpy(pair->path, chosen.Text(), n + 1);
  if (manager) {
    // The type is removed before the manager it was added to is released.
    if (type) ferrio.typeManagerRemove(manager, type);
    ferrio.typeManagerRelease(manager);
  }
  return fits;
}
