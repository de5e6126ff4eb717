#pragma once
// A reading of the schema file that owes nothing to the generator: the
// enumeration and select declarations, taken from the text with plain
// pattern matching, so that tests can hold the generated tables against it.

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace ifc::test {

struct ExpressTypes {
  bool found = false;
  // Declaration order.
  std::vector<std::pair<std::string, std::vector<std::string>>> enumerations;
  std::map<std::string, std::vector<std::string>> selects;
  // TYPE name = underlying; the text after "=" up to the semicolon.
  std::map<std::string, std::string> definedTypes;
};

inline std::vector<std::string> SplitNames(const std::string& list) {
  std::vector<std::string> names;
  static const std::regex word(R"([A-Za-z0-9_]+)");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), word); it != std::sregex_iterator(); ++it) {
    names.push_back(it->str());
  }
  return names;
}

inline const ExpressTypes& SchemaTypes() {
  static const ExpressTypes types = [] {
    ExpressTypes t;
    std::ifstream in(std::string(PL_SHARED_DIR) + "/express/IFC2X2_FINAL.exp", std::ios::binary);
    if (!in) return t;
    std::ostringstream text;
    text << in.rdbuf();
    const std::string schema = text.str();
    t.found = true;
    static const std::regex declaration(R"(TYPE\s+(\w+)\s*=\s*([^;]*);)");
    static const std::regex enumeration(R"(^ENUMERATION\s+OF\s*\(([^)]*)\)\s*$)");
    static const std::regex select(R"(^SELECT\s*\(([^)]*)\)\s*$)");
    for (auto it = std::sregex_iterator(schema.begin(), schema.end(), declaration);
         it != std::sregex_iterator(); ++it) {
      const std::string name = (*it)[1].str();
      const std::string body = (*it)[2].str();
      std::smatch m;
      if (std::regex_match(body, m, enumeration)) {
        t.enumerations.emplace_back(name, SplitNames(m[1].str()));
      } else if (std::regex_match(body, m, select)) {
        t.selects[name] = SplitNames(m[1].str());
      } else {
        t.definedTypes[name] = body;
      }
    }
    return t;
  }();
  return types;
}

}  // namespace ifc::test
