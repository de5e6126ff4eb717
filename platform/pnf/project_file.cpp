#include "platform/pnf/project_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

#include "platform/pnf/base64.h"
#include "platform/pnf/project_json.h"

namespace planora {

namespace {

constexpr int kVersion = 1;

template <typename T> T Ranged(const Json& j) {
  const auto v = j.get<int64_t>();
  if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
    throw std::out_of_range("value out of range");
  return T(v);
}

// The file a save replaces: the end of a chain of symbolic links, so that a
// link stays a link and its target gets the project.
std::string FinalTarget(const std::string& path) {
  std::error_code ec;
  std::filesystem::path at = path;
  for (int hops = 0; hops < 40 && std::filesystem::is_symlink(at, ec); ++hops) {
    const std::filesystem::path next = std::filesystem::read_symlink(at, ec);
    if (ec) break;
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  return at.string();
}

bool SyncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Files written before the project held its model keep these keys as empty
// lists (and the counters as an empty object); such a key reads as absent.
bool Filled(const Json& value) { return !((value.is_array() || value.is_object()) && value.empty()); }
bool Present(const Json& doc, const char* key) { return doc.contains(key) && Filled(doc[key]); }

int32_t NextUniqueId(const JsonIn& counters) { return int32_t(counters.At("uniqueId").Int(1, INT32_MAX)); }

void ReadCounters(const JsonIn& in, Project& p) {
  p.elements.SetNextUniqueId(NextUniqueId(in));
  p.stories.SetNextUid(int16_t(in.At("storyUid").Int(1, INT16_MAX)));
}

// The elements list taken while the document is parsed: each item becomes
// an element as soon as its value is whole, and its value is then dropped
// from the document, so that the values of a large project's elements
// (texts of base64 several times the project's own bytes) are never all
// held at once. The first item at fault ends the taking; its error is
// thrown where the read of the whole list would have thrown it, after the
// keys read before the list. The items need the counters, which the host
// writes before them: a file that has the counters after the list, or
// either key again after it, is parsed again whole.
class ElementStream {
 public:
  using Event = Json::parse_event_t;

  // An event of the parse at that depth; false: the value is an item taken.
  bool operator()(int depth, Event event, const Json& parsed);
  // Whether a value that starts at depth 2 is an item to take.
  bool TakesItems() const { return inList_; }
  // The document parsed holds every value of the file but the items taken.
  bool Whole() const { return whole_; }
  bool Taken() const { return reader_.has_value(); }
  // The elements of the list taken, or its first item's error.
  void Take(Elements& out);

 private:
  void TopLevel(Event event, const Json& parsed);
  void Begin();
  void Add(const Json& item);

  bool rootObject_ = false;
  std::string key_;
  std::optional<Json> counters_;
  bool inList_ = false;
  bool whole_ = true;
  std::optional<ElementsReader> reader_;
  size_t items_ = 0;
  std::exception_ptr failure_;
};

bool ElementStream::operator()(int depth, Event event, const Json& parsed) {
  if (depth == 0) {
    if (event == Event::object_start) rootObject_ = true;
    return true;
  }
  if (!rootObject_) return true;
  if (depth == 1) {
    TopLevel(event, parsed);
    return true;
  }
  if (depth == 2 && inList_ &&
      (event == Event::object_end || event == Event::array_end || event == Event::value)) {
    Add(parsed);
    return false;
  }
  return true;
}

// A key of the document, the start of its value, or its value whole.
void ElementStream::TopLevel(Event event, const Json& parsed) {
  if (event == Event::key) {
    key_ = parsed.get<std::string>();
    if (reader_ && (key_ == "counters" || key_ == "elements")) whole_ = false;
  } else if (event == Event::array_start) {
    if (key_ == "elements" && !reader_) Begin();
  } else if (event == Event::object_end || event == Event::array_end || event == Event::value) {
    if (key_ == "counters") counters_ = parsed;
    if (key_ == "elements") inList_ = false;
  }
}

void ElementStream::Begin() {
  Elements start;
  if (counters_ && Filled(*counters_)) {
    try {
      start.SetNextUniqueId(NextUniqueId(JsonIn(*counters_, "counters")));
    } catch (...) {
      return; // the read ends at the counters, before the list
    }
  }
  reader_.emplace(start);
  inList_ = true;
}

void ElementStream::Add(const Json& item) {
  const size_t k = items_++;
  if (failure_) return;
  try {
    reader_->Add(JsonIn(item, "elements[" + std::to_string(k) + "]"));
  } catch (...) {
    failure_ = std::current_exception();
  }
}

void ElementStream::Take(Elements& out) {
  if (failure_) std::rethrow_exception(failure_);
  if (items_ > 0) out = reader_->Take(); // an empty list reads as absent
}

// The document built from the parser's events as Json::parse builds it,
// but each item of the elements list built on its own, handed to the
// stream and dropped. (The library's parse with a callback would do the
// same, but after every object that ends inside another value it walks
// the whole parent, so a list of n objects would cost n * n / 2 steps.)
class DocumentBuilder {
 public:
  using Event = Json::parse_event_t;
  using Builder = nlohmann::detail::json_sax_dom_parser<Json>;

  DocumentBuilder(Json& doc, ElementStream& stream) : doc_(doc), builder_(doc), stream_(stream) {}

  bool null() {
    return Scalar([](Builder& b) { return b.null(); }, [] { return Json(); });
  }
  bool boolean(bool value) {
    return Scalar([&](Builder& b) { return b.boolean(value); }, [&] { return Json(value); });
  }
  bool number_integer(Json::number_integer_t value) {
    return Scalar([&](Builder& b) { return b.number_integer(value); }, [&] { return Json(value); });
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    return Scalar([&](Builder& b) { return b.number_unsigned(value); }, [&] { return Json(value); });
  }
  bool number_float(Json::number_float_t value, const Json::string_t& text) {
    return Scalar([&](Builder& b) { return b.number_float(value, text); }, [&] { return Json(value); });
  }
  bool string(Json::string_t& value) {
    return Scalar([&](Builder& b) { return b.string(value); }, [&] { return Json(value); });
  }
  bool binary(Json::binary_t& value) {
    return Scalar([&](Builder& b) { return b.binary(value); }, [&] { return Json::binary(value); });
  }
  bool start_object(size_t size) { return Start(Event::object_start, size); }
  bool start_array(size_t size) { return Start(Event::array_start, size); }
  bool end_object() { return End(Event::object_end); }
  bool end_array() { return End(Event::array_end); }
  bool key(Json::string_t& key);
  template <class Exception>
  bool parse_error(size_t at, const std::string& token, const Exception& e) {
    return builder_.parse_error(at, token, e);
  }

 private:
  bool Start(Event event, size_t size);
  bool End(Event event);
  // A value that holds no other: built where it stands, or taken as an
  // item; `shown` makes it for the stream where the stream looks at it.
  template <class Put, class Shown>
  bool Scalar(const Put& put, const Shown& shown);
  // What the stream is shown of a value of the document that ends: the
  // top level's values whole, the others not at all.
  const Json& Ended(int depth) const;

  Json& doc_;
  Builder builder_;
  ElementStream& stream_;
  int depth_ = 0;
  std::string key_;
  // The item being built, while one is.
  Json item_;
  std::optional<Builder> itemBuilder_;
};

bool DocumentBuilder::Start(Event event, size_t size) {
  const int depth = depth_++;
  (void)stream_(depth, event, Json());
  if (!itemBuilder_ && depth == 2 && stream_.TakesItems()) {
    item_ = Json();
    itemBuilder_.emplace(item_);
  }
  Builder& to = itemBuilder_ ? *itemBuilder_ : builder_;
  return event == Event::object_start ? to.start_object(size) : to.start_array(size);
}

bool DocumentBuilder::End(Event event) {
  const int depth = --depth_;
  if (itemBuilder_) {
    (void)(event == Event::object_end ? itemBuilder_->end_object() : itemBuilder_->end_array());
    if (depth == 2) {
      (void)stream_(depth, event, item_);
      itemBuilder_.reset();
      item_ = Json();
    }
    return true;
  }
  (void)(event == Event::object_end ? builder_.end_object() : builder_.end_array());
  (void)stream_(depth, event, Ended(depth));
  return true;
}

bool DocumentBuilder::key(Json::string_t& key) {
  if (itemBuilder_) return itemBuilder_->key(key);
  if (depth_ == 1) {
    key_ = key;
    (void)stream_(depth_, Event::key, Json(key));
  }
  return builder_.key(key);
}

template <class Put, class Shown>
bool DocumentBuilder::Scalar(const Put& put, const Shown& shown) {
  if (itemBuilder_) return put(*itemBuilder_);
  if (depth_ == 2 && stream_.TakesItems()) {
    (void)stream_(depth_, Event::value, shown());
    return true;
  }
  const bool kept = put(builder_);
  if (depth_ <= 1) (void)stream_(depth_, Event::value, depth_ == 1 ? shown() : Json());
  return kept;
}

const Json& DocumentBuilder::Ended(int depth) const {
  static const Json kNone;
  return depth == 1 && doc_.is_object() ? doc_[key_] : kNone;
}

// The model's keys, each read into a project of its own before it is taken;
// the elements from the list taken while parsing, when it was.
void ReadModel(const Json& doc, ElementStream& stream, Project& p) {
  for (const char* key : {"counters", "attributes", "library", "elements", "defaults",
                          "selection", "polygons"}) {
    if (stream.Taken() && std::strcmp(key, "elements") == 0) {
      stream.Take(p.elements);
      continue;
    }
    if (!Present(doc, key)) continue;
    const JsonIn in(doc[key], key);
    const std::string k = key;
    if (k == "counters") ReadCounters(in, p);
    else if (k == "attributes") AttributesFromJson(in, p.attributes);
    else if (k == "library") LibraryFromJson(in, p.library);
    else if (k == "elements") ElementsFromJson(in, p.elements);
    else if (k == "defaults") DefaultsFromJson(in, p.elements);
    else if (k == "selection") SelectionFromJson(in, p.selection);
    else PolygonsFromJson(in, p.polygons);
  }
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
        !Base64Decode(value.at("data").get_ref<const std::string&>(), data.bytes) ||
        data.bytes.size() > size_t(PlMaxHandleSize))
      return false;
    data.version = Ranged<int32_t>(value.at("version"));
    data.sign = Ranged<uint16_t>(value.at("sign"));
    blocks.Store(owner, std::move(data));
  }
  host.GetAddonData() = std::move(blocks);
  return true;
}

// The identity-data block: its bytes in base64, or an empty list when the
// project holds none (as files written before the block was kept have it).
bool ReadIdentityData(const Json& j, std::vector<uint8_t>& block) {
  block.clear();
  if (j.is_array() && j.empty()) return true;
  return j.is_string() && Base64Decode(j.get_ref<const std::string&>(), block) && !block.empty() &&
         block.size() <= size_t(PlMaxHandleSize);
}

void WriteAddonData(JsonStream& out, Host& host) {
  out.BeginObject();
  for (const auto& [owner, data] : host.GetAddonData().All()) {
    out.Key(IdPairText(owner));
    out.BeginObject();
    out.Member("version", data.version);
    out.Member("sign", data.sign);
    out.Base64Member("data", data.bytes);
    out.End();
  }
  out.End();
}

// The document in its fixed key order.
void WriteDocument(JsonStream& out, Host& host) {
  Project& p = host.GetProject();
  out.BeginObject();
  out.Member("format", "planora-project");
  out.Member("version", kVersion);
  out.Member("counters", {{"uniqueId", p.elements.NextUniqueId()}, {"storyUid", p.stories.NextUid()}});
  out.Member("place", {{"city", host.place.city}, {"north", host.place.north}});
  Json stories = Json::array();
  for (const Story& s : host.GetStories().All())
    stories.push_back({{"number", s.number}, {"uid", s.uid}, {"level", s.level},
                       {"height", s.height}, {"name", s.name}});
  out.Member("stories", {{"current", host.GetStories().Current()}, {"list", stories}});
  out.Key("attributes");
  WriteAttributes(out, p.attributes);
  out.Key("library");
  WriteLibrary(out, p.library);
  out.Key("elements");
  WriteElements(out, p.elements);
  out.Key("defaults");
  WriteDefaults(out, p.elements);
  out.Key("selection");
  WriteSelection(out, p.selection);
  out.Key("polygons");
  WritePolygons(out, p.polygons);
  out.Key("addonData");
  WriteAddonData(out, host);
  out.Key("identityData");
  if (host.identityBlock.empty()) out.Value(Json::array());
  else out.Base64(host.identityBlock);
  out.End();
}

} // namespace

