// The real IFC 2x2 model imported through planora, then its tree window
// printed: the spatial structure, the collectors of each storey with their
// rows, the coverings and the nodes of elements that became no host
// element; and the same print again from the project saved and reopened.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "platform/harness/test_files.h"

namespace tree::test {
namespace {

constexpr int kStoreyIcon = 32503;
constexpr int kCollectorIcon = 32527;
constexpr int kCoveringIcon = 32526;
constexpr int kFolderIcon = 5;

struct Row {
  int depth = 0;
  std::string text;
  int icon = 0;
  std::vector<int> children;
};

// The rows of one printed tree view, each with the rows one level below it.
std::vector<Row> ParseOutline(const std::string& outline) {
  static const std::regex line(R"(^( *)(.*) \(icon (\d+)\)( locked)?$)");
  std::vector<Row> rows;
  std::vector<int> open;
  size_t at = 0;
  while (at < outline.size()) {
    const size_t end = outline.find('\n', at);
    const std::string text = outline.substr(at, end - at);
    at = end == std::string::npos ? outline.size() : end + 1;
    std::smatch m;
    if (!std::regex_match(text, m, line)) continue;
    Row row{int(m[1].length()) / 2, m[2].str(), std::stoi(m[3].str()), {}};
    while (!open.empty() && rows[size_t(open.back())].depth >= row.depth) open.pop_back();
    const int id = int(rows.size());
    if (!open.empty()) rows[size_t(open.back())].children.push_back(id);
    rows.push_back(row);
    open.push_back(id);
  }
  return rows;
}

// What one storey holds, counted from its rows.
struct StoreyContent {
  std::map<std::string, int> collectors;  // collector text -> its rows
  int coverings = 0;                      // outside any collector
  std::map<std::string, int> notHandled;  // entity name -> nodes
  bool operator==(const StoreyContent&) const = default;
};

std::ostream& operator<<(std::ostream& out, const StoreyContent& c) {
  out << "collectors {";
  for (const auto& [name, n] : c.collectors) out << ' ' << name << ' ' << n;
  out << " } coverings " << c.coverings << " not handled {";
  for (const auto& [name, n] : c.notHandled) out << ' ' << name << ' ' << n;
  return out << " }";
}

StoreyContent ContentOf(const std::vector<Row>& rows, const Row& storey) {
  static const std::regex notHandled(R"(^#\d+-(IFC[A-Z]+)$)");
  StoreyContent content;
  for (const int c : storey.children) {
    const Row& row = rows[size_t(c)];
    std::smatch m;
    if (row.icon == kCollectorIcon)
      content.collectors[row.text] = int(row.children.size());
    else if (row.icon == kCoveringIcon)
      ++content.coverings;
    else if (row.icon == kFolderIcon && std::regex_match(row.text, m, notHandled))
      ++content.notHandled[m[1].str()];
  }
  return content;
}

// The main tree of the window: the print up to the second tree.
std::string MainTree(const std::string& printed) {
  const size_t first = printed.find("tree view 32661.4\n");
  if (first == std::string::npos) return {};
  return printed.substr(first, printed.find("tree view 32661.10\n") - first);
}

class RealModelTree : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kModel)) GTEST_SKIP() << "the real model is absent";
    dir_ = pltest::TestFolder("real_tree_", true);
    ASSERT_EQ(Planora("-o " + dir_ + "r.pnf open " + kModel, "import"), 1)
        << "the toolkit's errors of the file make the status 1: " << pltest::Slurp(dir_ + "import.err");
  }
  // planora's exit status; its stdout and stderr go to NAME.out and NAME.err.
  int Planora(const std::string& args, const std::string& name) const {
    const std::string cmd = std::string(PL_BIN_DIR) + "/planora -q --data-dir " + dir_ + "data " + args + " >" +
                            dir_ + name + ".out 2>" + dir_ + name + ".err </dev/null";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  // The trees of the project's tree window, printed as OK closes it; the
  // project is written to SAVE when one is given.
  std::string PrintTrees(const std::string& project, const std::string& save, const std::string& name) const {
    const std::string out = save.empty() ? "" : " -o " + dir_ + save;
    EXPECT_EQ(Planora("-p " + dir_ + project + out + " --print-trees --answer 'dialog 32661 click 1' menu \"Tree View...\"",
                      name),
              0)
        << pltest::Slurp(dir_ + name + ".err");
    return pltest::Slurp(dir_ + name + ".out");
  }

  const std::string kModel = std::string(PL_SHARED_DIR) + "/ifc/2x2/revit2011-testfile.ifc";
  std::string dir_;
};

