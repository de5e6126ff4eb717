// Beams and columns through planora and back: a small building opened,
// saved as a new file and opened again gives its beams and columns with
// their GlobalIds, places and sections, and the walls they stand on with
// their Names and ObjectTypes. Saved into the file read again an
// unchanged beam keeps its shape and placement, a moved one its shape;
// three saves leave each beam and column what one leaves; a beam linked to
// an instance of another entity replaces it, the GlobalId held live once.
// The real model's beams and ceilings come back from a file it was saved
// as.
#include <algorithm>

#include "convert/tests/members_fixture.h"

namespace {

using namespace memberstest;
using pltest::Slurp;

// The beams and columns of the first import against those of the file the
// save wrote: the same GlobalIds, ends, sections and heights.
TEST_F(MembersRoundTrip, ASavedFileGivesTheSameBeamsAndColumns) {
  ASSERT_EQ(Planora("-o " + dir + "a.pnf open " + dir + "members.ifc"), 0) << Report();
  ASSERT_EQ(Planora(std::string(kNewFile) + " -p " + dir + "a.pnf save " + dir + "new.ifc"), 0) << Report();
  EXPECT_EQ(ValidationErrors(dir + "new.ifc"), 0) << Slurp(dir + "p21.txt");
  const std::map<int, std::string> records = Records(dir + "new.ifc");
  EXPECT_EQ(Count(records, "IFCBEAM"), 2u);
  EXPECT_EQ(Count(records, "IFCCOLUMN"), 1u);
  // Each with the Name it was read with.
  for (const auto& [id, name] : {std::pair{kBeamId, ", 'Beam', "}, std::pair{kUpperBeamId, ", 'Upper beam', "},
                                 std::pair{kColumnId, ", 'Column', "}})
    EXPECT_NE(RecordOf(records, id).find(name), std::string::npos) << RecordOf(records, id);
  // The walls they stand on keep their Name and ObjectType too.
  for (const auto& [id, attributes] : {std::pair{kWallIds[0], ", 'Wall 1', $, $, "},
                                       std::pair{kWallIds[1], ", 'Wall 2', $, 'Partition', "}})
    EXPECT_NE(RecordOf(records, id).find(attributes), std::string::npos) << RecordOf(records, id);
  ASSERT_EQ(Planora("-o " + dir + "b.pnf open " + dir + "new.ifc"), 0) << Report();
  const std::vector<Element> first = Elements(dir + "a.pnf"), second = Elements(dir + "b.pnf");
  int compared = 0;
  for (const Element& e : first) {
    if (e.type != kBeam && e.type != kColumn) continue;
    const Element* back = ByGlobalId(second, e.globalId);
    ASSERT_NE(back, nullptr) << e.globalId;
    EXPECT_EQ(back->type, e.type);
    ASSERT_EQ(back->bytes.size(), e.bytes.size());
    EXPECT_EQ(Field<int16_t>(back->bytes, 28), Field<int16_t>(e.bytes, 28)) << e.globalId << ": story";
    // A column's sizes, height, elevation, origin and angle; a beam's
    // sizes, elevation and ends.
    const std::vector<size_t> doubles =
        e.type == kColumn ? std::vector<size_t>{96, 104, 112, 120, 128, 184, 192, 200}
                          : std::vector<size_t>{112, 120, 128, 136, 144, 152, 160, 216, 224, 232, 240};
    for (const size_t at : doubles) EXPECT_NEAR(back->F(at), e.F(at), 1e-5) << e.globalId << " at " << at;
    ++compared;
  }
  EXPECT_EQ(compared, 3);
}

// Saved into the file read again, the beams and the column keep their
// placements and shapes, also where the file placed and started their
// profiles otherwise than the export would; saved again after one beam was
// moved 1 m along x, that beam keeps its shape and gets a new placement,
// and opened again it stands where it was moved to.
TEST_F(MembersRoundTrip, SavedIntoTheFileReadAgainOnlyAMovedBeamGetsANewPlacement) {
  ASSERT_EQ(Planora("-o " + dir + "a.pnf open " + dir + "members.ifc"), 0) << Report();
  const auto expectKept = [&](const std::string& before, const std::string& after, const char* movedId) {
    const std::map<int, std::string> source = Records(before), written = Records(after);
    for (const char* id : {kBeamId, kColumnId, kUpperBeamId}) {
      int was = 0, now = 0;
      const std::vector<int> old = References(RecordOf(source, id, &was)),
                             cur = References(RecordOf(written, id, &now));
      ASSERT_EQ(old.size(), 3u) << id;
      ASSERT_EQ(cur.size(), 3u) << id << ": " << RecordOf(written, id);
      EXPECT_EQ(now, was) << id << " keeps its instance";
      EXPECT_EQ(cur[2], old[2]) << id << " keeps its shape";
      EXPECT_EQ(cur[1] == old[1], id != movedId) << id << ": its placement";
    }
  };
  ASSERT_EQ(Planora("-p " + dir + "a.pnf -o " + dir + "b.pnf " + kIntoReadFile + " save " + dir + "again.ifc"), 0)
      << Report();
  EXPECT_EQ(ValidationErrors(dir + "again.ifc"), 0) << Slurp(dir + "p21.txt");
  expectKept(dir + "members.ifc", dir + "again.ifc", nullptr);
  std::filesystem::copy_file(dir + "again.ifc", dir + "first.ifc");
  ASSERT_EQ(Planora("-o " + dir + "c.pnf open " + dir + "again.ifc"), 0) << Report();
  EditElement(dir + "c.pnf", dir + "moved.pnf", kUpperBeamId, {{216, 1.0}, {232, 1.0}});
  ASSERT_EQ(Planora("-p " + dir + "moved.pnf -o " + dir + "d.pnf " + kIntoReadFile + " save " + dir + "again.ifc"), 0)
      << Report();
  EXPECT_EQ(ValidationErrors(dir + "again.ifc"), 0) << Slurp(dir + "p21.txt");
  expectKept(dir + "first.ifc", dir + "again.ifc", kUpperBeamId);
  ASSERT_EQ(Planora("-o " + dir + "e.pnf open " + dir + "again.ifc"), 0) << Report();
  const std::vector<Element> edited = Elements(dir + "moved.pnf"), reopened = Elements(dir + "e.pnf");
  const Element* moved = ByGlobalId(edited, kUpperBeamId);
  const Element* back = ByGlobalId(reopened, kUpperBeamId);
  ASSERT_TRUE(moved && back);
  for (const size_t at : {size_t(216), size_t(224), size_t(232), size_t(240), size_t(160)})
    EXPECT_NEAR(back->F(at), moved->F(at), 1e-5) << at;
}

// Three saves into the file read again leave to each beam and column what
// one leaves: one instance, its property and material relations.
TEST_F(MembersRoundTrip, ThreeSavesIntoTheFileReadAgainLeaveWhatOneLeaves) {
  ASSERT_EQ(Planora("-o " + dir + "p0.pnf open " + dir + "members.ifc"), 0) << Report();
  std::map<std::string, std::vector<size_t>> afterFirst;
  for (int round = 1; round <= 3; ++round) {
    const std::string from = dir + "p" + std::to_string(round - 1) + ".pnf";
    const std::string to = dir + "p" + std::to_string(round) + ".pnf";
    ASSERT_EQ(Planora("-p " + from + " -o " + to + " " + kIntoReadFile + " save " + dir + "again.ifc"), 0) << Report();
    EXPECT_EQ(ValidationErrors(dir + "again.ifc"), 0) << "save " << round << ": " << Slurp(dir + "p21.txt");
    const std::map<int, std::string> written = Records(dir + "again.ifc");
    for (const char* id : {kBeamId, kUpperBeamId, kColumnId}) {
      int number = 0;
      const std::string record = RecordOf(written, id, &number);
      ASSERT_NE(record, "") << id;
      size_t holders = 0;
      for (const auto& [k, text] : written) holders += text.find("('" + std::string(id) + "'") != std::string::npos;
      const std::vector<size_t> counts = {holders, Referring(written, "IFCRELDEFINESBYPROPERTIES", number),
                                          Referring(written, "IFCRELASSOCIATESMATERIAL", number),
                                          Referring(written, "IFCRELCONTAINEDINSPATIALSTRUCTURE", number)};
      EXPECT_EQ(counts[0], 1u) << id << " once";
      EXPECT_EQ(counts[3], 1u) << id << " contained once";
      if (round == 1)
        afterFirst[id] = counts;
      else
        EXPECT_EQ(counts, afterFirst[id]) << id << " after save " << round;
    }
  }
}

// A beam linked to an instance of another entity, here the proxy whose
// GlobalId it stores: the save replaces that instance by an IfcBeam with
// the GlobalId, once, and a second save keeps it.
TEST_F(MembersRoundTrip, AnInstanceOfAnotherEntityIsReplacedAndItsGlobalIdWrittenOnce) {
  ASSERT_EQ(Planora("-o " + dir + "a.pnf open " + dir + "members.ifc"), 0) << Report();
  int proxy = 0;
  ASSERT_NE(RecordOf(Records(dir + "members.ifc"), kProxyId, &proxy), "");
  EditElement(dir + "a.pnf", dir + "b.pnf", kBeamId, {}, kProxyId, proxy);
  for (const std::string round : {"1", "2"}) {
    SCOPED_TRACE("save " + round);
    ASSERT_EQ(Planora("-p " + dir + "b.pnf -o " + dir + "c.pnf " + kIntoReadFile + " save " + dir + "again.ifc"), 0)
        << Report();
    EXPECT_EQ(ValidationErrors(dir + "again.ifc"), 0) << Slurp(dir + "p21.txt");
    const std::map<int, std::string> written = Records(dir + "again.ifc");
    // The proxy stays, marked deleted; the beam is the GlobalId's one
    // live holder.
    std::vector<std::string> live;
    size_t deleted = 0;
    for (const auto& [k, text] : written) {
      if (text.find("('" + std::string(kProxyId) + "'") == std::string::npos) continue;
      const std::vector<int> refs = References(text);
      if (!refs.empty() && written.count(refs[0]) && written.at(refs[0]).find(".DELETED.") != std::string::npos)
        ++deleted;
      else
        live.push_back(text.substr(0, text.find(' ')));
    }
    EXPECT_EQ(live, std::vector<std::string>{"IFCBEAM"});
    EXPECT_EQ(deleted, 1u);
  }
  ASSERT_EQ(Planora("-o " + dir + "d.pnf open " + dir + "again.ifc"), 0) << Report();
  const std::vector<Element> reopened = Elements(dir + "d.pnf");
  const Element* beam = ByGlobalId(reopened, kProxyId);
  ASSERT_NE(beam, nullptr);
  EXPECT_EQ(beam->type, kBeam);
}

// An upper storey 3000 above the ground with a grid of the file moved and
// turned 30 degrees in it: a column on the crossing of A and 1, and one
// off the crossing of B and 2, raised and turned by its reference
// direction.
constexpr const char* kOnGridColumns[] = {"1gridColumnAAAAAAAAAAA", "1gridColumnBBBBBBBBBBB"};

std::string GridBuilding() {
  return converttest::SmallBuildingHead("grid.ifc") +
         "#26=IFCCARTESIANPOINT((0.,0.,3000.));\n#27=IFCAXIS2PLACEMENT3D(#26,#12,#13);\n"
         "#28=IFCLOCALPLACEMENT(#20,#27);\n"
         "#29=IFCBUILDINGSTOREY('2_xK3ZpyeXDy0IfqE8076t',#5,'Upper',$,$,#28,$,$,.ELEMENT.,3000.);\n"
         "#30=IFCRELAGGREGATES('2fSnYI082yrKJRa7TPEiQY',#5,$,$,#21,(#25,#29));\n"
         "#40=IFCCARTESIANPOINT((1000.,2000.,0.));\n#41=IFCDIRECTION((0.8660254037844387,0.5,0.));\n"
         "#42=IFCAXIS2PLACEMENT3D(#40,#12,#41);\n#43=IFCLOCALPLACEMENT(#28,#42);\n"
         "#44=IFCCARTESIANPOINT((0.,-1000.));\n#45=IFCCARTESIANPOINT((0.,9000.));\n#46=IFCPOLYLINE((#44,#45));\n"
         "#47=IFCGRIDAXIS('A',#46,.T.);\n"
         "#48=IFCCARTESIANPOINT((6000.,-1000.));\n#49=IFCCARTESIANPOINT((6000.,9000.));\n"
         "#50=IFCPOLYLINE((#48,#49));\n#51=IFCGRIDAXIS('B',#50,.T.);\n"
         "#52=IFCCARTESIANPOINT((-1000.,0.));\n#53=IFCCARTESIANPOINT((9000.,0.));\n#54=IFCPOLYLINE((#52,#53));\n"
         "#55=IFCGRIDAXIS('1',#54,.T.);\n"
         "#56=IFCCARTESIANPOINT((-1000.,5000.));\n#57=IFCCARTESIANPOINT((9000.,5000.));\n"
         "#58=IFCPOLYLINE((#56,#57));\n#59=IFCGRIDAXIS('2',#58,.T.);\n"
         "#60=IFCGRID('3gridAAAAAAAAAAAAAAAAA',#5,'Grid',$,$,#43,$,(#47,#51),(#55,#59),$);\n"
         "#61=IFCRELAGGREGATES('3aggrAAAAAAAAAAAAAAAAA',#5,$,$,#29,(#60));\n"
         "#70=IFCVIRTUALGRIDINTERSECTION((#47,#55),(0.,0.));\n#71=IFCGRIDPLACEMENT(#70,$);\n"
         "#72=IFCVIRTUALGRIDINTERSECTION((#51,#59),(10.,-20.,30.));\n"
         "#73=IFCVIRTUALGRIDINTERSECTION((#51,#59),(10.,980.,30.));\n#74=IFCGRIDPLACEMENT(#72,#73);\n"
         "#80=IFCCARTESIANPOINT((0.,0.));\n#81=IFCAXIS2PLACEMENT2D(#80,$);\n"
         "#82=IFCRECTANGLEPROFILEDEF(.AREA.,$,#81,400.,300.);\n"
         "#83=IFCEXTRUDEDAREASOLID(#82,#14,#12,2800.);\n"
         "#84=IFCSHAPEREPRESENTATION(#16,'Body','SweptSolid',(#83));\n#85=IFCPRODUCTDEFINITIONSHAPE($,$,(#84));\n"
         "#86=IFCEXTRUDEDAREASOLID(#82,#14,#12,2500.);\n"
         "#87=IFCSHAPEREPRESENTATION(#16,'Body','SweptSolid',(#86));\n#88=IFCPRODUCTDEFINITIONSHAPE($,$,(#87));\n"
         "#90=IFCCOLUMN('" + kOnGridColumns[0] + "',#5,'Column A1',$,$,#71,#85,$);\n"
         "#91=IFCCOLUMN('" + kOnGridColumns[1] + "',#5,'Column B2',$,$,#74,#88,$);\n"
         "#92=IFCRELCONTAINEDINSPATIALSTRUCTURE('3contBBBBBBBBBBBBBBBBB',#5,$,$,(#90,#91),#29);\n"
         "ENDSEC;\nEND-ISO-10303-21;\n";
}

// Columns standing on a grid of the file, which the host draws no grid
// for, saved into the file read again: unchanged, each keeps its grid
// placement; moved 50 by 20 mm, the column gets a new grid placement on the
// same grid's axes, and opened again it stands where it was moved to, at
// its height. The sample's column and the columns of a grid moved and
// turned in an upper storey.
TEST_F(MembersRoundTrip, ColumnsOnAGridOfTheFileKeepTheirGridPlacementIntoTheFileReadAgain) {
  std::ofstream(dir + "grid.ifc") << GridBuilding();
  const struct {
    std::string source;
    std::vector<std::string> columns;
    int grid;
  } cases[] = {{PL_SOURCE_DIR "/samples/two_storey_building.ifc", {"2V8Qp12uEavH7$_qBoarwf"}, 245},
               {dir + "grid.ifc", {kOnGridColumns[0], kOnGridColumns[1]}, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const std::map<int, std::string> source = Records(c.source);
    const std::vector<int> gridAxes = References(source.at(c.grid));
    // The column's placement number, and the axes its crossing names.
    const auto placementOf = [](const std::map<int, std::string>& records, const std::string& id,
                                std::vector<int>* axes) {
      const std::vector<int> refs = References(RecordOf(records, id));
      if (refs.size() != 3) return 0;
      const std::string& placement = records.at(refs[1]);
      axes->clear();
      if (placement.rfind("IFCGRIDPLACEMENT", 0) == 0) {
        for (const int crossing : References(placement))
          for (const int axis : References(records.at(crossing))) axes->push_back(axis);
      }
      return refs[1];
    };
    const auto expectOnTheGrid = [&](const std::map<int, std::string>& written, const std::string& id) {
      std::vector<int> axes;
      (void)placementOf(written, id, &axes);
      EXPECT_FALSE(axes.empty()) << id << " on a grid placement: " << RecordOf(written, id);
      for (const int axis : axes)
        EXPECT_NE(std::find(gridAxes.begin(), gridAxes.end(), axis), gridAxes.end()) << id << ": axis #" << axis;
      const std::vector<int> gridRefs = References(written.at(c.grid));
      ASSERT_FALSE(gridRefs.empty());
      EXPECT_EQ(written.at(gridRefs[0]).find(".DELETED."), std::string::npos) << "the grid stays";
    };
    ASSERT_EQ(Planora("-o " + dir + "a.pnf open " + c.source), 0) << Report();
    ASSERT_EQ(Planora("-p " + dir + "a.pnf " + kIntoReadFile + " save " + dir + "again.ifc"), 0) << Report();
    EXPECT_EQ(ValidationErrors(dir + "again.ifc"), 0) << Slurp(dir + "p21.txt");
    const std::map<int, std::string> again = Records(dir + "again.ifc");
    for (const std::string& id : c.columns) {
      std::vector<int> axes;
      EXPECT_EQ(placementOf(again, id, &axes), placementOf(source, id, &axes)) << id << " keeps its placement";
      expectOnTheGrid(again, id);
    }
    ASSERT_EQ(Planora("-o " + dir + "b.pnf open " + dir + "again.ifc"), 0) << Report();
    const std::string moved = c.columns.back();
    EditElement(dir + "b.pnf", dir + "moved.pnf", moved, {{184, 0.05}, {192, 0.02}});
    ASSERT_EQ(Planora("-p " + dir + "moved.pnf " + kIntoReadFile + " save " + dir + "moved.ifc"), 0) << Report();
    EXPECT_EQ(ValidationErrors(dir + "moved.ifc"), 0) << Slurp(dir + "p21.txt");
    const std::map<int, std::string> written = Records(dir + "moved.ifc");
    for (const std::string& id : c.columns) {
      std::vector<int> axes;
      EXPECT_EQ(placementOf(written, id, &axes) == placementOf(again, id, &axes), id != moved)
          << id << ": a new placement only when moved";
      expectOnTheGrid(written, id);
    }
    ASSERT_EQ(Planora("-o " + dir + "c.pnf open " + dir + "moved.ifc"), 0) << Report();
    const std::vector<Element> first = Elements(dir + "a.pnf"), edited = Elements(dir + "moved.pnf"),
                               back = Elements(dir + "c.pnf");
    for (const std::string& id : c.columns) {
      const Element* was = ByGlobalId(first, id);
      const Element* want = ByGlobalId(edited, id);
      const Element* got = ByGlobalId(back, id);
      ASSERT_TRUE(was && want && got) << id;
      EXPECT_NEAR(want->F(184), was->F(184) + (id == moved ? 0.05 : 0), 1e-9) << id;
      // Origin, angle, bottom and height.
      for (const size_t at : {size_t(184), size_t(192), size_t(200), size_t(128), size_t(120)})
        EXPECT_NEAR(got->F(at), want->F(at), 1e-5) << id << " at " << at;
    }
  }
}

// The real model's 8 beams and 13 ceilings, objects of generated parts,
// saved as a new file: IfcBeams and IfcCoverings CEILING with their
// GlobalIds, which p21tool reads without errors; opened again they are
// objects of beam and covering parts once more.
TEST_F(MembersRoundTrip, TheRealModelsBeamsAndCeilingsComeBack) {
  if (!std::filesystem::exists(kRevit)) GTEST_SKIP() << "absent: " << kRevit;
  ASSERT_EQ(Planora("-o " + dir + "a.pnf open " + kRevit), 1) << Report();
  ASSERT_EQ(Planora(std::string(kNewFile) + " -p " + dir + "a.pnf save " + dir + "new.ifc"), 0) << Report();
  EXPECT_EQ(ValidationErrors(dir + "new.ifc"), 0) << Slurp(dir + "p21.txt");
  const std::string source = Slurp(kRevit);
  const std::map<int, std::string> written = Records(dir + "new.ifc");
  const struct {
    const char* entity;
    const char* tail;
    size_t count;
  } kinds[] = {{"IFCBEAM", "", 8}, {"IFCCOVERING", ".CEILING.", 13}};
  ASSERT_EQ(Planora("-o " + dir + "b.pnf open " + dir + "new.ifc"), 0) << Report();
  const std::vector<Element> reopened = Elements(dir + "b.pnf");
  for (const auto& k : kinds) {
    const std::regex of(std::string("\n#\\d+=") + k.entity + "\\('([0-9A-Za-z_$]{22})'");
    std::set<std::string> ids;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), of); it != std::sregex_iterator(); ++it)
      ids.insert((*it)[1]);
    EXPECT_EQ(ids.size(), k.count) << k.entity;
    EXPECT_EQ(Count(written, k.entity), k.count) << k.entity;
    for (const std::string& id : ids) {
      const std::string record = RecordOf(written, id);
      EXPECT_EQ(record.rfind(std::string(k.entity) + " ", 0), 0u) << id << ": " << record;
      EXPECT_NE(record.find(k.tail), std::string::npos) << id << ": " << record;
      const Element* back = ByGlobalId(reopened, id);
      ASSERT_NE(back, nullptr) << id;
      EXPECT_EQ(back->type, kObject) << id;
    }
  }
}

}  // namespace
