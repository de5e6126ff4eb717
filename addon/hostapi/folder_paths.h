// Folder and path operations over the file library: subfolders, renaming,
// the project file's name, the special folder, and names of paths.
#pragma once

#include <cstdint>

#include "addon/hostapi/file_library.h"

namespace hostapi {

// True when the location's folder holds a folder of that name, or one
// could be made.
bool EnsureSubfolder(const FR::Location& location, const char* folderName);
// True when the location's folder holds a folder of that name; makes none.
bool HasSubfolder(const FR::Location& location, const char* folderName);
// The folder's own answer, -1 when the folder or the names cannot be made.
int32_t RenameFileInFolder(const FR::Location& location, const char* name, const char* newName);
// The last name of the project file; false for a project without a file or
// a name that does not fit the buffer.
bool GetProjectFileName(char* buffer, int32_t size);
// The path of the special folder 2 when it is shorter than size.
bool GetSpecialFolderPath(char* buffer, int32_t size);
bool GetSpecialFolder(FR::Location& out);
// The text after the last slash or backslash; the path when it has none;
// null for a null path.
const char* FileNameOfPath(const char* path);
// Replaces the last 4 characters when they equal the old extension, case
// ignored, and the path is longer than 4; both extensions are 4 characters.
bool ReplaceExtension(const char* oldExtension, const char* newExtension, char* path);

} // namespace hostapi
