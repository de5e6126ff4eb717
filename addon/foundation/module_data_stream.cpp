#include "addon/foundation/module_data_stream.h"

namespace {

// The path of a location, empty when it has none.
bool PathOf(const FR::Location& location, FR::PathReceiver& path) {
  return location.ToPath(path) && path.Text()[0] != 0;
}

} // namespace

int32_t ReadModuleDataStream(uint32_t id, CXStream& stream) {
  int32_t version = 0;
  uint16_t sign = 0;
  PlHandle data = 0;
  const int32_t result = hostapi::ReadModuleDataRecord(id, &version, &sign, &data);
  if (result != hostapi::kModuleDataDone) return result;
  // The record's handle becomes the stream's: a second copy of a record
  // of many megabytes would be fresh memory to fault in and give back.
  stream.Adopt(data);
  stream.SetVersion(version);
  stream.SetSwap(sign != hostapi::PlatformSign);
  return hostapi::kModuleDataDone;
}

int32_t StoreModuleDataStream(uint32_t id, int32_t version, const CXStream& stream) {
  if (stream.GetLength() < 1) return hostapi::kModuleDataNone;
  if (stream.WriteFailed() || !stream.GetHandle()) return hostapi::kModuleDataNoMemory;
  hostapi::HandleLock(stream.GetHandle());
  const int32_t result = hostapi::WriteModuleDataRecord(
      id, version, hostapi::HandleAddress(stream.GetHandle()), stream.GetLength());
  hostapi::HandleUnlock(stream.GetHandle());
  return result;
}

int32_t StoreModuleDataWritten(uint32_t id, int32_t version, int32_t length,
                               const std::function<void(CXStream&)>& write) {
  if (length < 1) return hostapi::kModuleDataNone;
  const hostapi::ModuleRecordFill fill = [](void* context, PlHandle block, int32_t offset, int32_t n) {
    const int32_t size = hostapi::HandleSize(block);
    // The stream writes over the block's bytes from the offset on and gives
    // the handle back; a write of other than n bytes would have written over
    // the records after it, or grown the block.
    CXStream into;
    into.Adopt(block);
    into.SetWritePosition(offset);
    (*static_cast<const std::function<void(CXStream&)>*>(context))(into);
    const bool whole = !into.WriteFailed() && into.GetWritePosition() == offset + n && into.GetHandle() == block &&
                       into.GetLength() == size;
    (void)into.Release();
    return whole;
  };
  return hostapi::WriteModuleDataRecordFilled(id, version, length, fill,
                                              const_cast<std::function<void(CXStream&)>*>(&write));
}

bool LoadModuleDataFile(uint32_t id, int32_t version, const FR::Location& location) {
  FR::PathReceiver path;
  if (!PathOf(location, path)) return false;
  CXStream stream;
  return stream.LoadFile(path.Text()) &&
         StoreModuleDataStream(id, version, stream) == hostapi::kModuleDataDone;
}

bool WriteModuleDataFile(uint32_t id, const FR::Location& location) {
  FR::PathReceiver path;
  if (!PathOf(location, path)) return false;
  CXStream stream;
  return ReadModuleDataStream(id, stream) == hostapi::kModuleDataDone &&
         stream.SaveFile(path.Text());
}
