/*
 * Gives the host callbacks their file names, floating-point state, element observers and project
 * tree. A file operation record is copied, its location turned into name and path, and the same
 * location is renamed to work out the second pair. The saved control word is shared state:
 * SaveFpuControlWord has to run before ResetFpu, or the kept bits come back as zero. GetTree and
 * ReleaseTree belong together, with the created flag carried from one to the other.
 */
#include "addon/torvex/callback_support.h"

#include <cstring>

#include "addon/hostapi/hostapi.h"

namespace torvex {

namespace {

uint32_t g_fpuWord = 0;
// Both IsObservedType and ObserveAllElements read this list, so the filter and the observers cover
// the same types.
constexpr int32_t kObservedTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 17};

void ClearPair(NamePathPair& p) {
  p.name[0] = 0;
  p.path[0] = 0;
}

// Name and path of a location object into the pair; false when either does
// not fit.
bool FillPair(PlObjectId location, NamePathPair& pair) {
  ClearPair(pair);
  FR::PathReceiver path;
  if (hostapi::Ferrio().locationToPath(location, &path) != PlErr_None) return false;
  const size_t n = std::strlen(path.Text());
  // The terminator needs a byte too, so a path of exactly the buffer's size is already too long.
  if (n >= sizeof pair.path) {
    ClearPair(pair);
    ReportStream().Format("Error:   The path of the file is longer than %d characters: %s\n",
                          int(sizeof pair.path) - 1, path.Text());
    return false;
  }
  if (!hostapi::LocationLastName(location, pair.name, sizeof pair.name)) {
    ClearPair(pair);
    ReportStream().Format("Error:   The name of the file is longer than %d characters: %s\n",
                          int(sizeof pair.name) - 1, path.Text());
    return false;
  }
  std::memcpy(pair.path, path.Text(), n + 1);
  return true;
}

// The record's second name, a text in a handle; false when there is none.
bool SecondName(PlHandle h, char* out, size_t size) {
  const int32_t n = h ? hostapi::HandleSize(h) : 0;
  if (n <= 0) return false;
  hostapi::HandleLock(h);
  const auto* text = static_cast<const char*>(hostapi::HandleAddress(h));
  // The text may lack a terminator, so the scan also stops at the end of the handle.
  size_t length = 0;
  while (length < size_t(n) && text[length]) ++length;
  const bool fits = length > 0 && length < size;
  if (fits) {
    std::memcpy(out, text, length);
    out[length] = 0;
  }
  hostapi::HandleUnlock(h);
  return fits;
}

} // namespace

bool GetFileTypePaths(const void* operation, FilePairs& pairs, bool withSecond) {
  ClearPair(pairs.a);
  pairs.second = &pairs.a;
  if (!operation) return false;
  PlFileTypeOperation op;
  std::memcpy(&op, operation, sizeof op);
  // The second name is set on this copy, after pair A has been filled from it.
  hostapi::FactoryLocation copy(FR::Location::Borrow(op.location));
  if (!copy.Id() || !FillPair(copy.Id(), pairs.a)) return false;
  char second[kFileNameSize];
  // A missing, empty or too long second name is no failure: second goes on pointing at pair A.
  if (!withSecond || !SecondName(op.secondName, second, sizeof second)) return true;
  const hostapi::FactoryName name(second);
  if (name.Id() && hostapi::Ferrio().locationSetLastName(copy.Id(), name.Id()) == PlErr_None &&
      FillPair(copy.Id(), pairs.b))
    pairs.second = &pairs.b;
  return true;
}

void SaveFpuControlWord() { g_fpuWord = hostapi::Win().fpuGetControlWord(); }

void ResetFpu() {
  const PlWinTable& win = hostapi::Win();
  win.fpuReset();
  const uint32_t word = win.fpuGetControlWord();
  // Bits inside the mask come from the saved word, the others from the word after the reset. With
  // 0x8001F saved, bit 0x10000 ends up clear whatever the reset left there.
  win.fpuSetControlWord((word & ~kFpuKeptBits) | (g_fpuWord & kFpuKeptBits));
}

uint32_t SavedFpuControlWord() { return g_fpuWord; }

bool IsObservedType(int32_t type) {
  for (int32_t t : kObservedTypes)
    if (t == type) return true;
  return false;
}

void ObserveAllElements() {
  for (int32_t type : kObservedTypes) {
    int32_t count = 0;
    // A type the host cannot count is skipped and the rest are still observed.
    if (HostApi_ElemGetNum(type, &count) != PlErr_None) continue;
    for (int32_t index = 1; index <= count; ++index) hostapi::ObserveElementOf(type, index);
  }
}

tree::CXIfcTree* GetTree(bool& created) {
  created = false;
  if (tree::TreeViewerIsOpen() && tree::ViewerTree()) return tree::ViewerTree();
  tree::CXIfcTree* tree = tree::CreateIfcTree();
  if (!tree) return nullptr;
  bool missing = false;
  tree->Load(&missing);
  created = true;
  return tree;
}

void ReleaseTree(tree::CXIfcTree* tree, bool created) {
  // A tree taken from the open viewer is neither saved nor deleted here, because the viewer goes
  // on using it.
  if (!tree || !created) return;
  tree->Save();
  delete tree;
}

} // namespace torvex