// The project, site and building hold the storeys in the file's order; each
// storey has its collectors, its coverings outside them and a node for each
// element that became no host element (the file's four IfcMember are not in
// the schema and never reach the tree; the stairs have no body, two spaces
// a surface body); the wall part #5399 is among its storey's walls; no
// zone is made.
TEST_F(RealModelTree, ThePrintedTreeHoldsEachStoreysElements) {
  const std::vector<Row> rows = ParseOutline(MainTree(PrintTrees("r.pnf", "", "print")));
  ASSERT_FALSE(rows.empty()) << pltest::Slurp(dir_ + "print.out");

  std::vector<std::string> spatial, storeys;
  std::map<std::string, StoreyContent> content;
  int zonesHeading = -1;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    if (row.icon >= 32500 && row.icon <= 32502) spatial.push_back(row.text);
    if (row.icon == kStoreyIcon) {
      storeys.push_back(row.text);
      content[row.text] = ContentOf(rows, row);
    }
    if (row.text == "IFC Zones") zonesHeading = int(i);
  }
  EXPECT_EQ(spatial, (std::vector<std::string>{"0001", "Default", "Noname building (#36)"}));
  EXPECT_EQ(storeys, (std::vector<std::string>{"T/FDN", "Level 1", "Level 2", "Roof"}));
  ASSERT_GE(zonesHeading, 0);
  EXPECT_TRUE(rows[size_t(zonesHeading)].children.empty()) << "no zone";

  const std::map<std::string, StoreyContent> expected = {
      {"T/FDN", {{{"Walls", 7}}, 0, {{"IFCFOOTING", 7}}}},
      {"Level 1",
       {{{"Slabs", 10}, {"Beams", 4}, {"Spaces", 10}, {"Stairs", 2}, {"Walls", 21}, {"Doors", 8}, {"Windows", 4}},
        5,
        {{"IFCFURNISHINGELEMENT", 41}, {"IFCWINDOW", 4}, {"IFCDOOR", 6}, {"IFCRAILING", 4}, {"IFCSTAIR", 2}}}},
      {"Level 2",
       {{{"Slabs", 10}, {"Beams", 4}, {"Spaces", 8}, {"Walls", 25}, {"Doors", 6}, {"Windows", 18}},
        8,
        {{"IFCFURNISHINGELEMENT", 20}, {"IFCWINDOW", 18}, {"IFCDOOR", 8}, {"IFCSPACE", 2}}}},
      {"Roof", {{{"Slabs", 1}, {"Spaces", 1}, {"Walls", 4}}, 0, {{"IFCROOF", 1}, {"IFCWINDOW", 2}}}},
  };
  for (const auto& [storey, want] : expected) EXPECT_EQ(content[storey], want) << storey;

  int notHandled = 0;
  for (const auto& [storey, c] : content)
    for (const auto& [entity, n] : c.notHandled) notHandled += n;
  EXPECT_EQ(notHandled, 115);
}

// The tree written with the project and read again prints as before, and
// OK on the reopened tree changes nothing of what is printed.
TEST_F(RealModelTree, ASavedAndReopenedProjectPrintsTheSameTrees) {
  const std::string first = PrintTrees("r.pnf", "saved.pnf", "first");
  ASSERT_FALSE(MainTree(first).empty()) << first;
  const std::string reopened = PrintTrees("saved.pnf", "", "reopened");
  EXPECT_EQ(reopened, first);
}

}  // namespace
}  // namespace tree::test
