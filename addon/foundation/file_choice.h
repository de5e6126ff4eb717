// The choice of a file to open in the system's file dialog, filtered by a
// file type of the "IFC man" file type manager.
#pragma once

#include <cstdint>

constexpr int32_t kFileNameSize = 100;
constexpr int32_t kFilePathSize = 300;

// A file as handlers pass it on: its last name and its full path.
struct FileNamePath {
  char name[kFileNameSize];
  char path[kFilePathSize];
};

// The filter's extension is the present path's (after its last dot), "ifc"
// when it has none; the dialog starts in the present path's folder. True
// with the chosen path in the pair; false when cancelled, or when the chosen
// path does not fit the pair (it is never cut, which would name another
// file). The two last arguments are accepted and not used.
bool AskForFile(FileNamePath* pair, const char* title, const char* description,
                const char* unused1 = nullptr, const char* unused2 = nullptr);
