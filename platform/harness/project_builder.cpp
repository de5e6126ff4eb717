/*
 * Fills the project of a test's host and makes the records that go into it. Each add hands its
 * data to the project's own tables, leaves an index, number or id in last_ and returns the
 * builder, so calls can be chained and last() belongs to the latest add. Attributes, elements and
 * grid axes that the project refuses are thrown as std::invalid_argument with the error code in
 * the text. The free functions at the end prepare parts, element bytes and parameters for these
 * calls.
 */
#include "platform/harness/project_builder.h"

#include <cstring>
#include <stdexcept>

#include "platform/project/record_bytes.h"

namespace planora {

// Story numbers stay without gaps: a new one is accepted only directly above the last or below the
// first. New stories are added to a copy of the list, which then replaces the old one.
ProjectBuilder& ProjectBuilder::addStory(int16_t number, double level, const std::string& name) {
  Stories& s = model().stories;
  std::vector<Story> all = s.All();
  if (Story* existing = s.Find(number)) {
    existing->level = level;
    existing->name = name;
  } else if (number == s.Last() + 1) {
    all.push_back({number, s.NextUid(), level, 3.0, name});
    // The former top story now reaches up to the new one: with story 0 at 0.0 and story 1 added at
    // 3.5, story 0 gets height 3.5. The new top has nothing above it and keeps 3.0. This needs a
    // story already in the list.
    all[all.size() - 2].height = level - all[all.size() - 2].level;
    s.SetNextUid(int16_t(s.NextUid() + 1));
    s.Replace(std::move(all), s.Current());
  } else if (number == s.First() - 1) {
    // The height is the distance up to the former lowest story: a story at -2.8 under one at 0.0
    // gets 2.8.
    all.insert(all.begin(), {number, s.NextUid(), level, all.front().level - level, name});
    s.SetNextUid(int16_t(s.NextUid() + 1));
    s.Replace(std::move(all), s.Current());
  } else {
    throw std::invalid_argument("story " + std::to_string(number) + " is not next to the others");
  }
  last_ = number;
  return *this;
}

ProjectBuilder& ProjectBuilder::addAttribute(int32_t type, const std::string& name) {
  PlErr error = PlErr_None;
  last_ = model().attributes.Create(type, MakeAttribute(type, 0, name), error);
  if (error) throw std::invalid_argument("attribute " + name + " refused: " + ErrText(error));
  return *this;
}

ProjectBuilder& ProjectBuilder::addPen(const std::string& name, double red, double green,
                                       double blue) {
  PlErr error = PlErr_None;
  // Pens are attributes of type 1, so they share the table and error handling of addAttribute but
  // carry a colour.
  last_ = model().attributes.Create(1, MakePen(0, name, red, green, blue), error);
  if (error) throw std::invalid_argument("pen " + name + " refused: " + ErrText(error));
  return *this;
}

ProjectBuilder& ProjectBuilder::addLibPart(LibPart part) {
  last_ = model().library.Add(std::move(part));
  return *this;
}

ProjectBuilder& ProjectBuilder::addElement(const ElementBytes& bytes, StoredMemo memo) {
  Element e;
  e.bytes = bytes;
  e.memo = std::move(memo);
  if (const PlErr error = model().Create(e))
    throw std::invalid_argument("element refused: " + ErrText(error));
  // The index is read only after Create has accepted the element; a refused one leaves last_ as it
  // was.
  last_ = e.Index();
  return *this;
}

ProjectBuilder& ProjectBuilder::addPolygon(int32_t id, HostPolygon polygon) {
  model().polygons.Put(id, std::move(polygon));
  last_ = id;
  return *this;
}

ProjectBuilder& ProjectBuilder::addGridAxis(const GridAxis& axis) {
  if (const PlErr error = AddGridAxis(model(), axis))
    throw std::invalid_argument("grid axis " + axis.mark + " refused: " + ErrText(error));
  // The count of type 6 elements serves as the marker's index, which holds because the new marker
  // comes last among them.
  last_ = model().elements.Count(6);
  return *this;
}

ProjectBuilder& ProjectBuilder::select(
    std::initializer_list<std::pair<int32_t, int32_t>> typeIndex, bool allStories) {
  std::vector<SelectionEntry> entries;
  for (const auto& [type, index] : typeIndex)
    entries.push_back({EntryKindOfElemType(type), index, 0});
  // Replaces the whole selection, so entries from an earlier call do not stay, and an empty list
  // clears it.
  model().selection.Replace(std::move(entries), allStories);
  return *this;
}

Element& ProjectBuilder::element(int32_t type, int32_t index) {
  Element* e = model().elements.Find(type, index);
  if (!e) throw std::invalid_argument("no element " + std::to_string(type) + ":" + std::to_string(index));
  // The caller may change its bodies or deleted flag in place.
  model().RecountBodies();
  return *e;
}

LibPart MakeLibPart(int32_t type, const std::string& fileName, const std::string& ownGuid,
                    const std::string& parentGuid) {
  LibPart p;
  p.type = type;
  p.fileName = fileName;
  p.ownGuid = ownGuid;
  p.parentGuid = parentGuid;
  return p;
}

// Only the bytes are taken; a memo has to be given to addElement separately.
ElementBytes DefaultElement(int32_t type) { return Elements().Default(type).bytes; }

PlParamEntry MakeParam(const std::string& name, int32_t type, double value, const std::string& text) {
  PlParamEntry e{};
  e.type = type;
  SetTextField(e.name, 0, sizeof e.name, name);
  // The value field holds either text or the raw bytes of a double, so type 12 ignores `value` and
  // the other types ignore `text`.
  if (type == 12) SetTextField(e.value, 0, sizeof e.value, text);
  else std::memcpy(e.value, &value, sizeof value);
  return e;
}

PlParamEntry MakeArrayParam(const std::string& name, int32_t type, int32_t rows, int32_t columns) {
  PlParamEntry e = MakeParam(name, type, 0.0);
  // An array entry carries only its shape, with the value field zeroed. The contents go to
  // AddParam as separate bytes, so 2 rows by 3 columns of numbers means six doubles.
  std::memset(e.value, 0, sizeof e.value);
  e.dimension = PlParamArray;
  e.rows = rows;
  e.columns = columns;
  return e;
}

void AddParam(StoredParams& params, const PlParamEntry& entry, std::vector<uint8_t> values) {
  params.Append(entry, values);
}

} // namespace planora
