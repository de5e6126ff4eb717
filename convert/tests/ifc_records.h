// What the converters' round-trip tests run and read: planora and
// p21tool's read, the records of an IFC file by number with their entity
// keywords, GlobalIds and references, the records per entity, the
// GlobalIds written twice, and base64 for project records edited before a
// save.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <regex>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/harness/test_files.h"

namespace converttest {

inline std::string ToBase64(const std::vector<uint8_t>& bytes) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t k = 0;
  for (; k + 2 < bytes.size(); k += 3) {
    const uint32_t v = uint32_t(bytes[k]) << 16 | uint32_t(bytes[k + 1]) << 8 | bytes[k + 2];
    for (int s = 18; s >= 0; s -= 6) out += digits[(v >> s) & 63];
  }
  if (k + 1 == bytes.size()) {
    const uint32_t v = uint32_t(bytes[k]) << 16;
    out += digits[(v >> 18) & 63];
    out += digits[(v >> 12) & 63];
    out += "==";
  } else if (k + 2 == bytes.size()) {
    const uint32_t v = uint32_t(bytes[k]) << 16 | uint32_t(bytes[k + 1]) << 8;
    for (int s = 18; s >= 6; s -= 6) out += digits[(v >> s) & 63];
    out += '=';
  }
  return out;
}

// The head of a small IFC 2x2 file in millimetres, up to its first storey:
// the owner history #5, the directions #12 (z) and #13 (x) at the origin
// #11 with its placement #14, the model's context #16, the project #17,
// the site #19 and building #21 (placed by #18 and #20), and the storey #25
// "Ground" placed by #24 in the building.
inline std::string SmallBuildingHead(const std::string& fileName) {
  return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
         "FILE_NAME('" + fileName + "','2003-10-17T12:00:00',('test'),('test'),'test','test','none');\n"
         "FILE_SCHEMA(('IFC2X2_FINAL'));\nENDSEC;\nDATA;\n"
         "#1=IFCPERSON('t','T','T',$,$,$,$,$);\n#2=IFCORGANIZATION($,'T',$,$,$);\n"
         "#3=IFCPERSONANDORGANIZATION(#1,#2,$);\n#4=IFCAPPLICATION(#2,'1.0','t','t');\n"
         "#5=IFCOWNERHISTORY(#3,#4,$,.ADDED.,$,$,$,1066392000);\n"
         "#6=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n#7=IFCSIUNIT(*,.AREAUNIT.,$,.SQUARE_METRE.);\n"
         "#8=IFCSIUNIT(*,.VOLUMEUNIT.,$,.CUBIC_METRE.);\n#9=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.);\n"
         "#10=IFCUNITASSIGNMENT((#6,#7,#8,#9));\n#11=IFCCARTESIANPOINT((0.,0.,0.));\n"
         "#12=IFCDIRECTION((0.,0.,1.));\n#13=IFCDIRECTION((1.,0.,0.));\n#14=IFCAXIS2PLACEMENT3D(#11,#12,#13);\n"
         "#15=IFCDIRECTION((0.,1.));\n#16=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#14,#15);\n"
         "#17=IFCPROJECT('2LVZWGpqcbNdjs4jnknQhK',#5,'P',$,$,$,'Design',(#16),#10);\n"
         "#18=IFCLOCALPLACEMENT($,#14);\n"
         "#19=IFCSITE('2g_61XcfDBl_gmDy4OL22I',#5,'Site',$,$,#18,$,$,.ELEMENT.,$,$,$,$,$);\n"
         "#20=IFCLOCALPLACEMENT(#18,#14);\n"
         "#21=IFCBUILDING('2$TgXnPUqm6cOdIfs67Tjc',#5,'B',$,$,#20,$,$,.ELEMENT.,$,$,$);\n"
         "#22=IFCRELAGGREGATES('2KzD22DJRMUzLXRu9mg44a',#5,$,$,#17,(#19));\n"
         "#23=IFCRELAGGREGATES('2fSnYI082yrKJRa7TPEiQX',#5,$,$,#19,(#21));\n"
         "#24=IFCLOCALPLACEMENT(#20,#14);\n"
         "#25=IFCBUILDINGSTOREY('2_xK3ZpyeXDy0IfqE8076s',#5,'Ground',$,$,#24,$,$,.ELEMENT.,0.);\n";
}

