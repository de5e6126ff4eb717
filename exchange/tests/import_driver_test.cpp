// The import driver: the schema check and its messages, the header block,
// the toolkit's counts after the whole read, silent reads, the projects of
// the file, the current IFC file and the layers an import touches.
#include "exchange/import_driver.h"

#include <algorithm>
#include <functional>

#include "addon/elements/elements.h"
#include "exchange/session/tests/exchange_fixture.h"

namespace exchange::test {
namespace {

// The error and the warning share their wording and differ in the prefix, which also fills the
// columns. The tests compare beginnings of lines, so text after these words does not matter to
// them.
constexpr const char* kSchemaError = "Error:   The file does not belong to the IFC 2x Edition 2 schema!";
constexpr const char* kSchemaWarning = "Warning: The file does not belong to the IFC 2x Edition 2 schema!";

// Runs whole imports from file text. The report and the alerts pile up over the imports of one
// test, so tests that loop over cases note the sizes first and look at what was added.
class ImportDriverTest : public ExchangeTest {
 protected:
  bool Import(const std::string& text, bool silent = false) {
    // Each call writes to the same file name, so a test that needs the same source for two imports
    // has to write it once itself, as the test of the released instances does.
    return ImportIfcFile(Location(WriteFile("import.ifc", text)), silent);
  }
  // The report's lines from the first one at or after line `from` that is
  // the text on, as many as asked.
  std::vector<std::string> LinesFrom(const std::string& first, size_t count, size_t from = 0) {
    const std::vector<std::string>& lines = Lines();
    // The first line must match as a whole, not just at its beginning. Near the end of the report
    // fewer lines come back: with 10 lines, a match at index 8 and a count of 4, the end is
    // min(10, 12) and two lines are returned. No match gives an empty list.
    for (size_t i = from; i < lines.size(); ++i) {
      if (lines[i] == first) {
        return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(i),
                                        lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), i + count)));
      }
    }
    return {};
  }
};

