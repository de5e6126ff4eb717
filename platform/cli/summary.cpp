/*
 * Gathers what a host's project holds into one JSON document and prints it either as that JSON or
 * as text. SummaryJson does all the reading, and PrintText works from the finished document alone,
 * so both forms show the same data. A key added or renamed in SummaryJson therefore needs its
 * counterpart in PrintText if the text is to show it.
 */
#include "platform/cli/summary.h"

#include <cstring>
#include <map>
#include <string>

#include "platform/cli/commands.h"
#include "platform/pnf/json_values.h"

namespace planora {

namespace {

constexpr int32_t kCityAttribute = 7;

// Copies the bytes because a record may start at an unaligned offset. The caller must make sure
// that four bytes are left from there.
int32_t I32At(const std::vector<uint8_t>& b, size_t at) {
  int32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// The NUL-terminated text of a field of the block (cut at the field's end).
std::string FieldText(const std::vector<uint8_t>& b, size_t at, size_t room) {
  const char* p = reinterpret_cast<const char*>(b.data() + at);
  return std::string(p, strnlen(p, room));
}

// What the exchange drivers keep in the identity block, read as far as its
// records hold together. The block is the add-ons' own: the host only
// shows it.
Json IdentityJson(const std::vector<uint8_t>& b) {
  if (b.empty()) return nullptr;
  Json out = {{"size", b.size()}};
  Json storeys = Json::array();
  // Records start after the first four bytes, each with a tag and a length that includes this
  // 8-byte header. A length under 8 would stall the loop or move it backwards, and one beyond the
  // block would read past its end, so either stops the reading and keeps what was found. A record
  // of length 32 at offset 4 leads to the next at 36.
  for (size_t at = 4; at + 8 <= b.size();) {
    const int32_t tag = I32At(b, at), length = I32At(b, at + 4);
    if (length < 8 || size_t(length) > b.size() - at) break;
    const size_t data = at + 8;
    // The exact length is tested with the tag, so that the fixed fields read below are sure to lie
    // inside the record. Records with another tag or length are skipped by their length.
    if (tag == 102 && length == 356) {
      out["file"] = FieldText(b, data, 40);
      out["path"] = FieldText(b, data + 40, 300);
    } else if ((tag == 103 || tag == 104 || tag == 105) && length == 32) {
      const char* key = tag == 103 ? "project" : tag == 104 ? "site" : "building";
      // The first record of each of these tags wins; for tag 102 above, a later record replaces an
      // earlier one.
      if (!out.contains(key)) out[key] = FieldText(b, data, 24);
    } else if (tag == 106 && length == 40) {
      double elevation = 0;
      std::memcpy(&elevation, b.data() + data + 24, 8);
      storeys.push_back({{"globalId", FieldText(b, data, 24)}, {"elevation", elevation}});
    }
    at += size_t(length);
  }
  // Set even when no storey was found, since PrintText loops over it without asking.
  out["storeys"] = storeys;
  return out;
}

constexpr int32_t kObjectType = 6, kLampType = 7;

// The first line of the part's 'IFCS' section: the IFC kind an add-on
// generated the part for; empty for a part without one.
std::string IfcKindOf(const LibPart& part) {
  for (const auto& [key, bytes] : part.sections) {
    if (key.first != PlFourCC("IFCS")) continue;
    const std::string text(bytes.begin(), bytes.end());
    // Without a line break find_first_of gives npos, and substr then returns the whole text.
    return text.substr(0, text.find_first_of("\r\n"));
  }
  return {};
}

// The live objects and lamps counted by the IFC kind of their part ("none"
// for a part without one).
Json ObjectKindsJson(Project& project) {
  std::map<int32_t, std::string> kindOfPart;
  for (const LibPart& p : project.library.All()) kindOfPart[p.index] = IfcKindOf(p);
  // Has to start as an object: value() throws on a null Json, and a project without objects should
  // show {} rather than null.
  Json kinds = Json::object();
  for (const int32_t type : {kObjectType, kLampType})
    for (const Element& e : project.elements.OfType(type)) {
      if (e.deleted) continue;
      int32_t index = 0;
      std::memcpy(&index, e.bytes.data() + PlElem_LibPart, sizeof index);
      const auto at = kindOfPart.find(index);
      // An index that matches no library part counts as "none", just like a part without a kind.
      // Two objects of kind "IfcFurniture" and one lamp without a part give {"IfcFurniture": 2,
      // "none": 1}.
      const std::string kind = at == kindOfPart.end() || at->second.empty() ? "none" : at->second;
      kinds[kind] = kinds.value(kind, 0) + 1;
    }
  return kinds;
}

Json SummaryJson(Host& host) {
  Json stories = Json::array();
  for (const Story& s : host.GetStories().All())
    stories.push_back({{"number", s.number}, {"level", s.level}, {"name", s.name}, {"uid", s.uid}});
  Json doc;
  doc["stories"] = stories;
  Project& project = host.GetProject();
  const Attribute* city = project.attributes.Find(kCityAttribute, host.place.city);
  doc["city"] = city ? Json(city->Name()) : Json(nullptr);
  doc["north"] = host.place.north;
  doc["identityData"] = IdentityJson(host.identityBlock);
  Json elements = Json::object();
  for (int32_t type = 1; type <= PlElemTypeMax; ++type) {
    int32_t live = 0;
    for (const Element& e : project.elements.OfType(type)) live += e.deleted ? 0 : 1;
    // Types with only deleted elements, or with no elements, get no key.
    if (live == 0) continue;
    const char* name = ElemTypeName(type);
    elements[name ? std::string(name) : "type " + std::to_string(type)] = live;
  }
  doc["elements"] = elements;
  doc["objectKinds"] = ObjectKindsJson(project);
  Json parts = Json::array();
  for (const LibPart& p : project.library.All())
    parts.push_back({{"index", p.index}, {"type", p.type}, {"name", p.fileName}});
  doc["libraryParts"] = parts;
  return doc;
}

// Writes six significant digits without trailing zeros: 3.0 becomes "3" and 12.3456789 becomes
// "12.3457". Only the text form is shortened this way.
std::string Number(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// Expects a document built by SummaryJson, because get throws when a value has another type than
// the one asked for.
void PrintText(const Json& doc, std::FILE* out) {
  std::fprintf(out, "stories:\n");
  for (const Json& s : doc["stories"])
    std::fprintf(out, "  %d %s \"%s\" uid %d\n", s["number"].get<int>(), Number(s["level"].get<double>()).c_str(),
                 s["name"].get<std::string>().c_str(), s["uid"].get<int>());
  std::fprintf(out, "city: %s\n", doc["city"].is_null() ? "none" : doc["city"].get<std::string>().c_str());
  std::fprintf(out, "north: %s\n", Number(doc["north"].get<double>()).c_str());
  const Json& id = doc["identityData"];
  if (id.is_null()) {
    std::fprintf(out, "identity data: none\n");
  } else {
    std::fprintf(out, "identity data: %zu bytes\n", id["size"].get<size_t>());
    // "file" and "path" are set together, so one test covers both. It is needed because reading an
    // absent key of a const Json is not allowed.
    if (id.contains("file"))
      std::fprintf(out, "  file \"%s\" %s\n", id["file"].get<std::string>().c_str(),
                   id["path"].get<std::string>().c_str());
    for (const char* key : {"project", "site", "building"})
      if (id.contains(key)) std::fprintf(out, "  %s %s\n", key, id[key].get<std::string>().c_str());
    for (const Json& s : id["storeys"])
      std::fprintf(out, "  storey %s %s\n", s["globalId"].get<std::string>().c_str(),
                   Number(s["elevation"].get<double>()).c_str());
  }
  std::fprintf(out, "elements:\n");
  for (const auto& [name, count] : doc["elements"].items())
    std::fprintf(out, "  %s %d\n", name.c_str(), count.get<int>());
  if (!doc["objectKinds"].empty()) {
    std::fprintf(out, "objects by kind:\n");
    for (const auto& [kind, count] : doc["objectKinds"].items())
      std::fprintf(out, "  %s %d\n", kind.c_str(), count.get<int>());
  }
  std::fprintf(out, "library parts: %zu\n", doc["libraryParts"].size());
  for (const Json& p : doc["libraryParts"])
    std::fprintf(out, "  %d type %d \"%s\"\n", p["index"].get<int>(), p["type"].get<int>(),
                 p["name"].get<std::string>().c_str());
}

} // namespace

int PrintSummary(Host& host, bool json, std::FILE* out) {
  const Json doc = SummaryJson(host);
  if (json)
    std::fprintf(out, "%s\n", doc.dump(2).c_str());
  else
    PrintText(doc, out);
  std::fflush(out);
  return kExitDone;
}

} // namespace planora