// A faceted box over its eight corner points, corner k on the high side
// of x, y and z by its bits 0, 1 and 2, as a product's 'Body', numbered
// from n on (n moves past it); the IfcProductDefinitionShape's number.
inline int WriteFacetedBoxBody(std::ostream& f, int& n, const int (&corners)[8]) {
  static constexpr int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                       {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::vector<int> faces;
  for (const auto& face : kFaces) {
    f << "#" << n << "=IFCPOLYLOOP((";
    for (int k = 0; k < 4; ++k) f << (k ? ",#" : "#") << corners[face[k]];
    f << "));\n#" << n + 1 << "=IFCFACEOUTERBOUND(#" << n << ",.T.);\n#" << n + 2 << "=IFCFACE((#" << n + 1
      << "));\n";
    faces.push_back(n + 2);
    n += 3;
  }
  f << "#" << n << "=IFCCLOSEDSHELL((";
  for (size_t k = 0; k < faces.size(); ++k) f << (k ? ",#" : "#") << faces[k];
  f << "));\n#" << n + 1 << "=IFCFACETEDBREP(#" << n << ");\n";
  f << "#" << n + 2 << "=IFCSHAPEREPRESENTATION(#16,'Body','Brep',(#" << n + 1 << "));\n";
  f << "#" << n + 3 << "=IFCPRODUCTDEFINITIONSHAPE($,$,(#" << n + 2 << "));\n";
  n += 4;
  return n - 1;
}

// The records of an IFC file by number, with the entity keyword and the
// instances each refers to.
struct Record {
  std::string keyword;
  std::string text;
  std::vector<int> refs;
  std::string GlobalId() const {
    // The first attribute, when it is a text of 22 characters.
    const size_t q = keyword.size() + 1;
    if (text.size() <= q + 23 || text[q] != '\'' || text[q + 23] != '\'') return "";
    const std::string id = text.substr(q + 1, 22);
    return id.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$") ==
                   std::string::npos
               ? id
               : "";
  }
  // The attribute at the position (0 the first), as written; quotes and
  // brackets inside it are its own.
  std::string Attribute(size_t position) const {
    std::vector<std::string> attributes(1);
    int depth = 0;
    bool quoted = false;
    for (size_t at = keyword.size() + 1; at + 1 < text.size(); ++at) {
      const char c = text[at];
      if (c == '\'') quoted = !quoted;
      else if (!quoted && c == '(') ++depth;
      else if (!quoted && c == ')') --depth;
      else if (!quoted && depth == 0 && c == ',') {
        attributes.emplace_back();
        continue;
      }
      attributes.back() += c;
    }
    return position < attributes.size() ? attributes[position] : "";
  }
};

inline std::map<int, Record> RecordsOf(const std::string& file) {
  std::map<int, Record> out;
  std::istringstream lines(pltest::Slurp(file));
  const std::regex head("^#([0-9]+) ?= ?([A-Z0-9]+) ?(\\(.*)");
  std::smatch m;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!std::regex_search(line, m, head)) continue;
    // Blanks outside texts are the writer's spacing, not the record's.
    std::string text;
    bool quoted = false;
    for (const char c : m[2].str() + m[3].str()) {
      if (c == '\'') quoted = !quoted;
      if (quoted || c != ' ') text += c;
    }
    Record r{m[2].str(), text, {}};
    for (size_t h = r.text.find('#'); h != std::string::npos; h = r.text.find('#', h + 1))
      r.refs.push_back(std::atoi(r.text.c_str() + h + 1));
    out[std::stoi(m[1])] = r;
  }
  return out;
}

// How many records of each entity the file holds.
inline std::map<std::string, int> EntityCounts(const std::map<int, Record>& records) {
  std::map<std::string, int> out;
  for (const auto& [n, r] : records) ++out[r.keyword];
  return out;
}

// Every entity of either has as many instances in the other.
inline void ExpectSameEntityCounts(const std::map<std::string, int>& a, const std::map<std::string, int>& b,
                                   const std::string& what) {
  std::map<std::string, std::pair<int, int>> both;
  for (const auto& [entity, n] : a) both[entity].first = n;
  for (const auto& [entity, n] : b) both[entity].second = n;
  for (const auto& [entity, n] : both) EXPECT_EQ(n.first, n.second) << entity << " " << what;
}

// The GlobalIds written more than once.
inline std::vector<std::string> Repeated(const std::map<int, Record>& records) {
  std::map<std::string, int> seen;
  for (const auto& [n, r] : records)
    if (const std::string id = r.GlobalId(); id.size() == 22 && r.keyword.rfind("IFCPROPERTY", 0) != 0) ++seen[id];
  std::vector<std::string> out;
  for (const auto& [id, count] : seen)
    if (count > 1) out.push_back(id);
  return out;
}

// planora, quiet, with the data folder of dir and its output in dir's
// out.txt and err.txt; its exit status.
inline int RunQuietPlanora(const std::string& dir, const std::string& args) {
  const std::string cmd = std::string(PL_BIN_DIR) + "/planora -q --data-dir " + dir + "data " + args + " >" + dir +
                          "out.txt 2>" + dir + "err.txt </dev/null";
  const int raw = std::system(cmd.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The errors p21tool's read counts in the file, its output in dir's
// p21.txt; -1 when it counts none.
inline int P21ReadErrors(const std::string& dir, const std::string& file) {
  const std::string cmd = std::string(PL_BIN_DIR) + "/p21tool read --quiet " + file + " >" + dir + "p21.txt 2>&1";
  (void)std::system(cmd.c_str());
  const std::string out = pltest::Slurp(dir + "p21.txt");
  const size_t at = out.find("errors ");
  return at == std::string::npos ? -1 : std::stoi(out.substr(at + 7));
}

// The errors p21tool finds reading the file as it copies it (into dir's
// copy.ifc): what the toolkit keeps of a source's records.
inline int P21CopyErrors(const std::string& dir, const std::string& file) {
  const std::string cmd = std::string(PL_BIN_DIR) + "/p21tool copy --quiet " + file + " " + dir + "copy.ifc >" + dir +
                          "p21.txt 2>&1";
  (void)std::system(cmd.c_str());
  return P21ReadErrors(dir, dir + "copy.ifc");
}

}  // namespace converttest
