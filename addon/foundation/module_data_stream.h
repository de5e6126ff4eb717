// Records of the add-on's module data to and from byte streams and files.
#pragma once

#include <cstdint>
#include <functional>

#include "addon/foundation/byte_stream.h"
#include "addon/hostapi/hostapi.h"

// Replaces the stream's content by the record's data (read position 0),
// with the record's version and the swap flag set when its sign is not this
// platform's; the result code of the read, the stream untouched on failure.
int32_t ReadModuleDataStream(uint32_t id, CXStream& stream);
// The stream's whole content as the record: 1 for an empty stream, 4 for a
// stream that lost a write; else the write's result.
int32_t StoreModuleDataStream(uint32_t id, int32_t version, const CXStream& stream);
// The record of `length` bytes that `write` writes into a stream, written
// into the new block itself: for a record as large as the block (the IFC
// tree), which the caller has written once to learn its length and let go.
// 1 for a length below 1; 3 when `write` wrote other than `length` bytes.
int32_t StoreModuleDataWritten(uint32_t id, int32_t version, int32_t length,
                               const std::function<void(CXStream&)>& write);
// A whole file as the record; true when it was read whole and stored.
bool LoadModuleDataFile(uint32_t id, int32_t version, const FR::Location& location);
// The record into a file; true when both succeeded.
bool WriteModuleDataFile(uint32_t id, const FR::Location& location);
