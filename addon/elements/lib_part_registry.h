// The registry of library parts by their GUID pairs: the own GUID-pair text
// of every part ("{main}-{second}") parsed once through the host's GUID
// manager, so that a pair written in another letter case or spacing finds
// the part, and a part's pair can be written in the host's own text form.
#pragma once

#include <cstdint>

#include "addon/foundation/foundation.h"

struct GuidPair {
  Guid main;
  Guid second;
};
static_assert(sizeof(GuidPair) == 32);

// The pair of a GUID-pair text; false (the null pair) for another text.
bool ParseGuidPair(const char* text, GuidPair& out);

class LibPartGuidRegistry {
 public:
  LibPartGuidRegistry();
  void Build();
  // The part whose pair equals the text's; a text that is not a GUID pair
  // finds nothing.
  bool Find(const char* text, int32_t* index);
  // "{main}-{second}" in the host's text form; the buffer holds 80 bytes.
  bool NameOf(int32_t index, char* buffer);
  void Clear();
  int32_t Count() const { return indices_.Count(); }

 private:
  CXPagedArray<GuidPair> pairs_;
  CXPagedArray<int> indices_;
  int32_t last_ = -1;
};

class LibPartGuidRegistryHolder {
 public:
  LibPartGuidRegistryHolder() = default;
  ~LibPartGuidRegistryHolder();
  LibPartGuidRegistryHolder(const LibPartGuidRegistryHolder&) = delete;
  LibPartGuidRegistryHolder& operator=(const LibPartGuidRegistryHolder&) = delete;

  bool Find(const char* text, int32_t* index);
  bool NameOf(int32_t index, char* buffer);
  // Drops the registry (a new project, or the add-on unloading).
  void Reset();

 private:
  LibPartGuidRegistry* registry_ = nullptr;
};

// The add-on's one holder.
LibPartGuidRegistryHolder& TheLibPartGuidRegistry();