// The document is parsed (its elements taken as it is), checked and taken
// into the host; what is left of it goes when this returns.
bool ReadProjectFile(const std::string& path, Host& host, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read project file " + path;
    return false;
  }
  Json doc;
  ElementStream stream;
  try {
    DocumentBuilder builder(doc, stream);
    (void)Json::sax_parse(in, &builder);
    if (!stream.Whole()) {
      stream = ElementStream();
      in.clear();
      in.seekg(0);
      doc = Json::parse(in);
    }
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
  Project project;
  std::vector<uint8_t> identity;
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
      if (!project.stories.Replace(std::move(stories), Ranged<int16_t>(s.at("current")))) {
        error = path + ": key \"stories\" does not number its stories consecutively";
        return false;
      }
    }
    key = "counters";
    ReadModel(doc, stream, project);
    key = "addonData";
    if (doc.contains("addonData") && !ReadAddonData(doc["addonData"], host)) {
      error = path + ": key \"addonData\" is malformed";
      return false;
    }
    key = "identityData";
    if (doc.contains("identityData") && !ReadIdentityData(doc["identityData"], identity)) {
      error = path + ": key \"identityData\" is malformed";
      return false;
    }
  } catch (const ProjectKeyError& e) {
    const std::string top = e.key.substr(0, e.key.find_first_of(".["));
    error = path + ": key \"" + top + "\" is malformed (" + e.key + ": " + e.what() + ")";
    return false;
  } catch (const std::exception&) {
    error = path + ": key \"" + key + "\" is malformed";
    return false;
  }
  host.GetProject() = std::move(project);
  host.identityBlock = std::move(identity);
  return true;
}