TEST_F(ImportDriverTest, SchemaCheckOnATableOfSchemas) {
  struct Case {
    const char* schema;
    bool accepted;
    bool warning;
  };
  // The accepted names all begin with IFC2X in capitals, and only the exact IFC2X2_FINAL passes
  // without a warning. Case counts: IFC2X2_final is accepted with a warning, ifc2x2_final is
  // refused. An empty schema list is refused too.
  const Case cases[] = {
      {"('IFC2X2_FINAL')", true, false},  {"('IFC2X_FINAL')", true, true},
      {"('IFC2X2_final')", true, true},   {"('IFC2X')", true, true},
      {"('ifc2x2_final')", false, false}, {"('IFC20_LONGFORM')", false, false},
      {"('IFC2')", false, false},         {"()", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.schema);
    // Both sizes are taken before the import, so that messages and alerts of earlier rows are not
    // taken for those of this one.
    const size_t alerts = h.alerts().size();
    const size_t first = Lines().size();
    EXPECT_EQ(Import(Part21(kDescription, kName, c.schema, "")), c.accepted);
    const std::vector<std::string> lines(Lines().begin() + static_cast<std::ptrdiff_t>(first), Lines().end());
    auto has = [&](const char* prefix) {
      return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(has(kSchemaWarning), c.warning);
    EXPECT_EQ(has(kSchemaError), !c.accepted);
    EXPECT_EQ(has("Name:                house.ifc"), c.accepted) << "a refused file shows no header block";
    // This has to stop the test on failure, since the checks below read the last alert and would
    // do so on an empty list if none had come.
    ASSERT_EQ(h.alerts().size(), alerts + (c.accepted ? 0 : 1));
    if (!c.accepted) {
      EXPECT_EQ(h.alerts().back().title, "Error!");
      EXPECT_EQ(h.alerts().back().text.rfind(kSchemaError, 0), 0u);
      EXPECT_EQ(h.alerts().back().buttons, std::vector<std::string>{"Noticed"});
    }
    // The row before a refused one may have left its file current. A null pointer here therefore
    // shows that this older file is gone as well as the refused one.
    EXPECT_EQ(GetCurrentIfcFile() != nullptr, c.accepted) << "a refused file is released";
  }
}

TEST_F(ImportDriverTest, HeaderBlockOnATableOfHeaders) {
  struct Case {
    const char* what;
    std::string description;
    std::string name;
    std::vector<std::string> block;
  };
  // The width of the label column: "PreprocessorVersion: " has 21 characters, and the shorter
  // labels are padded to it. Values of a list stand below their label at this indent.
  const std::string indent(21, ' ');
  // In the second row the organization list holds an empty string and a missing value. Both still
  // get a line, which is the bare indent, while the empty author and description lists add none.
  const Case cases[] = {
      {"every value",
       "('ViewDefinition [CoordinationView]','Option [Drawings]'),'2;1'",
       "'house.ifc','2003-10-17T12:00:00',('Ann','Bob'),('Office'),'Vireo','Planora','yes'",
       {"Name:                house.ifc", "TimeStamp:           2003-10-17T12:00:00",
        "Authors:             ", indent + "Ann", indent + "Bob", "Organization:        ", indent + "Office",
        "PreprocessorVersion: Vireo", "OriginatingSystem:   Planora", "Authorisation:       yes",
        "Description:         ", indent + "ViewDefinition [CoordinationView]", indent + "Option [Drawings]",
        "ImplementationLevel: 2;1"}},
      {"missing values print empty, empty lists have no lines",
       "(),'2;2'",
       "'',$,(),('',$),$,'',$",
       {"Name:                ", "TimeStamp:           ", "Authors:             ", "Organization:        ", indent,
        indent, "PreprocessorVersion: ", "OriginatingSystem:   ", "Authorisation:       ", "Description:         ",
        "ImplementationLevel: 2;2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t first = Lines().size();
    EXPECT_TRUE(Import(Part21(c.description, c.name, kSchema, "")));
    // Comparing one run of lines checks the order too, and that nothing stands between them. The
    // start index keeps the search out of the block that the previous row printed.
    EXPECT_EQ(LinesFrom(c.block.front(), c.block.size(), first), c.block);
  }
}

// The counts after the whole read are the message log's, whether the read
// answered true or false.
TEST_F(ImportDriverTest, CountsAreThoseOfTheMessageLog) {
  struct Case {
    const char* what;
    std::string file;
    int errors;
    int warnings;
  };
  // In the failing file two records claim the number #1, and the first of them refers to a #5 that
  // the file does not hold. Two errors are expected from it.
  const Case cases[] = {
      {"a clean file", Part21(kDescription, kName, kSchema, "#1=!IFCTHING('a');\n"), 0, 0},
      // the header is read twice, the second time with the whole file, and
      // its messages are reported and counted once
      {"a read that passes with warnings", Part21("(''),'CV2.0'", kName, kSchema, "#1=!IFCTHING('a');\n"), 0, 1},
      {"a read that fails", Part21(kDescription, kName, kSchema, "#1=!IFCTHING(#5);\n#1=!IFCTHING(#1);\n"), 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t first = Lines().size();
    // The import answers true even for the file whose read fails, so a caller cannot learn of read
    // errors from the answer. They show in the report and in the counts.
    EXPECT_TRUE(Import(c.file));
    size_t errors = 0, warnings = 0;
    for (size_t i = first; i < Lines().size(); ++i) {
      // The comparison adds 0 or 1. Counting the message lines by their beginnings gives a number
      // that does not depend on the printed totals checked below.
      errors += Lines()[i].rfind("Error     2", 0) == 0;
      warnings += Lines()[i].rfind("Warning   1", 0) == 0;
    }
    EXPECT_EQ(errors, static_cast<size_t>(c.errors));
    EXPECT_EQ(warnings, static_cast<size_t>(c.warnings));
    const std::vector<std::string> counts = {
        "", "", "Vireo Error:     " + std::to_string(c.errors), "Vireo Warning:   " + std::to_string(c.warnings),
        "", ""};
    // The search starts at the error total, so four lines are compared: the two totals and the two
    // empty lines after them.
    EXPECT_EQ(LinesFrom(counts[2], 4, first), std::vector<std::string>(counts.begin() + 2, counts.end()));
    EXPECT_EQ(log.LineCount(), 0u) << "the import empties the log at its end";
  }
}

TEST_F(ImportDriverTest, SilentReadsWriteOnlyTheLineEndsAndTheSchemaMessages) {
  // This schema is accepted with a warning, which lets one import show both that the schema
  // message still comes through and that the rest stays quiet.
  EXPECT_TRUE(Import(Part21(kDescription, kName, "('IFC2X_FINAL')", "#1=!IFCTHING('a');\n"), true));
  EXPECT_EQ(LinesStartingWith(kSchemaWarning), 1u);
  EXPECT_EQ(LinesStartingWith("Name:"), 0u);
  EXPECT_EQ(LinesStartingWith("Vireo"), 0u);
  // The prefix is shorter than the schema warning on purpose of the count: lines such as "Warning:
  // The conversion of IFCWALL is not built yet" would match it as well, so a count of 1 rules them
  // out.
  EXPECT_EQ(LinesStartingWith("Warning: The"), 1u) << "no step reports itself in a silent read";
  for (const std::string& l : Lines()) {
    if (l.rfind("Warning: The file", 0) != 0) {
      EXPECT_EQ(l, "");
    }
  }
  EXPECT_NE(GetCurrentIfcFile(), nullptr);
  // A silent read still loads the instances and leaves the file current, just as a converting
  // import does.
  EXPECT_EQ(GetCurrentIfcFile()->Count(), 1);
  EXPECT_FALSE(Import(Part21(kDescription, kName, "('IFC4')", ""), true));
  EXPECT_EQ(LinesStartingWith(kSchemaError), 1u);
  EXPECT_EQ(h.alerts().size(), 1u) << "the refusal's alert comes in a silent read too";
}

// A read the user cancels is no file to convert or to write into: both the
// import and the silent read answer false.
TEST_F(ImportDriverTest, ACancelledReadEndsTheImport) {
  std::string data;
  // The cancel comes at the second progress update, so the file needs enough records for the read
  // to get that far before it ends.
  for (int i = 1; i <= 20000; ++i) data += "#" + std::to_string(i) + "=!IFCTHING('" + std::to_string(i) + "');\n";
  const std::string file = Part21(kDescription, kName, kSchema, data);
  for (bool silent : {false, true}) {
    SCOPED_TRACE(silent ? "silent" : "import");
    // The cancel is set anew in each pass, before the import that it is to stop.
    h.host().Process().CancelAtUpdate(2);
    EXPECT_FALSE(Import(file, silent));
    EXPECT_EQ(LinesStartingWith("Error:   Project is not found"), 0u) << "nothing is converted";
  }
  // The report holds both passes here. The cancelled import still prints its totals and the
  // cancelled silent read does not, which makes one line.
  EXPECT_EQ(LinesStartingWith("Vireo Error:"), 1u);
}

TEST_F(ImportDriverTest, TheProjectsOfTheFile) {
  // The text starts at the equals sign so that the same record can be used under two numbers, #1
  // and #2.
  const std::string project = "=IFCPROJECT('0YvctVUKr0kugbFTf53O9L',$,'P',$,$,$,$,(),$);\n";
  EXPECT_TRUE(Import(Part21(kDescription, kName, kSchema, "#1" + project + "#2" + project)));
  // Two projects are reported as an error, yet the import answers true. The same holds below for a
  // file with no project.
  EXPECT_EQ(LinesStartingWith("Error:   More than one project found in the file!"), 1u);
  EXPECT_EQ(LinesStartingWith("Error:   Project is not found"), 0u);
  EXPECT_TRUE(Import(Part21(kDescription, kName, kSchema, "#1=!IFCTHING('a');\n")));
  EXPECT_EQ(LinesStartingWith("Error:   Project is not found in the file!"), 1u);
  // The report still contains the first import, so a count of 1 means that the second one added no
  // such line.
  EXPECT_EQ(LinesStartingWith("Error:   More than one project"), 1u);
}

// A file that was not read or converted whole is released at once, so that
// no later save writes into it; a converted one stays current until the
// caller releases it.
TEST_F(ImportDriverTest, OnlyAConvertedFileStaysCurrent) {
  EXPECT_FALSE(Import("not a step file"));
  EXPECT_EQ(GetCurrentIfcFile(), nullptr) << "a file that could not be read is released";
  EXPECT_TRUE(Import(Part21(kDescription, kName, kSchema, "#1=!IFCTHING('a');\n#2=!IFCTHING('b');\n")));
  ASSERT_NE(GetCurrentIfcFile(), nullptr);
  EXPECT_EQ(GetCurrentIfcFile()->Count(), 2);
  // HasError answers true for a file whose stream is closed. After an import it is thus no sign of
  // a failed read, and the instances can still be counted.
  EXPECT_TRUE(GetCurrentIfcFile()->HasError()) << "its stream is closed, its instances stay";
  // The file of the previous import is current at this point. The refusal must leave neither that
  // one nor the new one behind.
  EXPECT_FALSE(Import(Part21(kDescription, kName, "('IFC4')", "")));
  EXPECT_EQ(GetCurrentIfcFile(), nullptr) << "the next import released the first file, and its own";
  ReleaseCurrentIfcFile();
}

// A conversion that releases the file's instances links the walls alone, for
// its wall connections, gives those links back once the wall connections
// have read them, deletes the instances as
// soon as the property data's step says it reads them no more, and ends as
// one that keeps them does: the same host calls with the same answers, the
// same project (the IFC tree's store among it), the file current with its
// stream closed.
TEST_F(ImportDriverTest, AnImportThatReleasesItsInstancesEndsAsOneThatKeepsThem) {
  // Fourteen records: units and a shared placement in #1 to #5, then project, site, building and
  // storey tied together by #10 to #12, and one wall that #14 puts into the storey.
  const std::string records =
      "#1=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#2=IFCUNITASSIGNMENT((#1));\n"
      "#3=IFCCARTESIANPOINT((0.,0.,0.));\n#4=IFCAXIS2PLACEMENT3D(#3,$,$);\n#5=IFCLOCALPLACEMENT($,#4);\n"
      "#6=IFCPROJECT('0YvctVUKr0kugbFTf53O06',$,'P',$,$,$,$,(),#2);\n"
      "#7=IFCSITE('0YvctVUKr0kugbFTf53O07',$,'Site',$,$,#5,$,$,.ELEMENT.,$,$,$,$,$);\n"
      "#8=IFCBUILDING('0YvctVUKr0kugbFTf53O08',$,'B',$,$,#5,$,$,.ELEMENT.,$,$,$);\n"
      "#9=IFCBUILDINGSTOREY('0YvctVUKr0kugbFTf53O09',$,'Ground',$,$,#5,$,$,.ELEMENT.,0.);\n"
      "#10=IFCRELAGGREGATES('0YvctVUKr0kugbFTf53O10',$,$,$,#6,(#7));\n"
      "#11=IFCRELAGGREGATES('0YvctVUKr0kugbFTf53O11',$,$,$,#7,(#8));\n"
      "#12=IFCRELAGGREGATES('0YvctVUKr0kugbFTf53O12',$,$,$,#8,(#9));\n"
      "#13=IFCWALLSTANDARDCASE('0YvctVUKr0kugbFTf53O13',$,$,$,$,#5,$,$);\n"
      "#14=IFCRELCONTAINEDINSPATIALSTRUCTURE('0YvctVUKr0kugbFTf53O14',$,$,$,(#13),#9);\n";
  // Written once for both passes, so that the path and the content are the same and cannot make
  // the recorded host calls differ.
  const FileNamePath source = Location(WriteFile("import.ifc", Part21(kDescription, kName, kSchema, records)));
  // The lambdas below capture nothing, so what they see goes into statics and is copied into an
  // Ending after each import.
  static int64_t seenByLastStep = 0, leftAfterLastRead = 0, linksOfTheJoins = 0, doorLinksOfTheJoins = 0,
                 linksOfTheLastStep = 0;
  static size_t rootsOfTheWalk = 0, rootsOfTheLastStep = 0;
  ImportSeams& seams = GetImportSeams();
  // Stands in for the wall conversion and links two elements to the one wall instance, one as a
  // wall and one as a door. The door link shows whether links of other types are made at all in
  // each mode.
  seams.steps[static_cast<size_t>(ImportStep::WallStandardCase)] = [](ImportContext& context,
                                                                      const ifc::IfcObject_Hnd& wall) {
    AddLink(1, ElemType_Wall, wall);
    AddLink(2, ElemType_Door, wall);
    rootsOfTheWalk = context.roots.size();
  };
  seams.wallConnections = [](ImportContext&, const InstanceList&) {
    linksOfTheJoins = LinkRegistryOf(ElemType_Wall).Count();
    doorLinksOfTheJoins = LinkRegistryOf(ElemType_Door).Count();
  };
  // Measures on both sides of the callback, since the instances are to go within the step and not
  // after it. The second call at the end checks that a step may report its last read twice.
  seams.propertyData = [](const FileNamePath&, const std::function<void()>& lastInstanceRead) {
    linksOfTheLastStep = LinkRegistryOf(ElemType_Wall).Count();
    // The sum is zero only if both the list of roots and the index over them are empty.
    rootsOfTheLastStep = GetImportContext()->roots.size() + GetImportContext()->RootIndex().Size();
    seenByLastStep = GetCurrentIfcFile()->Count();
    lastInstanceRead();
    leftAfterLastRead = GetCurrentIfcFile()->Count();
    lastInstanceRead();
  };
  const std::string empty = dir + "empty.pnf";
  // Saves the starting project, which each pass loads again. Without that the second import would
  // build on what the first one made, and the two results could not be compared.
  h.saveProject(empty);
  // What one pass left behind. The kept pass goes to index 0 and the released pass to index 1, by
  // the comparison that picks the element.
  struct Ending {
    std::vector<std::string> calls;
    std::string project;
    int64_t instances = 0, links = 0, seen = 0, left = 0, joinLinks = 0, joinDoorLinks = 0, lastLinks = 0;
  };
  Ending endings[2];
  for (const ImportedInstances mode : {ImportedInstances::Kept, ImportedInstances::Released}) {
    SCOPED_TRACE(mode == ImportedInstances::Kept ? "kept" : "released");
    h.loadProject(empty);
    // Must follow the load, so that host calls made by loading the project do not end up among
    // those of the import.
    h.calls().Clear();
    // Several results are expected to be 0. Starting from -1 keeps a step that never ran from
    // passing as one that found nothing.
    seenByLastStep = leftAfterLastRead = linksOfTheJoins = doorLinksOfTheJoins = linksOfTheLastStep = -1;
    ASSERT_TRUE(ImportIfcFile(source, false, mode));
    Ending& e = endings[mode == ImportedInstances::Released];
    // Library, name, arguments and answer go into one string, so a mismatch in any of them shows
    // up when the two passes are compared.
    for (const planora::CallEntry& c : h.calls().Entries())
      e.calls.push_back(c.library + " " + c.name + "(" + c.arguments + ") -> " + c.answer);
    ASSERT_NE(GetCurrentIfcFile(), nullptr) << "the file stays current";
    EXPECT_TRUE(GetCurrentIfcFile()->HasError()) << "its stream is closed";
    e.instances = GetCurrentIfcFile()->Count();
    e.links = LinkRegistryOf(ElemType_Wall).Count();
    e.seen = seenByLastStep;
    e.left = leftAfterLastRead;
    e.joinLinks = linksOfTheJoins;
    e.joinDoorLinks = doorLinksOfTheJoins;
    e.lastLinks = linksOfTheLastStep;
    // The calls have been copied by now, so this save does not enter the comparison. It has to
    // come before the release below, as do the counts, which read the current file and the link
    // registry.
    h.saveProject(dir + "imported.pnf");
    e.project = Slurp(dir + "imported.pnf");
    ReleaseCurrentIfcFile();
  }
  const Ending &kept = endings[0], &released = endings[1];
  EXPECT_EQ(kept.instances, 14);
  EXPECT_EQ(kept.links, 1);
  EXPECT_EQ(released.instances, 0);
  EXPECT_EQ(released.links, 0) << "no link is left to point into deleted instances";
  EXPECT_EQ(released.seen, 14) << "the last step still reads every instance";
  EXPECT_EQ(kept.seen, 14);
  EXPECT_EQ(released.left, 0) << "the instances go once the step has read them, within the step";
  EXPECT_EQ(kept.left, 14);
  EXPECT_EQ(released.joinLinks, 1) << "the wall connections read the links";
  EXPECT_EQ(kept.joinLinks, 1);
  EXPECT_EQ(released.joinDoorLinks, 0) << "no later save reads the links of other types: none is made";
  EXPECT_EQ(kept.joinDoorLinks, 1);
  EXPECT_EQ(released.lastLinks, 0) << "the links are given back before the property data";
  EXPECT_EQ(kept.lastLinks, 1) << "kept for a later save into the file";
  // Two empty lists would be equal as well, so this gives the next comparison its meaning. The
  // check of the add-on data does the same for the project text.
  EXPECT_FALSE(kept.calls.empty());
  EXPECT_EQ(released.calls, kept.calls);
  EXPECT_EQ(kept.project.find("\"addonData\": {}"), std::string::npos) << "the IFC tree is in the add-on data";
  EXPECT_EQ(released.project, kept.project);
  // Both root counts hold the values of the second pass, the one that releases. The nine are the
  // records with a global id, #6 to #14; the units and the placement are not among them.
  EXPECT_EQ(rootsOfTheWalk, 9u);
  EXPECT_EQ(rootsOfTheLastStep, 0u) << "the context's lists of instances are gone before the property data";
}

// An import shows and unlocks every layer while it converts, so that what
// it makes can be placed, and gives each layer its flags back at its end;
// a silent read touches no layer.
TEST_F(ImportDriverTest, AnImportShowsTheLayersWhileItConvertsAndGivesTheirFlagsBack) {
  int16_t hiddenLayer = 0, lockedLayer = 0, both = 0;
  ASSERT_TRUE(CreateLayer("Hidden", &hiddenLayer));
  ASSERT_TRUE(CreateLayer("Locked", &lockedLayer));
  ASSERT_TRUE(CreateLayer("Both", &both));
  ASSERT_TRUE(SetLayerFlags(hiddenLayer, true, false));
  ASSERT_TRUE(SetLayerFlags(lockedLayer, false, true));
  ASSERT_TRUE(SetLayerFlags(both, true, true));
  static int shownWhileConverting;
  // The initializer of a static runs once in the process, so the assignment is needed for a
  // repeated run of the test to start from zero.
  shownWhileConverting = 0;
  GetImportSeams().steps[static_cast<size_t>(ImportStep::WallStandardCase)] = [](ImportContext&,
                                                                              const ifc::IfcObject_Hnd&) {
    // Layer numbers start at 1 and include the count itself. A layer adds 1 if its flags can be
    // read and it is neither hidden nor locked.
    for (int16_t layer = 1; layer <= GetLayerCount(); ++layer) {
      bool hidden = true, locked = true;
      shownWhileConverting += GetLayerFlags(layer, &hidden, &locked) && !hidden && !locked;
    }
  };
  const std::string wall = "#1=IFCWALLSTANDARDCASE('0YvctVUKr0kugbFTf53O9L',$,$,$,$,$,$,$);\n";
  // The flags must come back on both ways out: after a refused schema and after a conversion.
  // Neither file reaches the wall step, since the first is refused and the wall of the second has
  // no placement.
  for (const std::string& file : {Part21(kDescription, kName, "('IFC4')", ""), Part21(kDescription, kName, kSchema, wall)}) {
    (void)Import(file);
    bool hidden = false, locked = false;
    ASSERT_TRUE(GetLayerFlags(hiddenLayer, &hidden, &locked));
    EXPECT_TRUE(hidden && !locked);
    ASSERT_TRUE(GetLayerFlags(lockedLayer, &hidden, &locked));
    EXPECT_TRUE(!hidden && locked);
    ASSERT_TRUE(GetLayerFlags(both, &hidden, &locked));
    EXPECT_TRUE(hidden && locked);
  }
  EXPECT_EQ(shownWhileConverting, 0) << "a file without a project reaches its products through the placements only";
  // The same wall, now with the placement #3, through which it is reached even though the file has
  // no project.
  const std::string placed = "#1=IFCWALLSTANDARDCASE('0YvctVUKr0kugbFTf53O9L',$,$,$,$,#3,$,$);\n"
                             "#2=IFCAXIS2PLACEMENT3D(#4,$,$);\n#3=IFCLOCALPLACEMENT($,#2);\n"
                             "#4=IFCCARTESIANPOINT((0.,0.,0.));\n";
  (void)Import(Part21(kDescription, kName, kSchema, placed));
  // One wall means one run of the step, which counts each layer once. A second wall in the file
  // would double the sum.
  EXPECT_EQ(shownWhileConverting, GetLayerCount()) << "every layer shown and unlocked while converting";
  // Counts the host calls that change an attribute, which reveals a layer that was changed and
  // then set back, where the flags alone would look untouched.
  auto layerChanges = [&] {
    const std::vector<std::string> names = h.calls().Names();
    return std::count(names.begin(), names.end(), "AttributeModify");
  };
  const auto before = layerChanges();
  // Shows that the imports above did make such calls, so that an unchanged count after the silent
  // read says something.
  EXPECT_GT(before, 0);
  (void)Import(Part21(kDescription, kName, kSchema, placed), true);
  EXPECT_EQ(layerChanges(), before) << "a silent read changes no layer";
}

// A caller that times an import is told when the whole read has ended: after
// the conversion's start and before its first step, once a pass, silent or
// not, with every instance of the file read.
TEST_F(ImportDriverTest, TheEndOfTheReadIsToldBetweenTheStartAndTheFirstStep) {
  static std::vector<std::string> events;
  ImportSeams& seams = GetImportSeams();
  // Each of the three seams adds its own word to one shared list, so a single comparison checks
  // both that they ran and in which order.
  seams.rootConversion = [](ImportContext&) { events.emplace_back("start"); };
  seams.readEnd = [](ImportContext&) {
    // The 4 in the expected text is the number of records in the file, so a call made before the
    // read is complete would show a smaller number. Without a current file it is -1.
    events.push_back("read end " + std::to_string(GetCurrentIfcFile() ? GetCurrentIfcFile()->Count() : -1));
  };
  seams.steps[static_cast<size_t>(ImportStep::WallStandardCase)] = [](ImportContext&, const ifc::IfcObject_Hnd&) {
    events.emplace_back("step");
  };
  const std::string placed = "#1=IFCWALLSTANDARDCASE('0YvctVUKr0kugbFTf53O9L',$,$,$,$,#3,$,$);\n"
                             "#2=IFCAXIS2PLACEMENT3D(#4,$,$);\n#3=IFCLOCALPLACEMENT($,#2);\n"
                             "#4=IFCCARTESIANPOINT((0.,0.,0.));\n";
  for (bool silent : {false, true}) {
    SCOPED_TRACE(silent ? "silent" : "import");
    events.clear();
    EXPECT_TRUE(Import(Part21(kDescription, kName, kSchema, placed), silent));
    // The silent read goes through the start and the end of the read as well, but stops before the
    // conversion steps.
    const std::vector<std::string> expected =
        silent ? std::vector<std::string>{"start", "read end 4"} : std::vector<std::string>{"start", "read end 4", "step"};
    EXPECT_EQ(events, expected);
  }
  events.clear();
  EXPECT_FALSE(Import(Part21(kDescription, kName, "('IFC4')", placed)));
  EXPECT_TRUE(events.empty()) << "a refused file is never read whole";
}

// Objects whose owner history says DELETED never reach the dispatch, and
// the others do, whether the file holds such a history or not.
TEST_F(ImportDriverTest, ObjectsMarkedDeletedNeverReachTheDispatch) {
  // Collects the numbers of the walls that reach the step. It is emptied for each row, since a
  // static keeps the walls of the previous one.
  static std::vector<uint32_t> converted;
  GetImportSeams().steps[static_cast<size_t>(ImportStep::WallStandardCase)] =
      [](ImportContext&, const ifc::IfcObject_Hnd& wall) { converted.push_back(wall.instance->number); };
  struct Case {
    const char* first;   // the change action of #10, which wall #1 names
    const char* second;  // the same of #11, which wall #5 names; wall #6 names none
    std::vector<uint32_t> expected;
  };
  // Of the change actions tried, DELETED alone holds a wall back. Wall #6 names no owner history
  // and is expected in each row, also where both histories say DELETED.
  const Case cases[] = {
      {"NOCHANGE", "MODIFIED", {1, 5, 6}},
      {"DELETED", "NOCHANGE", {5, 6}},
      {"DELETED", "DELETED", {6}},
      {"ADDED", "NOTDEFINED", {1, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + ", " + c.second);
    // The three walls share the placement #3, through which they are reached without a project.
    // They differ in the second attribute, the owner history: #10, #11 or none.
    const std::string records = "#1=IFCWALLSTANDARDCASE('0YvctVUKr0kugbFTf53O9L',#10,$,$,$,#3,$,$);\n"
                                "#5=IFCWALLSTANDARDCASE('1YvctVUKr0kugbFTf53O9L',#11,$,$,$,#3,$,$);\n"
                                "#6=IFCWALLSTANDARDCASE('2YvctVUKr0kugbFTf53O9L',$,$,$,$,#3,$,$);\n"
                                "#2=IFCAXIS2PLACEMENT3D(#4,$,$);\n#3=IFCLOCALPLACEMENT($,#2);\n"
                                "#4=IFCCARTESIANPOINT((0.,0.,0.));\n"
                                "#10=IFCOWNERHISTORY($,$,$,." + std::string(c.first) + ".,$,$,$,0);\n"
                                "#11=IFCOWNERHISTORY($,$,$,." + std::string(c.second) + ".,$,$,$,0);\n";
    converted.clear();
    EXPECT_TRUE(Import(Part21(kDescription, kName, kSchema, records)));
    // The order in which the walls are reached is not under test, so the numbers are sorted before
    // they are compared with the ascending lists of the table.
    std::sort(converted.begin(), converted.end());
    EXPECT_EQ(converted, c.expected);
  }
  // The import of the last row leaves its file current until a caller releases it, and here the
  // test is that caller.
  ReleaseCurrentIfcFile();
}

}  // namespace
}  // namespace exchange::test
