// The add-on's module data block as a project brings it, over arbitrary
// bytes: every record read, one written over it and read back. What was
// written must come back as it was, and every handle the reads and the
// write made must be given back.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "addon/hostapi/hostapi.h"
#include "platform/harness/harness.h"

namespace {

const planora::IdPair kTorvex = {0x4B762F64, 0x751E6F7E};
void Quiet(const char*) {}

planora::Harness& Host() {
  static planora::Harness* h = [] {
    auto* harness = new planora::Harness();
    harness->host().SetActiveModule(harness->linkInProcess("torvex"));
    harness->module("torvex").idPair[0] = kTorvex.first;
    harness->module("torvex").idPair[1] = kTorvex.second;
    hostapi::InstallHostTable(&harness->host().Table());
    hostapi::SetReportSink(Quiet);
    return harness;
  }();
  return *h;
}

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "fuzz_module_data: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  planora::Harness& h = Host();
  planora::ModuleData block;
  // The first byte picks the block's byte-order sign, so that both orders
  // and signs of neither are read.
  block.sign = size == 0 ? planora::kSignThisOrder
               : (data[0] & 3) == 0 ? planora::kSignOtherOrder
               : (data[0] & 3) == 1 ? uint16_t(data[0] << 8 | data[0])
                                    : planora::kSignThisOrder;
  if (size > 1) block.bytes.assign(data + 1, data + size);
  h.addonData().Clear();
  h.addonData().Store(kTorvex, block);
  const size_t liveBefore = h.memory().LiveBlocks();
  for (uint32_t id : {PlFourCC("TREE"), PlFourCC("TRSP"), PlFourCC("XMLD"), PlFourCC("OPTS")}) {
    int32_t version = 0;
    uint16_t sign = 0;
    PlHandle got = 0;
    if (hostapi::ReadModuleDataRecord(id, &version, &sign, &got) == hostapi::kModuleDataDone) {
      if (!got) Finding("a record read without its data");
      hostapi::HostMemDispose(got);
    }
  }
  const char record[] = "written by the fuzz target";
  if (hostapi::WriteModuleDataRecord(PlFourCC("TRSP"), 7, record, int32_t(sizeof record)) == hostapi::kModuleDataDone) {
    int32_t version = 0;
    uint16_t sign = 0;
    PlHandle got = 0;
    if (hostapi::ReadModuleDataRecord(PlFourCC("TRSP"), &version, &sign, &got) != hostapi::kModuleDataDone)
      Finding("a record written cannot be read back");
    hostapi::HandleLock(got);
    const bool same = version == 7 && hostapi::HandleSize(got) == int32_t(sizeof record) &&
                      std::memcmp(hostapi::HandleAddress(got), record, sizeof record) == 0;
    hostapi::HandleUnlock(got);
    hostapi::HostMemDispose(got);
    if (!same) Finding("a record read back is not the one written");
  }
  if (h.memory().LiveBlocks() != liveBefore) Finding("a handle was not given back");
  h.faults().Clear();
  h.calls().Clear();
  return 0;
}
