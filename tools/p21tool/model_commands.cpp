/*
 * Turns a finished ModelScan into the output of two commands. CheckModel starts from the findings
 * the scan made on single records, adds those that need the whole file, duplicate GlobalIds and
 * double containment, and sorts them together. IdLines lists the roots instead. RunCheck and
 * RunIds each read a fresh scan first and return 2 without a listing when that fails.
 */
#include "tools/p21tool/model_commands.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <unordered_map>

#include "step/model/model.h"

namespace p21tool {

namespace {

std::string Holder(const ModelScan& scan, uint32_t number) {
  return "#" + std::to_string(number) + " " + scan.EntityName(number);
}

// Lists as "#1 A, #2 B and #3 C".
template <class Name>
std::string Listed(const std::vector<uint32_t>& numbers, Name name) {
  std::string out;
  for (size_t i = 0; i < numbers.size(); ++i) {
    // The last of several gets " and ", the others a comma; a single number gets neither.
    if (i > 0) out += i + 1 == numbers.size() ? " and " : ", ";
    out += name(numbers[i]);
  }
  return out;
}

// Groups the live roots by the exact text of their GlobalId; unset ones are left out, or they
// would all seem to share one. The finding goes to the holder that comes first in the file: with
// #9 before #5 it is filed under 9. The map's order does not matter, as CheckModel sorts
// afterwards.
void DuplicateGlobalIds(const ModelScan& scan, std::vector<Finding>& out) {
  std::unordered_map<std::string, std::vector<uint32_t>> holders;
  for (const RootRecord& root : scan.Roots())
    if (root.globalIdSet && !scan.MarkedDeleted(root.ownerHistory)) holders[root.globalId].push_back(root.number);
  for (const auto& [id, numbers] : holders) {
    if (numbers.size() < 2) continue;
    out.push_back({FindingCode::kDuplicateGlobalId, numbers.front(),
                   "GlobalId '" + id + "' is held by " +
                       Listed(numbers, [&](uint32_t n) { return Holder(scan, n); }) +
                       ", none of them marked deleted"});
  }
}

// Counts mentions, not distinct relations: a relation #7 that names the same element twice yields
// "2 times, by #7 and #7".
void ContainedTwice(const ModelScan& scan, std::vector<Finding>& out) {
  std::map<uint32_t, std::vector<uint32_t>> containers;
  for (const ContainmentRecord& relation : scan.Containments()) {
    if (scan.MarkedDeleted(relation.ownerHistory)) continue;
    for (uint32_t element : relation.elements) containers[element].push_back(relation.number);
  }
  for (const auto& [element, relations] : containers) {
    if (relations.size() < 2) continue;
    out.push_back({FindingCode::kContainedTwice, element,
                   Holder(scan, element) + " is contained " + std::to_string(relations.size()) + " times, by " +
                       Listed(relations, [](uint32_t n) { return "#" + std::to_string(n); })});
  }
}

}  // namespace

std::vector<Finding> CheckModel(const ModelScan& scan) {
  std::vector<Finding> out = scan.RecordFindings();
  DuplicateGlobalIds(scan, out);
  ContainedTwice(scan, out);
  // The sort is stable, so several findings of one code on one record stay in the order of its
  // values.
  std::stable_sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) {
    return a.code != b.code ? a.code < b.code : a.number < b.number;
  });
  return out;
}

std::string FindingLine(const Finding& finding) {
  return "Finding " + std::to_string(static_cast<int32_t>(finding.code)) + ": " + finding.text;
}

std::vector<std::string> IdLines(const ModelScan& scan) {
  std::vector<std::string> lines;
  lines.reserve(scan.Roots().size());
  for (const RootRecord& root : scan.Roots())
    lines.push_back(std::string(ifc::EntityDescriptors[root.entity].name) + " " +
                    (root.globalIdSet ? root.globalId : std::string("$")) +
                    (scan.MarkedDeleted(root.ownerHistory) ? " DELETED" : ""));
  // Sorting whole lines groups them by entity name and makes the result independent of the order
  // of records in the file.
  std::sort(lines.begin(), lines.end());
  return lines;
}

namespace {

bool ScanOrSay(const std::string& path, ModelScan& scan) {
  std::string why;
  if (scan.Read(path, why)) return true;
  std::fprintf(stderr, "p21tool: error: %s\n", why.c_str());
  return false;
}

}  // namespace

int RunCheck(const std::string& path) {
  ModelScan scan;
  if (!ScanOrSay(path, scan)) return 2;
  const std::vector<Finding> findings = CheckModel(scan);
  for (const Finding& f : findings) std::printf("%s\n", FindingLine(f).c_str());
  std::printf("findings %zu\n", findings.size());
  // Any finding at all makes the status 1; the count line is printed even when it is 0.
  return findings.empty() ? 0 : 1;
}

int RunIds(const std::string& path) {
  ModelScan scan;
  if (!ScanOrSay(path, scan)) return 2;
  for (const std::string& line : IdLines(scan)) std::printf("%s\n", line.c_str());
  return 0;
}

}  // namespace p21tool
