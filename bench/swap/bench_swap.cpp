// Paging instance bodies out to the swap file and back: a synthetic model of
// the instances real files are made of (points, directions, placements,
// loops, walls with texts and references, properties with select values,
// counted quantities), made through the instance factory, then every body
// written to the swap file and read back, in the order the bodies went out
// and against it. Before anything is
// timed the result is checked: each body's record read back is the record
// it was written from, and nearly every body was out.
#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "step/engine/engine.h"
#include "step/file/file.h"
#include "step/model/model.h"
#include "step/swap/swap.h"

namespace {

using bench::Clock;
using bench::PeakMemoryMiB;
using bench::Seconds;
using ifc::IfcInstance;

// A fixed sequence of values, so that every run makes the same model.
class Sequence {
 public:
  double Real() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state_ >> 11) / 9007199254740992.0 * 20000.0 - 10000.0;
  }
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(Real() + 10000.0) % n; }

 private:
  uint64_t state_ = 1;
};

class Model {
 public:
  Model(ifc::IfcInstanceFactory& factory, size_t textBytes)
      : factory_(factory), description_(textBytes ? std::string(textBytes, 'd') : "Description with several words in it") {}

  IfcInstance* Make(int32_t entity) {
    IfcInstance* i = factory_.CreateInstance(entity);
    if (i) made_.push_back(i);
    return i;
  }

  IfcInstance* Point() {
    IfcInstance* p = Make(ifc::kIfcCartesianPoint);
    auto& coordinates = ifc::GetIfcCartesianPointBlock(*p)->Coordinates;
    for (int k = 0; k < 3; ++k) coordinates.Add(ifc::IfcReal(seq_.Real()));
    return p;
  }

  void Group(IfcInstance* history) {
    IfcInstance* points[4];
    for (IfcInstance*& p : points) p = Point();
    IfcInstance* axis = Make(ifc::kIfcDirection);
    auto& ratios = ifc::GetIfcDirectionBlock(*axis)->DirectionRatios;
    for (double r : {0.0, 0.0, 1.0}) ratios.Add(ifc::IfcReal(r));
    IfcInstance* placement = Make(ifc::kIfcAxis2Placement3D);
    ifc::GetIfcPlacementBlock(*placement)->Location = points[0];
    ifc::GetIfcAxis2Placement3DBlock(*placement)->Axis = axis;
    IfcInstance* loop = Make(ifc::kIfcPolyLoop);
    for (IfcInstance* p : points) ifc::GetIfcPolyLoopBlock(*loop)->Polygon.Add(p);
    IfcInstance* wall = Make(ifc::kIfcWallStandardCase);
    ifc::IfcRootBlock* root = ifc::GetIfcRootBlock(*wall);
    root->GlobalId.Assign("2O2Fr$t4X7Zf8NOew3FL" + std::to_string(seq_.Below(90) + 10));
    root->OwnerHistory = history;
    root->Name.Assign("Basic Wall:Interior " + std::to_string(seq_.Below(100000)));
    root->Description.Assign(description_);
    ifc::GetIfcProductBlock(*wall)->ObjectPlacement = placement;
    ifc::GetIfcElementBlock(*wall)->Tag.Assign(std::to_string(seq_.Below(1000000)));
    IfcInstance* property = Make(ifc::kIfcPropertySingleValue);
    ifc::GetIfcPropertyBlock(*property)->Name.Assign("IsExternal");
    const ifc::IfcSelectType& value = ifc::IfcValue::Type();
    const bool text = seq_.Below(2) == 0;
    ifc::IfcSelectBox* box = ifc::NewSelectBox(value, text ? 28 : 13);
    if (text) {
      box->value.text = ifc::MakeCountedString("Fire rating 90");
    } else {
      box->value.real = seq_.Real();
    }
    if (!ifc::GetIfcPropertySingleValueBlock(*property)->NominalValue.Adopt(box))
      ifc::ReleaseSharedSelect(box, ifc::IfcValue::Type());
    IfcInstance* count = Make(ifc::kIfcQuantityCount);
    ifc::GetIfcPhysicalQuantityBlock(*count)->Name.Assign("Count");
    ifc::GetIfcQuantityCountBlock(*count)->CountValue = ifc::IfcNumber::FromInteger(static_cast<int32_t>(seq_.Below(50)));
  }

  const std::vector<IfcInstance*>& Instances() const { return made_; }

 private:
  ifc::IfcInstanceFactory& factory_;
  std::string description_;
  std::vector<IfcInstance*> made_;
  Sequence seq_;
};

