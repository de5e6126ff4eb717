// Elements, defaults, the selection and host polygons in the project file.
#include <cstring>

#include "platform/pnf/project_json.h"
#include "platform/project/record_bytes.h"

namespace planora {

namespace {

bool AllZero(const ElementBytes& b) {
  for (uint8_t x : b)
    if (x) return false;
  return true;
}

// Vertices, edges and polygons are written in list order, because they refer to each other by
// position; reordering one list would break the numbers held in the others.
Json BodyToJson(const Body& b) {
  Json vertices = Json::array(), edges = Json::array(), polygons = Json::array();
  for (const auto& v : b.vertices) vertices.push_back({v[0], v[1], v[2]});
  for (const BodyEdge& e : b.edges) edges.push_back({e.vertex1, e.vertex2, e.polygon1, e.polygon2});
  for (const BodyPolygon& p : b.polygons)
    polygons.push_back({{"material", p.material}, {"edges", p.edges}});
  return {{"material", b.material}, {"flags", b.flags},   {"matrix", b.matrix},
          {"vertices", vertices},   {"edges", edges},     {"polygons", polygons}};
}

// Edges name vertices and polygons, while polygons name edges. The polygon items are therefore
// fetched and counted first, the edges checked against that count, and the polygons parsed last,
// when the number of edges is known.
Body BodyFromJson(const JsonIn& in) {
  Body b;
  b.material = in.At("material").Int<int16_t>();
  b.flags = in.At("flags").Int<int32_t>();
  b.matrix = in.At("matrix").Numbers<12>();
  for (const JsonIn& v : in.At("vertices").Items()) b.vertices.push_back(v.Numbers<3>());
  const auto nv = int64_t(b.vertices.size());
  std::vector<JsonIn> polygons = in.At("polygons").Items();
  const auto np = int64_t(polygons.size());
  for (const JsonIn& e : in.At("edges").Items()) {
    const std::vector<JsonIn> f = e.Items(4);
    // Has to stand before f[0] to f[3] are indexed, and relies on Fail not returning.
    if (f.size() != 4) e.Fail("four numbers expected");
    // Vertex numbers count from 1, so a body with 8 vertices takes 1 to 8. Polygon numbers may
    // also be 0, which is the place of no polygon in the list.
    b.edges.push_back({int32_t(f[0].Int(1, nv)), int32_t(f[1].Int(1, nv)),
                       int32_t(f[2].Int(0, np)), int32_t(f[3].Int(0, np))});
  }
  const auto ne = int64_t(b.edges.size());
  for (const JsonIn& p : polygons) {
    BodyPolygon polygon;
    polygon.material = p.At("material").Int<int16_t>();
    // Edge numbers may carry a sign: with 12 edges the range is -12 to 12, and the value is stored
    // as read.
    for (const JsonIn& e : p.At("edges").Items()) polygon.edges.push_back(int32_t(e.Int(-ne, ne)));
    b.polygons.push_back(std::move(polygon));
  }
  return b;
}

// Written member by member, in the order of the value the file holds: the
// texts of base64 (the record, the memo's slots, the user data) go to the
// file as they are encoded, never made values of the document first.
void WriteElement(JsonStream& out, const Element& e) {
  out.BeginObject();
  out.Member("type", e.Type());
  out.Member("index", e.Index());
  out.Base64Member("record", e.bytes.data(), e.bytes.size());
  // Optional parts are left out when empty, and ElementFromJson takes a missing member as empty,
  // so the two must agree on the member names.
  if (!e.memo.Empty()) {
    out.Key("memo");
    WriteMemo(out, e.memo);
  }
  if (!e.extra.empty()) out.Base64Member("extra", e.extra.data(), e.extra.size());
  if (e.userData) {
    out.Key("userData");
    out.BeginObject();
    out.Member("version", e.userData->version);
    out.Member("sign", e.userData->sign);
    out.Member("flags", e.userData->flags);
    out.Base64Member("data", e.userData->bytes.data(), e.userData->bytes.size());
    out.End();
  }
  if (!e.registered.empty()) {
    out.Key("registered");
    out.BeginArray();
    // The key is a pair, which is split into two members here and put together again as an OwnerId
    // on reading.
    for (const auto& [owner, d] : e.registered) {
      out.BeginObject();
      out.Member("developer", owner.first);
      out.Member("addOn", owner.second);
      out.Member("sign", d.sign);
      out.Member("version", d.version);
      out.Member("flags", d.flags);
      out.Base64Member("data", d.bytes.data(), d.bytes.size());
      out.End();
    }
    out.End();
  }
  // Derived bodies are not saved, so an element read back starts without them.
  if (!e.bodies.empty() && !e.bodiesDerived) {
    out.Key("bodies");
    out.BeginArray();
    for (const Body& b : e.bodies) out.Value(BodyToJson(b));
    out.End();
  }
  if (!e.relations.empty()) {
    out.Key("relations");
    out.BeginArray();
    for (const auto& [list, bytes] : e.relations) {
      out.BeginObject();
      out.Member("list", list);
      out.Base64Member("data", bytes.data(), bytes.size());
      out.End();
    }
    out.End();
  }
  if (e.deleted) {
    out.Member("deleted", true);
  }
  out.End();
}

// The caller passes the type and index that follow from the element's place in the file. They are
// compared with those inside the raw record, so the list position and the record cannot disagree.
Element ElementFromJson(const JsonIn& in, int32_t type, int32_t index, int32_t nextUniqueId) {
  Element e;
  const auto record = in.At("record").Bytes(PlElemSize);
  std::memcpy(e.bytes.data(), record.data(), PlElemSize);
  if (e.Type() != type || e.Index() != index) in.At("record").Fail("type or index is not its place");
  // Ids run from 1 to one below the next id: with 50 as the next, 49 passes and 50 is refused. A
  // higher id could later be handed out a second time.
  if (e.UniqueId() < 1 || e.UniqueId() >= nextUniqueId)
    in.At("record").Fail("unique id not below the next one");
  if (in.Has("memo")) e.memo = MemoFromJson(in.At("memo"));
  if (in.Has("extra")) {
    ElementBytes extra{};
    const auto read = in.At("extra").Bytes(PlElemSize);
    std::memcpy(extra.data(), read.data(), PlElemSize);
    // An extra part of zeros counts as none; it stays empty, and WriteElement will then leave the
    // member out.
    if (!AllZero(extra)) e.extra.assign(extra.begin(), extra.end());
  }
  if (in.Has("userData")) {
    const JsonIn u = in.At("userData");
    e.userData = ElementUserData{u.At("version").Int<int16_t>(), u.At("sign").Int<int16_t>(),
                                 u.At("flags").Int<int32_t>(), u.At("data").Bytes(0)};
  }
  if (in.Has("registered"))
    for (const JsonIn& r : in.At("registered").Items()) {
      const OwnerId owner{r.At("developer").Int<uint32_t>(), r.At("addOn").Int<uint32_t>()};
      // Tested before the assignment below, which would otherwise replace the first entry without
      // a word.
      if (e.registered.count(owner)) r.Fail("an owner twice");
      e.registered[owner] = {r.At("sign").Int<int16_t>(), r.At("version").Int<int16_t>(),
                             r.At("flags").Int<int32_t>(), r.At("data").Bytes(0)};
    }
  if (in.Has("bodies"))
    for (const JsonIn& b : in.At("bodies").Items()) e.bodies.push_back(BodyFromJson(b));
  if (in.Has("relations"))
    for (const JsonIn& r : in.At("relations").Items()) {
      const auto list = r.At("list").Int<int32_t>();
      const int32_t size = RelationEntrySize(type, list);
      // An entry size of 0 means the type has no such list. Refusing it here also keeps the
      // remainder below from dividing by zero.
      if (!size || e.relations.count(list)) r.At("list").Fail("not a list of this type, or twice");
      e.relations[list] = r.At("data").Bytes(0);
      // With entries of 8 bytes, 24 bytes pass as three entries and 20 are refused.
      if (e.relations[list].size() % size_t(size) != 0) r.At("data").Fail("not whole entries");
    }
  if (in.Has("deleted")) e.deleted = in.At("deleted").Flag();
  return e;
}

} // namespace

// The order matters to the reader: types must not decrease, and within a type the elements must
// come by index from 1.
void WriteElements(JsonStream& out, const Elements& elements) {
  out.BeginArray();
  for (int32_t type = 1; type <= PlElemTypeMax; ++type)
    for (const Element& e : elements.OfType(type)) WriteElement(out, e);
  out.End();
}

// Takes over the next unique id and the defaults, but none of the elements. Both must already be
// set in start, because Add checks the ids against that next id.
ElementsReader::ElementsReader(const Elements& start) {
  elements_.SetNextUniqueId(start.NextUniqueId());
  for (int32_t type = 1; type <= PlElemTypeMax; ++type) elements_.Default(type) = start.Default(type);
}

// The place of an item is worked out from what was added before. After two elements of type 3, the
// next item is index 3 of type 3 or index 1 of a higher type; a lower type is out of range.
void ElementsReader::Add(const JsonIn& item) {
  const auto type = int32_t(item.At("type").Int(lastType_, PlElemTypeMax));
  const int32_t index = elements_.Count(type) + 1;
  if (item.At("index").Int<int32_t>() != index) item.At("index").Fail("not its place");
  Element e = ElementFromJson(item, type, index, elements_.NextUniqueId());
  // The one set covers all types, so a unique id cannot be shared by elements of different types
  // either.
  if (!seen_.insert(e.UniqueId()).second) item.At("record").Fail("unique id taken");
  elements_.Append(std::move(e));
  lastType_ = type;
}

// The old contents supply the next id and the defaults, and are replaced only after the last item
// was accepted. A failure that leaves the loop early does not touch them.
void ElementsFromJson(const JsonIn& in, Elements& out) {
  ElementsReader reader(out);
  for (const JsonIn& item : in.Items()) reader.Add(item);
  out = reader.Take();
}

void WriteDefaults(JsonStream& out, const Elements& elements) {
  out.BeginArray();
  for (int32_t type = 1; type <= PlElemTypeMax; ++type) {
    const Element& d = elements.Default(type);
    out.BeginObject();
    out.Member("type", type);
    out.Base64Member("record", d.bytes.data(), d.bytes.size());
    if (!d.memo.Empty()) {
      out.Key("memo");
      WriteMemo(out, d.memo);
    }
    out.End();
  }
  out.End();
}

void DefaultsFromJson(const JsonIn& in, Elements& out) {
  const std::vector<JsonIn> items = in.Items(PlElemTypeMax);
  // The count must match exactly, because a default's type is taken from its position: the first
  // item is type 1.
  if (items.size() != PlElemTypeMax) in.Fail("28 defaults expected");
  for (size_t k = 0; k < items.size(); ++k) {
    const auto type = int32_t(k + 1);
    if (items[k].At("type").Int<int32_t>() != type) items[k].At("type").Fail("out of order");
    const auto record = items[k].At("record").Bytes(PlElemSize);
    // The record holds a type of its own, which must agree with the position as well as the member
    // does.
    if (Field<int32_t>(record.data(), PlElem_Type) != type) items[k].At("record").Fail("of another type");
    Element d;
    std::memcpy(d.bytes.data(), record.data(), PlElemSize);
    if (items[k].Has("memo")) d.memo = MemoFromJson(items[k].At("memo"));
    out.Default(type) = std::move(d);
  }
}

void WriteSelection(JsonStream& out, const Selection& selection) {
  out.BeginObject();
  out.Member("allStories", selection.AllStories());
  out.Key("entries");
  out.BeginArray();
  for (const SelectionEntry& e : selection.Entries())
    out.Value({{"kind", e.kind}, {"index", e.index}, {"selector", e.selector}});
  out.End();
  out.End();
}

// The entries are gathered in a local list and handed over in one step, together with the flag for
// all stories.
void SelectionFromJson(const JsonIn& in, Selection& out) {
  std::vector<SelectionEntry> entries;
  for (const JsonIn& e : in.At("entries").Items()) {
    const SelectionEntry entry{e.At("kind").Int<int32_t>(), e.At("index").Int<int32_t>(),
                               e.At("selector").Int<int16_t>()};
    // The kind must belong to some element type, and indices count from 1, so 0 and negative ones
    // are refused.
    if (!ElemTypeOfEntryKind(entry.kind) || entry.index < 1) e.Fail("names no element");
    entries.push_back(entry);
  }
  out.Replace(std::move(entries), in.At("allStories").Flag());
}

void WritePolygons(JsonStream& out, const Polygons& polygons) {
  out.BeginArray();
  for (const auto& [id, p] : polygons.All()) {
    Json points = Json::array(), arcs = Json::array();
    for (const auto& pt : p.points) points.push_back({pt[0], pt[1]});
    for (const PolygonArc& a : p.arcs)
      arcs.push_back({{"begin", a.begin}, {"end", a.end}, {"angle", a.angle}});
    out.Value({{"id", id}, {"points", points}, {"ends", p.ends}, {"arcs", arcs}});
  }
  out.End();
}

// Built in a local set that replaces the old one at the end, so an item that fails does not leave
// a mixture of old and new polygons.
void PolygonsFromJson(const JsonIn& in, Polygons& out) {
  Polygons polygons;
  for (const JsonIn& item : in.Items()) {
    const auto id = item.At("id").Int<int32_t>();
    // Looks in the new set only; an id that the old contents also use is no duplicate.
    if (polygons.Find(id)) item.At("id").Fail("an id twice");
    HostPolygon p;
    for (const JsonIn& pt : item.At("points").Items()) p.points.push_back(pt.Numbers<2>());
    const auto n = int64_t(p.points.size());
    // The points are counted before this, since ends and arcs refer to them by number. With 5
    // points an end may be 0 to 5, but an arc must begin and finish at 1 to 5; without points no
    // arc is accepted.
    for (const JsonIn& e : item.At("ends").Items()) p.ends.push_back(int32_t(e.Int(0, n)));
    for (const JsonIn& a : item.At("arcs").Items())
      p.arcs.push_back({int32_t(a.At("begin").Int(1, n)), int32_t(a.At("end").Int(1, n)),
                        a.At("angle").Number()});
    polygons.Put(id, std::move(p));
  }
  out = std::move(polygons);
}

} // namespace planora