bool WriteProjectFile(const std::string& path, Host& host, std::string& error) {
  // Only a regular file is replaced, with its mode: a device, a pipe or a
  // folder is never turned into a plain file, and a private project stays
  // private. The temporary file is made new with that mode, so that no
  // other file or link of its name is written through.
  const std::string target = FinalTarget(path);
  struct stat st {};
  mode_t mode = 0666;
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      error = "cannot write project file " + path + ": not a regular file";
      return false;
    }
    mode = st.st_mode & 07777;
  }
  const std::string tmp = target + ".tmp-" + std::to_string(::getpid());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
  bool written = fd >= 0;
  int why = errno;
  if (written) {
    // The document is written as it is made, never whole in memory. A value
    // the JSON library refuses (a text that is not UTF-8) throws, as it did
    // before the file was opened; the temporary file does not stay.
    try {
      JsonStream out(fd);
      WriteDocument(out, host);
      written = out.Finish();
      why = out.Error();
    } catch (...) {
      ::close(fd);
      std::remove(tmp.c_str());
      throw;
    }
  }
  // A new file was made with the process's mask taken off; an old one's
  // mode is given back whole.
  if (written && st.st_mode != 0) written = ::fchmod(fd, mode) == 0;
  if (written) written = ::fsync(fd) == 0;
  if (fd >= 0 && ::close(fd) != 0) written = false;
  if (!written || std::rename(tmp.c_str(), target.c_str()) != 0) {
    if (fd >= 0 && why == 0) why = errno;
    if (fd >= 0) std::remove(tmp.c_str());
    error = "cannot write project file " + path + ": " + std::strerror(why);
    return false;
  }
  const auto folder = std::filesystem::absolute(target).parent_path().string();
  SyncPath(folder, O_RDONLY | O_DIRECTORY);
  return true;
}

} // namespace planora
