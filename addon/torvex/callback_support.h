// What the host callbacks share: the file of a file-type operation record,
// the floating-point control word they keep, the observer on every element
// and the IFC tree of the project for one callback.
#pragma once

#include <cstdint>

#include "addon/foundation/foundation.h"
#include "tree/tree.h"

namespace torvex {

// A file as the handlers pass it on: its last name and its full path.
using NamePathPair = FileNamePath;

// The two name and path pairs of a file operation: A the file, B the file
// under its second name, or A itself when the record holds no second name.
struct FilePairs {
  FilePairs() = default;
  FilePairs(const FilePairs&) = delete;
  FilePairs& operator=(const FilePairs&) = delete;
  NamePathPair a{};
  NamePathPair b{};
  const NamePathPair* second = &a;
};

// Pair A receives the last name and the full path of the record's location;
// pair B, when asked for, the same under the record's second name. A name
// or path that does not fit its buffer is not cut (that would name another
// file): the pair stays empty, the report says so, and the answer is false.
bool GetFileTypePaths(const void* operation, FilePairs& pairs, bool withSecond);

// Stores the control word in effect; ResetFpu resets the unit and takes the
// bits under the mask 0x9001F from the stored word.
void SaveFpuControlWord();
void ResetFpu();
uint32_t SavedFpuControlWord();
constexpr uint32_t kFpuKeptBits = 0x9001F;

// Element types 1 to 10 and 17, every index of each.
void ObserveAllElements();
bool IsObservedType(int32_t type);

// The tree of an open viewer (created false), else a new tree of the
// project loaded from its add-on data (created true); none when no tree can
// be made. A created tree is saved and deleted by ReleaseTree.
tree::CXIfcTree* GetTree(bool& created);
void ReleaseTree(tree::CXIfcTree* tree, bool created);

} // namespace torvex
