// The project file: a project with every part of the element model saved,
// read back into another host and saved again byte for byte, by the harness
// and by planora itself; damaged files refused, naming the key.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/harness/harness.h"
#include "platform/harness/test_files.h"
#include "platform/pnf/json_stream.h"

namespace planora {
namespace {

using Json = nlohmann::ordered_json;

using pltest::Slurp;

std::string Dir() { return pltest::TestFolder("project_file_"); }

// Takes ints so that characters and numbers can stand in one list without narrowing errors, and
// cuts each to a byte.
std::vector<uint8_t> Bytes(std::initializer_list<int> b) {
  std::vector<uint8_t> out;
  for (int x : b) out.push_back(uint8_t(x));
  return out;
}

// Every kind of thing the project file holds, with values that are easy to
// lose: negative story numbers, array parameters, 'MM' data, deleted elements.
void BuildProject(Harness& h) {
  // The identity block the exchange drivers keep with the project.
  h.host().identityBlock = {0x57, 0x57, 2, 0, 101, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0};
  // The numbers given here and below are repeated by the tests as indexes, paths and expected
  // values. The elements end up as a wall, a door, a deleted door and a zone, at places 0 to 3 of
  // the file's list.
  ProjectBuilder& p = h.project();
  p.addStory(-1, -3.0, "Basement").addStory(1, 3.0, "First").addStory(2, 6.5, "Roof level");
  p.addPen("Grey", 0.5, 0.5, 0.5).addAttribute(2, "Walls").addAttribute(7, "Budapest");
  Attribute composite = MakeAttribute(5, 0, "Cavity");
  composite.skins = std::vector<uint8_t>(48, 0x21);
  PlErr error = PlErr_None;
  p.model().attributes.Create(5, composite, error);

  // The first library part, at index 1. Its parameters are used again below for the memo of the
  // door element, so both places in the file hold parameters with arrays.
  LibPart door = MakeLibPart(3, "Door 90", "{00000001-0000-0000-0000-000000000000}-{00000002-0000-0000-0000-000000000000}",
                             "{1C5E3F21-0D4B-4A8E-9B7C-2E6F8A1D3B01}-{00000000-0000-0000-0000-000000000000}");
  door.a = 0.9;
  door.b = 2.1;
  AddParam(door.params, MakeParam("Leaf", 2, 0.85));
  // Two rows of one column take 16 bytes, eight for each value. Labels holds its two texts end to
  // end, each with its closing zero, so its length does not follow from the dimensions alone.
  AddParam(door.params, MakeArrayParam("Panels", 2, 2, 1), std::vector<uint8_t>(16, 0x3F));
  AddParam(door.params, MakeArrayParam("Labels", 12, 1, 2), Bytes({'a', 0, 'b', 'c', 0}));
  door.sections[{PlFourCC("3DSC"), 0}] = Bytes({'B', 'L', 'O', 'C', 'K'});
  // The sub id is negative and the bytes include 0 and 255, which a reader treating them as
  // unsigned or as text would lose.
  door.sections[{PlFourCC("IFCS"), -1}] = Bytes({0, 1, 2, 255});
  door.folder = "/data/IFC_LIB_OBJ/tmp";
  p.addLibPart(door);
  LibPart ghost = MakeLibPart(4, "Ghost");
  ghost.placeholder = true;
  p.addLibPart(ghost);

  ElementBytes wall = DefaultElement(1);
  PutField<double>(wall.data(), 224, 5.5);
  StoredMemo memo;
  memo.slots[0] = std::vector<uint8_t>(48, 7);
  memo.slots[4] = Bytes({0, 0, 0, 0, 2, 0, 0, 0});
  p.addElement(wall, memo);
  // last() gives the index of the element added just before, so the element has to be looked up
  // before anything else is added.
  Element& w = p.element(1, p.last());
  w.extra.resize(PlElemSize);
  w.extra[10] = 0x99;
  w.userData = ElementUserData{100, 0x5757, 10, std::vector<uint8_t>(72, 0x4D)};
  w.registered[{0x4B762F64, 0xE7DC5237}] = {0x4D4D, 2, 8, Bytes({1, 2, 3})};
  w.bodies.push_back(MakeBox({0, 0, 0}, {5.5, 0.3, 3}, 1));
  // Two lists with a gap between their numbers. The file holds them as entries 0 and 1, each with
  // its own list number, so the place in the file is not the number of the list.
  w.relations[1] = std::vector<uint8_t>(32, 1);
  w.relations[4] = Bytes({3, 0, 0, 0});

  ElementBytes d = DefaultElement(5);
  PutField<int32_t>(d.data(), 208, 1);
  PutField<int16_t>(d.data(), 28, -1);
  StoredMemo doorMemo;
  doorMemo.hasParams = true;
  doorMemo.params = door.params;
  p.addElement(d, doorMemo);
  // A second door, added so that it can be deleted. It keeps its place in the file with a record
  // and a deleted mark, and the door before it stays at index 1.
  p.addElement(d);
  p.model().Delete(5, p.last());

  ElementBytes zone = DefaultElement(17);
  std::strcpy(reinterpret_cast<char*>(zone.data() + 88), "Kitchen");
  p.addElement(zone);
  p.element(17, p.last()).relations[3] = std::vector<uint8_t>(24, 2);

  // Defaults are changed for two types: a record field for type 1 and a memo for type 8. The file
  // lists defaults from type 1 on, so the memo is found at defaults[7].
  PutField<double>(p.model().elements.Default(1).bytes.data(), 112, 0.25);
  p.model().elements.Default(8).memo.slots[24] = std::vector<uint8_t>(16, 5);
  p.select({{1, 1}, {5, 1}}, true);
  // Four points, the last repeating the first to close the outline, and one end at 4. An end has
  // to stay within the points, which the damage test breaks with a 9.
  p.addPolygon(12, {{{0, 0}, {2, 0}, {2, 1}, {0, 0}}, {4}, {{2, 3, -0.5}}});
  p.model().stories.MakeCurrent(1);
}

TEST(ProjectFile, EverythingSavedReadsBackAndSavesByteForByte) {
  const std::string dir = Dir();
  Harness first;
  BuildProject(first);
  first.saveProject(dir + "a.pnf");
  // The second host gets nothing from BuildProject, so whatever it holds afterwards was read from
  // the file.
  Harness second;
  second.loadProject(dir + "a.pnf");
  Project& a = first.project().model();
  Project& b = second.project().model();
  // Goes through every type, also those the project has no elements of, so that an element read
  // under the wrong type shows as well.
  for (int32_t type = 1; type <= PlElemTypeMax; ++type) {
    EXPECT_EQ(a.elements.OfType(type), b.elements.OfType(type)) << "elements of type " << type;
    EXPECT_EQ(a.elements.Default(type), b.elements.Default(type)) << "defaults of type " << type;
  }
  // The counters are compared beside the elements, since a counter that fell back would hand out
  // an id already in use after loading.
  EXPECT_EQ(b.elements.NextUniqueId(), a.elements.NextUniqueId());
  ASSERT_EQ(b.library.Count(), 2);
  EXPECT_EQ(b.library.Find(1)->params, a.library.Find(1)->params);
  EXPECT_EQ(b.library.Find(1)->sections, a.library.Find(1)->sections);
  EXPECT_EQ(b.library.Find(1)->parentGuid, a.library.Find(1)->parentGuid);
  EXPECT_TRUE(b.library.Find(2)->placeholder);
  EXPECT_EQ(b.attributes.Find(5, 1)->skins, std::vector<uint8_t>(48, 0x21));
  EXPECT_EQ(b.attributes.Find(7, 1)->Name(), "Budapest");
  EXPECT_EQ(b.stories.First(), -1);
  EXPECT_EQ(b.stories.Current(), 1);
  EXPECT_EQ(b.stories.NextUid(), a.stories.NextUid());
  EXPECT_EQ(b.selection.Entries(), a.selection.Entries());
  EXPECT_TRUE(b.selection.AllStories());
  EXPECT_EQ(*b.polygons.Find(12), *a.polygons.Find(12));
  EXPECT_EQ(second.host().identityBlock, first.host().identityBlock);
  // Set after the elements were compared, and on the first host only. Saving it again must give
  // the same bytes, which shows that the flag is not written.
  a.elements.Find(1, 1)->observed = true;
  first.saveProject(dir + "observed.pnf");
  EXPECT_EQ(Slurp(dir + "a.pnf"), Slurp(dir + "observed.pnf"))
      << "observation belongs to the session of the add-ons";
  // Saving what was read and comparing bytes also catches members that the checks above do not
  // name.
  second.saveProject(dir + "b.pnf");
  EXPECT_EQ(Slurp(dir + "a.pnf"), Slurp(dir + "b.pnf"));
  EXPECT_EQ(Slurp(dir + "a.pnf").find("\"data\": \"\""), std::string::npos)
      << "no handle id reached the file";
}

// The file is written as it is made; its bytes are the JSON library's own
// layout of the document they hold, across the writer's buffer and base64
// pieces: many elements, a large add-on block, texts the library escapes.
TEST(ProjectFile, TheWrittenFileIsTheLayoutOfTheWholeDocument) {
  const std::string dir = Dir();
  Harness first;
  BuildProject(first);
  // The UTF-8 letter is written as it is, while the quotes, the line break, the tab and the
  // backslash need escapes. One text thus takes both ways through the writer.
  first.project().addStory(3, 9.75, "Dachgescho\xc3\x9f \"A\"\n\tB\\");
  // 0.1 has no exact binary form, so the digits written must be the ones the library chooses.
  first.host().place.north = 0.1;
  ElementBytes wall = DefaultElement(1);
  for (int k = 0; k < 3000; ++k) {
    // Each wall gets its own value, so an element lost, doubled or swapped at the edge of a buffer
    // changes the text.
    PutField<double>(wall.data(), 224, 0.001 * k);
    first.project().addElement(wall);
  }
  // 2500001 leaves a remainder of 2 when divided by 3, so the base64 text ends in padding. Its
  // pieces have to be cut at multiples of three bytes, or padding would turn up in the middle.
  std::vector<uint8_t> block(2500001);
  // The bytes vary along the block, so a piece written twice or out of place does not go
  // unnoticed.
  for (size_t k = 0; k < block.size(); ++k) block[k] = uint8_t(k * 7919 >> 3);
  first.addonData().Store({0x4B762F64, 0x751E6F7E}, ModuleData{11, 0x4D4D, block});
  first.saveProject(dir + "big.pnf");
  const std::string text = Slurp(dir + "big.pnf");
  // Stops the test if the project ever shrinks below 4 MiB, because the comparison would then no
  // longer cross the writer's buffer.
  ASSERT_GT(text.size(), size_t(4) << 20) << "more than the writer buffers at once";
  // The ordered JSON type keeps members as they were read, so parsing and dumping changes the
  // layout alone. With the sorting type, this would fail on the order of the keys.
  EXPECT_EQ(text, Json::parse(text).dump(2) + "\n");

  Harness second;
  second.loadProject(dir + "big.pnf");
  EXPECT_EQ(second.addonData().Find({0x4B762F64, 0x751E6F7E})->bytes, block);
  second.saveProject(dir + "again.pnf");
  EXPECT_EQ(Slurp(dir + "again.pnf"), text);
}

// The file's stream lays out a key as the library's dump does, whether the
// key is written as it is or needs the library's escapes.
TEST(ProjectFile, TheStreamLaysOutEveryKeyAsTheLibraryDoes) {
  const std::string path = Dir() + "keys.json";
  // Quotes, backslashes and control characters below 0x20 need escapes. The byte 0x7f and the
  // UTF-8 letter do not, so a writer that escapes too much fails just as one that escapes too
  // little.
  const std::vector<std::string> keys = {"plain",       "4B762F64:751E6F7E", "a \"quoted\" key", "back\\slash",
                                         "line\nbreak", "tab\t",             "\x7f",              "Dachgescho\xc3\x9f",
                                         ""};
  Json want = Json::object();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  // The stream writes to a descriptor that the test opened and closes itself.
  JsonStream out(fd);
  out.BeginObject();
  for (size_t k = 0; k < keys.size(); ++k) {
    out.Member(keys[k], int(k));
    want[keys[k]] = int(k);
  }
  out.End();
  // The file is compared after Finish, which has to report that everything was written, since
  // bytes may wait in the stream's buffer until then.
  EXPECT_TRUE(out.Finish());
  ::close(fd);
  EXPECT_EQ(Slurp(path), want.dump(2) + "\n");
}

// The reader takes an object's members in any order, but the writer puts
// them in the order the host has always written them: a file in another
// order reads the same and differs byte for byte from those of earlier
// hosts.
TEST(ProjectFile, MembersStandInTheOrderOfEarlierFiles) {
  const std::string dir = Dir();
  Harness h;
  BuildProject(h);
  h.saveProject(dir + "order.pnf");
  const Json doc = Json::parse(Slurp(dir + "order.pnf"));
  const Json *wall = nullptr, *deleted = nullptr, *door = nullptr;
  // Finds each element by a member that no other element of this project has: bodies on the wall,
  // the mark on the deleted door, and parameters in the memo of the remaining door.
  for (const Json& e : doc["elements"]) {
    if (e.contains("bodies")) wall = &e;
    if (e.contains("deleted")) deleted = &e;
    if (e.contains("memo") && e["memo"].contains("params")) door = &e;
  }
  ASSERT_TRUE(wall && deleted && door);
  const Json& part = doc["library"][0];
  // The cases hold references into doc, so doc must outlive them and stay unchanged. The door's
  // memo has no slots filled, yet "slots" is expected before "params".
  const struct {
    const char* what;
    const Json& object;
    std::vector<std::string> order;
  } cases[] = {
      {"an element", *wall,
       {"type", "index", "record", "memo", "extra", "userData", "registered", "bodies", "relations"}},
      {"a deleted element", *deleted, {"type", "index", "record", "deleted"}},
      {"a memo", (*wall)["memo"], {"slots"}},
      {"a memo's slot", (*wall)["memo"]["slots"][0], {"slot", "data"}},
      {"a memo with parameters", (*door)["memo"], {"slots", "params"}},
      {"parameters", (*door)["memo"]["params"], {"entries", "arrays"}},
      {"user data", (*wall)["userData"], {"version", "sign", "flags", "data"}},
      {"registered data", (*wall)["registered"][0], {"developer", "addOn", "sign", "version", "flags", "data"}},
      {"a relation list", (*wall)["relations"][0], {"list", "data"}},
      {"a default with a memo", doc["defaults"][7], {"type", "record", "memo"}},
      {"a library part", part,
       {"index", "type", "fileName", "placeholder", "ownGuid", "parentGuid", "a", "b", "params", "sections",
        "folder"}},
      {"a library part's section", part["sections"][0], {"code", "subId", "data"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> keys;
    // Iterating the ordered type gives the keys as they stand in the file. A type that sorts its
    // keys would make this check meaningless.
    for (const auto& [key, value] : c.object.items()) keys.push_back(key);
    EXPECT_EQ(keys, c.order) << c.what;
  }
}

TEST(ProjectFile, ATextTheFileCannotHoldLeavesTheOldFileAsItWas) {
  const std::string dir = pltest::TestFolder("project_file_", true);
  Harness h;
  BuildProject(h);
  h.saveProject(dir + "kept.pnf");
  const std::string before = Slurp(dir + "kept.pnf");
  // The byte 0xff cannot occur in UTF-8, so the JSON library throws when it comes to this name. By
  // then the writer may have put out part of the file, which is why the old one must not be
  // touched until the new one is whole.
  h.project().addStory(3, 9.0, "not UTF-8 \xff");
  EXPECT_ANY_THROW(h.saveProject(dir + "kept.pnf"));
  // Besides the old bytes, the folder is searched for names with ".tmp-", since a failed save must
  // also clear away what it had begun.
  EXPECT_EQ(Slurp(dir + "kept.pnf"), before);
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST(ProjectFile, PlanoraLoadsAndSavesTheSameBytes) {
  const std::string dir = Dir();
  {
    Harness h;
    BuildProject(h);
    h.saveProject(dir + "built.pnf");
  }
  // Only the add-on that keeps no data of its own in the project: Torvex
  // keeps its IFC tree in step with the project and stores it there.
  const std::string cmd = std::string(PL_BIN_DIR) + "/planora -q --addon " + PL_BIN_DIR + "/kelvane.adn -p " +
                          dir + "built.pnf -o " + dir + "again.pnf list >/dev/null 2>" + dir + "err.txt";
  const int raw = std::system(cmd.c_str());
  // system answers a wait status and not an exit code, so it is first checked that the process
  // ended by itself.
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << Slurp(dir + "err.txt");
  EXPECT_EQ(Slurp(dir + "built.pnf"), Slurp(dir + "again.pnf"))
      << "a project saved by planora and loaded again holds the same bytes";
}

TEST(ProjectFile, DamagedFilesAreRefusedNamingTheKey) {
  const std::string dir = Dir();
  {
    Harness h;
    BuildProject(h);
    h.saveProject(dir + "good.pnf");
  }
  // The damage is done to the parsed document, so each file is still valid JSON and is refused for
  // what it says. In the table "AAAA" stands for three bytes and "AAA=" for two, too few for the
  // records and entries they replace.
  const Json good = Json::parse(Slurp(dir + "good.pnf"));
  const struct {
    const char* what;
    std::function<void(Json&)> damage;
    const char* key;
  } cases[] = {
      {"a short element record", [](Json& j) { j["elements"][0]["record"] = "AAAA"; }, "elements[0].record"},
      {"no base64", [](Json& j) { j["elements"][0]["extra"] = "!!"; }, "elements[0].extra"},
      {"a unique id the counter passed", [](Json& j) { j["counters"]["uniqueId"] = 2; }, "elements[1].record"},
      {"elements out of type order", [](Json& j) { std::swap(j["elements"][0], j["elements"][3]); }, "elements"},
      {"an index not its place", [](Json& j) { j["elements"][1]["index"] = 5; }, "elements[1].index"},
      {"a memo slot that is none", [](Json& j) { j["elements"][0]["memo"]["slots"][0]["slot"] = 12; }, "slot"},
      {"parameters cut short",
       [](Json& j) { j["library"][0]["params"]["entries"] = "AAAA"; }, "library[0].params.entries"},
      {"one array value too few",
       [](Json& j) { j["library"][0]["params"]["arrays"].erase(0); }, "library[0].params.arrays"},
      {"an edge to no vertex",
       [](Json& j) { j["elements"][0]["bodies"][0]["edges"][0][0] = 99; }, "bodies[0].edges[0][0]"},
      {"a relation list of part entries",
       [](Json& j) { j["elements"][0]["relations"][1]["data"] = "AAA="; }, "relations[1].data"},
      {"six attribute types", [](Json& j) { j["attributes"].erase(6); }, "attributes"},
      {"a selection entry of no kind",
       [](Json& j) { j["selection"]["entries"][0]["kind"] = 30; }, "selection.entries[0]"},
      {"a polygon end past its points", [](Json& j) { j["polygons"][0]["ends"][0] = 9; }, "polygons[0].ends[0]"},
      {"an identity block that is no base64", [](Json& j) { j["identityData"] = "!!"; }, "identityData"},
      {"an identity block that is a number", [](Json& j) { j["identityData"] = 5; }, "identityData"},
      {"defaults of another type",
       [](Json& j) { j["defaults"][1]["record"] = j["defaults"][0]["record"]; }, "defaults[1].record"},
  };
  for (const auto& c : cases) {
    // Each case damages a fresh copy, so that faults do not add up and the key named belongs to
    // this case alone.
    Json bad = good;
    c.damage(bad);
    const std::string path = dir + "bad.pnf";
    // The unnamed stream is closed at the end of the statement, so the file is whole before it is
    // loaded.
    std::ofstream(path, std::ios::binary) << bad.dump(2);
    Harness h;
    try {
      h.loadProject(path);
      ADD_FAILURE() << c.what << ": read";
    } catch (const std::runtime_error& e) {
      // The key has to appear in the message, which must also fit on one line. An exception not
      // derived from runtime_error is not caught here and fails the test.
      const std::string message = e.what();
      EXPECT_NE(message.find(c.key), std::string::npos) << c.what << ": " << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << "one line";
    }
    // A wall would be counted if the reader had filled the project step by step. It must take over
    // nothing until the whole file has proved good.
    EXPECT_EQ(h.project().model().elements.Count(1), 0) << c.what << ": nothing of it kept";
  }
}

// The elements are taken while the file is parsed, each item as soon as it
// is whole. A file laid out other than the host writes it, or at fault in
// more places than one, reads as the whole document does: the counters after
// the list, a key twice (the last value holds), and the error of the key
// read first or of a text that is no JSON document before an element's.
TEST(ProjectFile, ElementsTakenWhileParsingReadAsTheWholeDocument) {
  const std::string dir = Dir();
  {
    Harness h;
    BuildProject(h);
    h.saveProject(dir + "good.pnf");
  }
  const std::string text = Slurp(dir + "good.pnf");
  const Json good = Json::parse(text);
  // The document with its keys in the order given, the others after them.
  const auto ordered = [&](std::initializer_list<const char*> first) {
    // The ordered type appends new keys, so those listed come first and the rest follow as in the
    // good file.
    Json j = Json::object();
    for (const char* key : first) j[key] = good[key];
    for (const auto& [key, value] : good.items())
      if (!j.contains(key)) j[key] = value;
    return j.dump(2);
  };
  const auto damaged = [&](const std::function<void(Json&)>& damage) {
    Json j = good;
    damage(j);
    return j.dump(2);
  };
  // An element with a type and no index. Put before the good list it must do no harm, and put
  // after it, it must be the fault reported.
  const std::string badItem = R"("elements": [{"type": 1}])";
  const std::string badRecord = damaged([](Json& j) { j["elements"][0]["record"] = "AAAA"; });
  const struct {
    const char* what;
    std::string file;
    const char* error; // null: reads as the good file
  } cases[] = {
      {"the counters after the elements", ordered({"format", "version", "elements", "counters"}), nullptr},
      {"the elements before everything", ordered({"elements"}), nullptr},
      {"the elements twice, the first at fault", "{" + badItem + ",\n" + text.substr(1), nullptr},
      {"the elements twice, the second at fault",
       text.substr(0, text.rfind('}')) + ", " + badItem + "}\n", "(elements[0].index: missing)"},
      {"the counters twice, the second passed by the unique ids",
       text.substr(0, text.rfind('}')) + R"(, "counters": {"uniqueId": 2, "storyUid": 9}})" + "\n",
       "(elements[1].record: unique id not below the next one)"},
      {"an element and the attributes at fault", damaged([](Json& j) {
         // The element's fault is met while parsing, but the attributes are read before the
         // elements, so theirs is the error to report. The same holds for the missing version in
         // the next case.
         j["elements"][0]["record"] = "AAAA";
         j["attributes"].erase(6);
       }),
       "key \"attributes\""},
      {"an element at fault and no version", damaged([](Json& j) {
         j["elements"][0]["record"] = "AAAA";
         j.erase("version");
       }),
       "key \"version\""},
      {"an element at fault and the text cut short",
       badRecord.substr(0, badRecord.size() - 3),
       "not a JSON document"},
      {"the second element at fault", damaged([](Json& j) { j["elements"][1]["index"] = 7; }),
       "(elements[1].index: not its place)"},
      {"the counters at fault before the elements",
       damaged([](Json& j) { j["counters"]["uniqueId"] = 0; }), "key \"counters\""},
  };
  // The good file loaded the normal way is the measure for each layout that should read the same.
  Harness reference;
  reference.loadProject(dir + "good.pnf");
  const Elements& want = reference.project().model().elements;
  for (const auto& c : cases) {
    const std::string path = dir + "laid_out.pnf";
    std::ofstream(path, std::ios::binary) << c.file;
    Harness h;
    std::string error;
    bool read = true;
    try {
      h.loadProject(path);
    } catch (const std::runtime_error& e) {
      read = false;
      error = e.what();
    }
    const Elements& got = h.project().model().elements;
    if (!c.error) {
      EXPECT_TRUE(read) << c.what << ": " << error;
      for (int32_t type = 1; type <= PlElemTypeMax; ++type)
        EXPECT_EQ(got.OfType(type), want.OfType(type)) << c.what << ": elements of type " << type;
      // With the counters after the elements, ids cannot be checked or the next one set until the
      // list has gone by, so the counter is compared too.
      EXPECT_EQ(got.NextUniqueId(), want.NextUniqueId()) << c.what;
    } else {
      EXPECT_FALSE(read) << c.what;
      EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
      // Elements are built during parsing, so a refusal late in the file must drop those already
      // taken instead of leaving them in the project.
      EXPECT_EQ(got.Count(1), 0) << c.what << ": nothing of it kept";
    }
  }
}

TEST(ProjectFile, FilesOfTheFirstPlanoraStillRead) {
  const std::string dir = Dir();
  // Version 1 with empty counters, and an identity block given as an empty list where today's
  // files hold base64 text. Both forms have to stay readable.
  std::ofstream(dir + "old.pnf") << R"({"format": "planora-project", "version": 1, "counters": {},
    "place": {"city": 0, "north": 0.0},
    "stories": {"current": 0, "list": [{"number": 0, "uid": 1, "level": 0.0, "height": 3.0, "name": "G"}]},
    "attributes": [], "library": [], "elements": [], "defaults": [], "selection": [],
    "polygons": [], "addonData": [], "identityData": []})";
  Harness h;
  h.loadProject(dir + "old.pnf");
  // The file's list of attributes is empty, and it is read as leaving a new project's attributes
  // in place, not as removing them.
  EXPECT_EQ(h.project().model().attributes.Count(1), 8) << "a new project's attributes";
  EXPECT_EQ(h.project().model().stories.Find(0)->name, "G");
}

// planora -o as a user runs it: status, the error line, and what is left
// at the path.
struct Saved {
  // The exit code, or -1 if the process did not end by itself, which no expected status matches.
  int status;
  std::string err;
};
Saved SaveWithPlanora(const std::string& path) {
  // The path stands in single quotes for the shell, so it must not contain one. No project is
  // loaded, so what is saved is a new one.
  const std::string cmd = std::string(PL_BIN_DIR) + "/planora -q -o '" + path + "' list >/dev/null 2>" +
                          Dir() + "err.txt";
  const int raw = std::system(cmd.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(Dir() + "err.txt")};
}

TEST(ProjectFile, ASaveReplacesOnlyARegularFileAndKeepsItsMode) {
  const std::string dir = pltest::TestFolder("project_file_", true);
  std::ofstream(dir + "private.pnf") << "old";
  // The mode is set on the old file. A save that puts a new file in its place must carry the mode
  // over, or the project would get the default one.
  ASSERT_EQ(::chmod((dir + "private.pnf").c_str(), 0600), 0);
  Saved s = SaveWithPlanora(dir + "private.pnf");
  EXPECT_EQ(s.status, 0) << s.err;
  struct stat st {};
  ASSERT_EQ(::stat((dir + "private.pnf").c_str(), &st), 0);
  // The mask leaves out the file type and keeps the permission bits, together with the set-id and
  // sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0600u) << "a private project stays private";
  EXPECT_NE(Slurp(dir + "private.pnf").find("planora-project"), std::string::npos);

  // The link's target is relative to its own folder. The save has to follow the link and replace
  // private.pnf, since renaming a new file onto the link's path would replace the link.
  std::filesystem::create_symlink("private.pnf", dir + "link.pnf");
  s = SaveWithPlanora(dir + "link.pnf");
  EXPECT_EQ(s.status, 0) << s.err;
  EXPECT_TRUE(std::filesystem::is_symlink(dir + "link.pnf")) << "the link stays a link";
  ASSERT_EQ(::stat((dir + "private.pnf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  // Opening a pipe for writing normally waits for a reader. The kind of file therefore has to be
  // checked before opening, or the save would hang here.
  ASSERT_EQ(::mkfifo((dir + "pipe.pnf").c_str(), 0600), 0);
  std::filesystem::create_directory(dir + "folder.pnf");
  std::vector<std::string> refused = {dir + "pipe.pnf", dir + "folder.pnf"};
  // A device of its own (the one /dev/null is), where the test may make one.
  if (::mknod((dir + "null.pnf").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) refused.push_back(dir + "null.pnf");
  for (const std::string& path : refused) {
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    s = SaveWithPlanora(path);
    EXPECT_EQ(s.status, 2) << path;
    EXPECT_EQ(s.err, "planora: error: cannot write project file " + path + ": not a regular file\n");
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // The whole mode is compared, with the file type in it, so a pipe or device replaced by a
    // regular file is noticed. The device number shows that it is still the same device.
    EXPECT_EQ(after.st_mode, before.st_mode) << path << " is as it was";
    EXPECT_EQ(after.st_rdev, before.st_rdev) << path;
  }
  // Counts over the whole folder, after saves that succeeded and saves that were refused, so a
  // file left by either kind is found.
  size_t left = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    left += entry.path().filename().string().find(".tmp-") != std::string::npos;
  EXPECT_EQ(left, 0u) << "no temporary file is left";
}

} // namespace
} // namespace planora
