// Moving the bytes of handle-owning records between the memory handles of a
// slot call and the host's stored form: a handle's bytes, parameter lists
// (whose array entries own a handle at 312) and memos. Reading refuses a bad
// id (the memory manager records it); writing makes new handles for the
// caller and, when one cannot be made, frees those it made.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kvbase/memory.h"
#include "platform/project/stored_records.h"

namespace planora {

bool ReadHandleBytes(MemoryManager& m, PlHandle h, std::vector<uint8_t>& out);
// A new handle with the bytes; 0 when none can be made.
PlHandle NewHandleWith(MemoryManager& m, const std::vector<uint8_t>& bytes);

// False for a bad handle or a size that is not a whole number of entries.
bool ReadParams(MemoryManager& m, PlHandle h, StoredParams& out);
PlHandle WriteParams(MemoryManager& m, const StoredParams& params);
void FreeParams(MemoryManager& m, PlHandle h);

// The 128-byte memo record's handles; a null record reads as no memo.
bool ReadMemo(MemoryManager& m, const void* memo, StoredMemo& out);
bool WriteMemo(MemoryManager& m, const StoredMemo& stored, void* memo);

} // namespace planora
