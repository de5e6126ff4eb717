// The add-on's module data: one block of bytes per add-on in the project,
// holding several records, each found by its four-character id:
//   block  : count (4 bytes, in the order of the block's sign), records
//   record : sign (2), 0 (2), id (4), version (4), length with this header
//            (4), data; the header's fields in the order of its own sign.
// A block is always stored with version 1 and sign 'WW'; records another
// platform wrote keep their 'MM' headers inside it, untouched. Lengths and
// counts read from the project are checked against the block: a record
// that the block cannot hold is reported and skipped, with what follows it.
#pragma once

#include <cstdint>

#include "addon/hostapi/host_table.h"

namespace hostapi {

enum : int32_t {
  kModuleDataDone = 0,
  kModuleDataNone = 1,        // no such record, or no module data
  kModuleDataBad = 2,         // a block whose sign is neither 'WW' nor 'MM'
  kModuleDataBadArgument = 3, // or the host reported a missing argument
  kModuleDataNoMemory = 4,
  kModuleDataHostFailure = 5,
};
constexpr int32_t kModuleRecordHeaderSize = 16;

// A new handle with the record's data; its version and header sign.
int32_t ReadModuleDataRecord(uint32_t id, int32_t* version, uint16_t* sign, PlHandle* data);
// Replaces the record of that id, or appends it.
int32_t WriteModuleDataRecord(uint32_t id, int32_t version, const void* data, int32_t length);
// The same with the record's bytes written by `fill` into the new block
// itself, at `offset` of the handle, once the rest of the block is in
// place; false from it stores nothing. A record as large as the block is
// then held once by the add-on beside the host's own copy.
using ModuleRecordFill = bool (*)(void* context, PlHandle block, int32_t offset, int32_t length);
int32_t WriteModuleDataRecordFilled(uint32_t id, int32_t version, int32_t length, ModuleRecordFill fill,
                                    void* context);
// Writes a record with its 'WW' header at target (the data too, unless it
// is null); answers length + 16.
int32_t PutModuleDataRecordHeader(void* target, const void* data, uint32_t id, int32_t version,
                                  int32_t length);

// The host record with the block (slot 281); -1 without memory.
PlErr StoreModuleData(PlModuleDataRecord* record, const void* data, int32_t length);
// The version and sign of the stored block, and its size when asked for.
PlErr GetModuleDataInfo(PlModuleDataRecord* record, int32_t* size);
// The block's bytes into target; the host's answer, 0x81060012 when the
// block does not fit targetSize.
PlErr GetModuleData(PlModuleDataRecord* record, void* target, int32_t targetSize);

} // namespace hostapi
