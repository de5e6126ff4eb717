/*
 * Lists a folder, sorts the XML files found there by name and appends their bodies between an
 * opening and a closing root tag. The text grows in the caller's string, so after a failed read it
 * holds an unfinished document and the return value must be checked first.
 */
#include "tools/psdjoin/psd_join.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace psdjoin {
namespace {

// The prolog's processing instructions (the declaration and the stylesheet
// link, which only a document of its own may have) and the line ends after
// them; the document's element follows.
size_t BodyStart(const std::string& text) {
  size_t at = 0;
  for (;;) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n')) ++at;
    // At the end of the text the compare sees an empty piece, which differs, so the loop ends
    // there too.
    if (text.compare(at, 2, "<?") != 0) return at;
    const size_t end = text.find("?>", at);
    // An instruction without its end is kept as body.
    if (end == std::string::npos) return at;
    at = end + 2;
  }
}

bool AppendDocument(const std::filesystem::path& path, std::string& joined) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();
  joined.append(text, BodyStart(text), std::string::npos);
  if (!joined.empty() && joined.back() != '\n') joined += '\n';
  return true;
}

}  // namespace

bool JoinDefinitions(const std::string& folder, std::string& joined, int& files, std::string& error) {
  std::error_code ec;
  std::vector<std::filesystem::path> paths;
  // A listing error, at the start or while advancing, ends the loop and is reported after it.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() == ".xml") paths.push_back(it->path());
  }
  if (ec) {
    error = "cannot list " + folder + ": " + ec.message();
    return false;
  }
  if (paths.empty()) {
    error = folder + " holds no .xml file";
    return false;
  }
  // Directory order is unspecified; sorting makes the result repeatable.
  std::sort(paths.begin(), paths.end(), [](const auto& a, const auto& b) {
    return a.filename().string() < b.filename().string();
  });
  joined = "<PropertySetDefs>\n";
  for (const std::filesystem::path& path : paths) {
    if (!AppendDocument(path, joined)) {
      error = "cannot read " + path.string();
      return false;
    }
  }
  joined += "</PropertySetDefs>\n";
  files = int(paths.size());
  return true;
}

}  // namespace psdjoin
