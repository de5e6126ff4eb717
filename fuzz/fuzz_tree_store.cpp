// The reader of the project's IFC tree over arbitrary bytes: the first byte
// gives the record's version (its low bits) and byte order (its high bit),
// the rest is the 'TREE' payload. A payload that loads must give a sound
// tree, and saving it, loading that and saving again must give the same
// bytes; one that does not load must leave the tree as it was.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "addon/hostapi/hostapi.h"
#include "platform/harness/harness.h"
#include "tree/tree.h"

namespace {

void Quiet(const char*) {}

planora::Harness& Host() {
  static planora::Harness* h = [] {
    auto* harness = new planora::Harness();
    harness->host().SetActiveModule(harness->linkInProcess("torvex"));
    hostapi::InstallHostTable(&harness->host().Table());
    hostapi::SetReportSink(Quiet);
    return harness;
  }();
  return *h;
}

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "fuzz_tree_store: %s\n", what);
  std::abort();
}

std::string BytesOf(const CXStream& stream) {
  std::string bytes(size_t(stream.GetLength()), '\0');
  if (bytes.empty()) return bytes;
  hostapi::HandleLock(stream.GetHandle());
  std::memcpy(bytes.data(), hostapi::HandleAddress(stream.GetHandle()), bytes.size());
  hostapi::HandleUnlock(stream.GetHandle());
  return bytes;
}

std::string Saved(const tree::CXIfcTree& t) {
  CXStream out;
  t.WriteNodes(out);
  return BytesOf(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  planora::Harness& h = Host();
  if (size < 1) return 0;
  const int32_t version = data[0] & 0x0F;
  CXStream in;
  in.Write(data + 1, int32_t(size - 1));
  in.SetReadPosition(0);
  in.SetVersion(version);
  in.SetSwap((data[0] & 0x80) != 0);
  const std::unique_ptr<tree::CXIfcTarvosTree> first(tree::CreateIfcTree());
  if (!first) Finding("no tree");
  const std::string fresh = Saved(*first);
  if (first->ReadNodes(in)) {
    if (!first->Nodes().CheckLinks()) Finding("a loaded tree whose links do not hold");
    const std::string once = Saved(*first);
    CXStream again;
    again.Write(once.data(), int32_t(once.size()));
    again.SetReadPosition(0);
    again.SetVersion(11);
    const std::unique_ptr<tree::CXIfcTarvosTree> second(tree::CreateIfcTree());
    if (!second->ReadNodes(again)) Finding("a saved tree does not load");
    if (Saved(*second) != once) Finding("a saved tree loaded and saved again differs");
  } else if (Saved(*first) != fresh) {
    Finding("a refused store changed the tree");
  }
  h.faults().Clear();
  h.calls().Clear();
  return 0;
}
