// Beams and columns through planora and back: a small building opened,
// saved as a new file and opened again gives its beams and columns with
// their GlobalIds, places and sections, and the walls they stand on with
// their Names and ObjectTypes. Saved into the file read again an
// unchanged beam keeps its shape and placement, a moved one its shape;
// three saves leave each beam and column what one leaves; a beam linked to
// an instance of another entity replaces it, the GlobalId held live once.
// The real model's beams and ceilings come back from a file it was saved
// as.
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
