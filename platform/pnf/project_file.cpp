#include "platform/pnf/project_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/pnf/base64.h"

namespace planora {

namespace {

using Json = nlohmann::ordered_json;
constexpr int kVersion = 1;

template <typename T> T Ranged(const Json& j) {
  const auto v = j.get<int64_t>();
  if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
    throw std::out_of_range("value out of range");
  return T(v);
}

bool SyncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// The add-ons' module data by id pair: version, sign and the bytes.
bool ReadAddonData(const Json& j, Host& host) {
  if (j.is_array() && j.empty()) return true; // a file written before any add-on stored data
  if (!j.is_object()) return false;
  AddonData blocks;
  for (const auto& [key, value] : j.items()) {
    IdPair owner;
    ModuleData data;
    if (!ParseIdPair(key, owner) || !value.at("data").is_string() ||
        !Base64Decode(value.at("data").get<std::string>(), data.bytes) ||
        data.bytes.size() > size_t(PlMaxHandleSize))
      return false;
    data.version = Ranged<int32_t>(value.at("version"));
    data.sign = Ranged<uint16_t>(value.at("sign"));
    blocks.Store(owner, std::move(data));
  }
  host.GetAddonData() = std::move(blocks);
  return true;
}

Json AddonDataJson(Host& host) {
  Json out = Json::object();
  for (const auto& [owner, data] : host.GetAddonData().All())
    out[IdPairText(owner)] = {
        {"version", data.version}, {"sign", data.sign}, {"data", Base64Encode(data.bytes)}};
  return out;
}

} // namespace

bool ReadProjectFile(const std::string& path, Host& host, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read project file " + path;
    return false;
  }
  Json doc;
  try {
    doc = Json::parse(in);
  } catch (const std::exception&) {
    error = path + ": not a JSON document";
    return false;
  }
  try {
    if (!doc.is_object() || doc.value("format", "") != "planora-project") {
      error = path + ": key \"format\" is not \"planora-project\"";
      return false;
    }
    if (!doc.contains("version") || !doc["version"].is_number_integer() ||
        doc["version"].get<int>() < 1 || doc["version"].get<int>() > kVersion) {
      error = path + ": key \"version\" is not a version this host reads";
      return false;
    }
  } catch (const std::exception&) {
    error = path + ": key \"version\" is malformed";
    return false;
  }
  const char* key = "place";
  try {
    if (doc.contains("place")) {
      const Json& p = doc["place"];
      host.place.city = Ranged<int16_t>(p.at("city"));
      host.place.north = p.at("north").get<double>();
    }
    key = "stories";
    if (doc.contains("stories")) {
      const Json& s = doc["stories"];
      std::vector<Story> stories;
      for (const Json& e : s.at("list"))
        stories.push_back({Ranged<int16_t>(e.at("number")), Ranged<int16_t>(e.at("uid")),
                           e.at("level").get<double>(), e.at("height").get<double>(),
                           e.at("name").get<std::string>()});
      if (!host.GetStories().Replace(std::move(stories), Ranged<int16_t>(s.at("current")))) {
        error = path + ": key \"stories\" does not number its stories consecutively";
        return false;
      }
    }
    key = "addonData";
    if (doc.contains("addonData") && !ReadAddonData(doc["addonData"], host)) {
      error = path + ": key \"addonData\" is malformed";
      return false;
    }
  } catch (const std::exception&) {
    error = path + ": key \"" + key + "\" is malformed";
    return false;
  }
  return true;
}

bool WriteProjectFile(const std::string& path, Host& host, std::string& error) {
  Json doc;
  doc["format"] = "planora-project";
  doc["version"] = kVersion;
  doc["counters"] = Json::object();
  doc["place"] = {{"city", host.place.city}, {"north", host.place.north}};
  Json stories = Json::array();
  for (const Story& s : host.GetStories().All())
    stories.push_back({{"number", s.number}, {"uid", s.uid}, {"level", s.level},
                       {"height", s.height}, {"name", s.name}});
  doc["stories"] = {{"current", host.GetStories().Current()}, {"list", stories}};
  for (const char* key : {"attributes", "library", "elements", "defaults", "selection",
                          "polygons", "addonData", "identityData"})
    doc[key] = Json::array();
  doc["addonData"] = AddonDataJson(host);
  const std::string text = doc.dump(2) + "\n";
  const std::string tmp = path + ".tmp-" + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      std::remove(tmp.c_str());
      error = "cannot write project file " + path;
      return false;
    }
  }
  if (!SyncPath(tmp, O_RDONLY) || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    error = "cannot write project file " + path;
    return false;
  }
  const auto folder = std::filesystem::absolute(path).parent_path().string();
  SyncPath(folder, O_RDONLY | O_DIRECTORY);
  return true;
}

} // namespace planora
