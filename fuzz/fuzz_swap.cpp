// Swap records read back from arbitrary bytes into instances of several
// kinds (strings, lists, selects, references, complex and user-defined
// records): the first byte picks the instance, the rest is its record. A
// body that came back, however damaged its record was, must go out and
// come back again to the same bytes.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/memory_file.h"
#include "step/swap/swap.h"

namespace fuzz {

constexpr const char* kModel =
    "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('d'),'2;1');\nFILE_NAME('n','',(''),(''),'','','');\n"
    "FILE_SCHEMA(('IFC2X2_FINAL'));\nENDSEC;\nDATA;\n"
    "#1=IFCPROPERTYENUMERATEDVALUE('Colour',$,(IFCLABEL('red'),IFCREAL(2.5)),#1);\n"
    "#2=IFCCARTESIANPOINT((0.,1.,2.));\n"
    "#3=IFCPERSON('id','Doe','J',('A','B'),('Dr'),$,$,$);\n"
    "#4=IFCPOLYLOOP((#2,#2,#2));\n"
    "#5=(IFCGEOMETRICREPRESENTATIONITEM()IFCPOINT()IFCCARTESIANPOINT((0.,0.,0.))IFCREPRESENTATIONITEM());\n"
    "#6=!MYRECORD(1,'x',(2.5,$),.E.,\"0F\",#2);\n"
    "#7=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n"
    "#8=IFCPROPERTYSINGLEVALUE('n',$,IFCCOMPLEXNUMBER((1.,2.)),$);\n"
    "ENDSEC;\nEND-ISO-10303-21;\n";

// The model, read once; its instances in the order of their numbers.
struct SwapModel {
  SwapModel()
      : file(reinterpret_cast<const uint8_t*>(kModel), std::char_traits<char>::length(kModel)) {
    (void)file.ReadFile("model", false);
    for (ifc::IfcInstance* i = file.LeastRecent(); i; i = ifc::IfcInstanceList::Newer(*i)) instances.push_back(i);
  }
  MemoryIfcFile file;
  std::vector<ifc::IfcInstance*> instances;
};

SwapModel& Model() {
  static SwapModel* model = [] {
    ToolkitScope toolkit;
    return new SwapModel();
  }();
  return *model;
}

// The swap record of a resident body: its memory size, then its blocks.
bool RecordOf(ifc::IfcInstance& instance, std::string& record) {
  record.clear();
  ifc::IfcSwapStream sink(record);
  const uint64_t size = instance.Head()->memorySize;
  if (!sink.Put(&size, sizeof size)) return false;
  const int32_t leaf = instance.Layout()->leaf;
  ifc::IfcSwapBlocks writer = leaf >= 0 ? ifc::SwapOutTable[static_cast<size_t>(leaf)] : ifc::SwapOutComplex;
  return writer && writer(instance, sink);
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SwapModel& model = fuzz::Model();
  fuzz::ToolkitScope toolkit;
  if (size == 0 || model.instances.empty()) return 0;
  ifc::IfcInstance& instance = *model.instances[data[0] % model.instances.size()];
  instance.DropData();
  ifc::IfcSwapStream source(reinterpret_cast<const char*>(data + 1), size - 1);
  (void)instance.SwapIn(source);
  std::string once, twice;
  if (!fuzz::RecordOf(instance, once)) {
    std::fprintf(stderr, "fuzz_swap: a body that came back cannot go out\n");
    std::abort();
  }
  instance.DropData();
  ifc::IfcSwapStream again(once.data(), once.size());
  if (!instance.SwapIn(again) || !fuzz::RecordOf(instance, twice) || once != twice) {
    std::fprintf(stderr, "fuzz_swap: a body's own record does not bring it back as it was\n");
    std::abort();
  }
  return 0;
}
