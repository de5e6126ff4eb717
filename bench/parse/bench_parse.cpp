// Parsing speed of a synthetic Part 21 file against a plain byte scan of
// the same file (memchr for line feeds), for two file sizes from one run.
// The result is checked (record and message counts) before anything is
// timed; the best of several runs is reported.
#include <sys/resource.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "step/engine/engine.h"
#include "tools/p21gen/p21_generator.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Counts {
  uint64_t items = 0;
  size_t messages = 0;
};

// Reads the file in chunks and counts its line feeds: the limit any reader
// of the same bytes through the same stream can reach.
Counts ByteScan(const std::string& path) {
  Counts c;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return c;
  std::vector<char> buf(1 << 16);
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) {
    const char* p = buf.data();
    const char* end = p + n;
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) != nullptr) {
      ++c.items;
      ++p;
    }
  }
  std::fclose(f);
  return c;
}

// Decodes "\X2\" characters the way a host file class does, into two
// bytes, so that the escaped texts of the synthetic file read cleanly.
template <class Base>
class Decoding : public Base {
 public:
  bool DecodeCodePage(std::string& text, unsigned char high, unsigned char low) override {
    text.push_back(static_cast<char>(high | 0x80));
    text.push_back(static_cast<char>(low | 0x80));
    return true;
  }
};

Counts Tokenize(const std::string& path) {
  Counts c;
  ifc::IfcMessageLog log;
  ifc::IfcMessageLog* previous = ifc::IfcSetMessageLog(&log);
  {
    Decoding<ifc::IfcTokenizer> t;
    if (t.OpenTokens(path.c_str())) {
      while (t.Token().kind != ifc::StepTokenKind::Eof && t.Token().kind != ifc::StepTokenKind::Invalid) {
        ++c.items;
        t.NextToken();
      }
    }
    t.EndReading();
  }
  c.messages = log.LineCount();
  ifc::IfcSetMessageLog(previous);
  return c;
}

Counts Parse(const std::string& path) {
  Counts c;
  ifc::IfcMessageLog log;
  ifc::IfcMessageLog* previous = ifc::IfcSetMessageLog(&log);
  {
    Decoding<ifc::IfcParser> p;
    if (p.OpenFile(path.c_str())) {
      while (p.NextRecord()) ++c.items;
    }
    p.CloseFile();
  }
  c.messages = log.LineCount();
  ifc::IfcSetMessageLog(previous);
  return c;
}

template <class F>
double BestSeconds(int runs, F&& f) {
  double best = 1e100;
  for (int i = 0; i < runs; ++i) {
    auto t0 = Clock::now();
    f();
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    if (s < best) best = s;
  }
  return best;
}

long PeakRssKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

struct Result {
  double mb = 0, scan = 0, tokens = 0, parse = 0;
  uint64_t records = 0;
};

bool Measure(const std::string& dir, double megabytes, int runs, Result* r) {
  std::string path = dir + "/bench_parse_" + std::to_string(static_cast<int>(megabytes)) + "mb.ifc";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "bench_parse: cannot write %s\n", path.c_str());
    return false;
  }
  p21gen::GeneratedFile g = p21gen::Generate(f, static_cast<uint64_t>(megabytes * 1048576.0), 1);
  std::fclose(f);

  Counts parsed = Parse(path);
  Counts lines = ByteScan(path);
  if (parsed.items != g.records || parsed.messages != 0) {
    std::fprintf(stderr, "bench_parse: %llu records and %zu messages, expected %llu and none\n",
                 static_cast<unsigned long long>(parsed.items), parsed.messages,
                 static_cast<unsigned long long>(g.records));
    std::remove(path.c_str());
    return false;
  }
  double bytes = static_cast<double>(g.bytes) / 1e6;
  r->mb = bytes;
  r->records = g.records;
  r->scan = bytes / BestSeconds(runs, [&] { lines = ByteScan(path); });
  r->tokens = bytes / BestSeconds(runs, [&] { (void)Tokenize(path); });
  r->parse = bytes / BestSeconds(runs, [&] { (void)Parse(path); });
  std::remove(path.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Part 21 tokenizing and parsing speed on synthetic files of two sizes"};
  std::vector<double> sizes{32, 128};
  int runs = 3;
  std::string dir = "/tmp";
  bool smoke = false;
  app.add_option("--sizes", sizes, "File sizes in MiB")->expected(2);
  app.add_option("--runs", runs, "Timed runs per measurement (the best counts)")->check(CLI::PositiveNumber);
  app.add_option("--dir", dir, "Folder for the generated files");
  app.add_flag("--smoke", smoke, "Small files and one run (CI)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  if (smoke) {
    sizes = {2, 4};
    runs = 1;
  }
  ifc::IfcInitToolkit();
  ifc::IfcSetMessageHook(nullptr);
  std::printf("%10s %10s %12s %12s %12s %8s %8s\n", "MB", "records", "scan MB/s", "tokens MB/s", "parse MB/s",
              "parse/scan", "s/MB");
  for (double size : sizes) {
    Result r;
    if (!Measure(dir, size, runs, &r)) return 1;
    std::printf("%10.1f %10llu %12.0f %12.0f %12.0f %8.3f %8.5f\n", r.mb, static_cast<unsigned long long>(r.records),
                r.scan, r.tokens, r.parse, r.parse / r.scan, 1.0 / r.parse);
  }
  std::printf("peak RSS %ld KiB\n", PeakRssKiB());
  ifc::IfcExitToolkit();
  return 0;
}
