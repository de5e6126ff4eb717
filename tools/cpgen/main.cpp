// cpgen --codepages <folder> --out <root> [--check]
// cpgen --iconv --out <root> [--check]
//
// Writes the code-page tables under codepages/generated/ from the published
// code-page files, or from the C library's converters where those files are
// not at hand; --check compares instead of writing.

// GCC 12 reports a null dereference inside CLI11's string splitting that
// cannot happen (a false positive of its inliner); it is silenced for the
// library's code only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <CLI/CLI.hpp>
#pragma GCC diagnostic pop

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "code_page_files.h"
#include "code_page_iconv.h"
#include "emit_code_pages.h"
#include "sha256.h"

namespace {

namespace fs = std::filesystem;

bool ReadText(const fs::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

// The pages of the published files; origin names them by the SHA-256 of
// all their bytes, in the order they are read.
bool PagesFromFiles(const fs::path& folder, std::map<int32_t, cpgen::CodePageData>& pages,
                    std::vector<std::string>& origin) {
  std::string all;
  for (const cpgen::PageSource& source : cpgen::PageSources()) {
    std::string text;
    if (!ReadText(folder / source.file, text)) {
      std::fprintf(stderr, "cpgen: cannot read %s\n", (folder / source.file).string().c_str());
      return false;
    }
    all += text;
    cpgen::PageResult parsed = cpgen::ParseCodePageFile(text);
    if (!parsed.error.empty() || parsed.page.number != source.number || parsed.page.tableCount != source.tableCount) {
      std::fprintf(stderr, "cpgen: %s: %s\n", source.file,
                   parsed.error.empty() ? "not the code page its name says" : parsed.error.c_str());
      return false;
    }
    pages[source.number] = std::move(parsed.page);
  }
  // Code page 10000 is wanted in its form before the euro sign, which the
  // older table of that page gives.
  std::string older;
  if (!ReadText(folder / "MICSFT_MAC_roman.txt", older)) {
    std::fprintf(stderr, "cpgen: cannot read %s\n", (folder / "MICSFT_MAC_roman.txt").string().c_str());
    return false;
  }
  all += older;
  cpgen::TakeOlderForm(pages[10000], cpgen::ParseTwoColumnTable(older));
  origin = {"the published code-page files,", "SHA-256 " + exprgen::Sha256Hex(all) + "."};
  return true;
}

bool PagesFromIconv(std::map<int32_t, cpgen::CodePageData>& pages, std::vector<std::string>& origin) {
  for (const cpgen::PageSource& source : cpgen::PageSources()) {
    cpgen::PageResult made = cpgen::PageFromIconv(source.number, source.tableCount);
    if (!made.error.empty()) std::fprintf(stderr, "cpgen: %s; its tables stay empty\n", made.error.c_str());
    pages[source.number] = std::move(made.page);
  }
  origin = {"the C library's converters (without best-fit entries)."};
  return true;
}

int Write(const std::vector<cpgen::GeneratedText>& files, const fs::path& root, bool check) {
  int differing = 0;
  for (const cpgen::GeneratedText& file : files) {
    const fs::path path = root / file.path;
    std::string present;
    const bool exists = ReadText(path, present);
    if (exists && present == file.text) continue;
    if (check) {
      std::fprintf(stderr, "cpgen: %s %s\n", file.path.c_str(), exists ? "differs" : "is missing");
      ++differing;
      continue;
    }
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out << file.text;
    if (!out.flush()) {
      std::fprintf(stderr, "cpgen: cannot write %s\n", path.string().c_str());
      return 2;
    }
  }
  return differing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Generates the code-page tables"};
  std::string folder, root = ".";
  bool iconv = false, check = false;
  app.add_option("--codepages", folder, "Folder of the published code-page files");
  app.add_flag("--iconv", iconv, "Take the pages from the C library's converters instead");
  app.add_option("--out", root, "The project's root folder");
  app.add_flag("--check", check, "Compare with the files under the root instead of writing");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  if (folder.empty() == !iconv) {
    std::fprintf(stderr, "cpgen: give either --codepages or --iconv\n");
    return 2;
  }
  std::map<int32_t, cpgen::CodePageData> pages;
  std::vector<std::string> origin;
  if (!(iconv ? PagesFromIconv(pages, origin) : PagesFromFiles(folder, pages, origin))) return 2;
  return Write(cpgen::EmitCodePages(pages, origin), root, check);
}