// A digest of each body's record as the swap writers make it, so that a
// model larger than memory twice over can be checked.
std::vector<uint64_t> Digests(const std::vector<IfcInstance*>& instances) {
  std::vector<uint64_t> digests;
  digests.reserve(instances.size());
  std::string bytes;
  for (IfcInstance* i : instances) {
    bytes.clear();
    ifc::IfcSwapStream sink(bytes);
    (void)ifc::BlockAddress(*i, i->Layout()->leaf);
    if (!ifc::SwapOutTable[static_cast<size_t>(i->Layout()->leaf)](*i, sink)) return {};
    uint64_t h = 14695981039346656037ull;
    for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    digests.push_back(h);
  }
  return digests;
}

struct Figures {
  int64_t instances = 0;
  double megabytes = 0, out = 0, in = 0, back = 0, peak = 0;
  int64_t lastPosition = 0;
};

bool Run(int64_t groups, size_t textBytes, Figures* f) {
  // The lower limit is the least the file takes; the upper is out of reach,
  // so that nothing pages until the timed swap-out does.
  ifc::IfcInstanceFactory file(nullptr, 1, uint64_t{1} << 62);
  Model model(file, textBytes);
  IfcInstance* history = model.Make(ifc::kIfcOwnerHistory);
  for (int64_t g = 0; g < groups; ++g) model.Group(history);
  const std::vector<IfcInstance*>& all = model.Instances();
  const std::vector<uint64_t> before = Digests(all);

  const auto t0 = Clock::now();
  file.SwapOut(nullptr);
  const auto t1 = Clock::now();
  int64_t out = 0;
  for (IfcInstance* i : all) out += (i->flags & ifc::kInstanceSwappedOut) ? 1 : 0;
  const auto t2 = Clock::now();
  for (IfcInstance* i : all) (void)ifc::BlockAddress(*i, i->Layout()->leaf);
  const auto t3 = Clock::now();
  const std::vector<uint64_t> after = Digests(all);

  // Out again, which only drops the bodies: their records are current. Then
  // back in against the order they went out, as a walk from the other end
  // of the list meets them.
  file.SwapOut(nullptr);
  const auto t4 = Clock::now();
  for (auto i = all.rbegin(); i != all.rend(); ++i) (void)ifc::BlockAddress(**i, (*i)->Layout()->leaf);
  const auto t5 = Clock::now();
  const std::vector<uint64_t> backwards = Digests(all);

  if (before.empty() || after != before || backwards != before || out * 10 < static_cast<int64_t>(all.size()) * 9 ||
      ifc::IfcGetMessageLog()->Errors() != 0) {
    std::fprintf(stderr, "bench_swap: %lld of %zu bodies went out; the records read back %s\n",
                 static_cast<long long>(out), all.size(), after == before ? "are the same" : "differ");
    return false;
  }
  struct stat st;
  if (fstat(fileno(file.SwapFile()), &st) != 0) return false;
  f->instances = static_cast<int64_t>(all.size());
  f->megabytes = static_cast<double>(st.st_size) / 1e6;
  f->out = Seconds(t0, t1);
  f->in = Seconds(t2, t3);
  f->back = Seconds(t4, t5);
  f->peak = PeakMemoryMiB();
  f->lastPosition = 0;
  for (IfcInstance* i : all) f->lastPosition = std::max(f->lastPosition, i->Head()->swapPosition);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Writing instance bodies to the swap file and reading them back"};
  int64_t groups = 400000;
  int runs = 3;
  size_t textBytes = 0;
  bool smoke = false;
  app.add_option("--groups", groups, "Groups of ten instances in the model")->check(CLI::PositiveNumber);
  app.add_option("--runs", runs, "Timed runs (the best counts)")->check(CLI::PositiveNumber);
  app.add_option("--text-bytes", textBytes, "Length of each wall's Description (0: a short text)");
  app.add_flag("--smoke", smoke, "A small model and one run (CI)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  if (smoke) {
    groups = 20000;
    runs = 1;
  }
  ifc::IfcInitToolkit();
  ifc::IfcSetMessageHook(nullptr);
  Figures best;
  for (int r = 0; r < runs; ++r) {
    Figures f;
    if (!Run(groups, textBytes, &f)) return 1;
    if (r == 0 || f.out + f.in + f.back < best.out + best.in + best.back) best = f;
  }
  std::printf("%10s %10s %10s %12s %10s %12s %11s %9s %14s\n", "instances", "file MB", "out MB/s", "out inst/s",
              "in MB/s", "in inst/s", "back MB/s", "peak MiB", "last record at");
  std::printf("%10lld %10.1f %10.0f %12.0f %10.0f %12.0f %11.0f %9.0f %14lld\n", static_cast<long long>(best.instances),
              best.megabytes, best.megabytes / best.out, static_cast<double>(best.instances) / best.out,
              best.megabytes / best.in, static_cast<double>(best.instances) / best.in, best.megabytes / best.back,
              best.peak, static_cast<long long>(best.lastPosition));
  ifc::IfcExitToolkit();
  return 0;
}
