// Records of the add-on's module data to and from byte streams and files.
#pragma once

#include <cstdint>

#include "addon/foundation/byte_stream.h"
#include "addon/hostapi/hostapi.h"

// Replaces the stream's content by the record's data (read position 0),
// with the record's version and the swap flag set when its sign is not this
// platform's; the result code of the read, the stream untouched on failure.
int32_t ReadModuleDataStream(uint32_t id, CXStream& stream);
// The stream's whole content as the record: 1 for an empty stream, 4 for a
// stream that lost a write; else the write's result.
int32_t StoreModuleDataStream(uint32_t id, int32_t version, const CXStream& stream);
// The same, with the stream's handle handed to the write instead of copied
// (a record of many megabytes is then held once less while it is stored);
// the stream is left empty.
int32_t MoveModuleDataStream(uint32_t id, int32_t version, CXStream& stream);
// A whole file as the record; true when it was read whole and stored.
bool LoadModuleDataFile(uint32_t id, int32_t version, const FR::Location& location);
// The record into a file; true when both succeeded.
bool WriteModuleDataFile(uint32_t id, const FR::Location& location);
