// The project's parts as values of the project file and back. The lists that
// grow with the project are written item by item to the file's stream. Readers
// throw ProjectKeyError naming the key of the first bad value; they check every
// length, count and index against what the value holds.
#pragma once

#include <set>

#include "platform/pnf/json_stream.h"
#include "platform/pnf/json_values.h"
#include "platform/project/project.h"

namespace planora {

void WriteAttributes(JsonStream& out, const Attributes& attributes);
void AttributesFromJson(const JsonIn& in, Attributes& out);

void WriteParams(JsonStream& out, const StoredParams& params);
StoredParams ParamsFromJson(const JsonIn& in);
void WriteMemo(JsonStream& out, const StoredMemo& memo);
StoredMemo MemoFromJson(const JsonIn& in);

void WriteLibrary(JsonStream& out, const Library& library);
void LibraryFromJson(const JsonIn& in, Library& out);

void WriteElements(JsonStream& out, const Elements& elements);
// Elements need the counters read first: every unique id lies below the next one.
void ElementsFromJson(const JsonIn& in, Elements& out);

// The elements list read one item at a time, in its order, as
// ElementsFromJson reads it whole: a reader of the file can take each
// element as soon as its value is parsed and let the value go.
class ElementsReader {
 public:
  // Over the next unique id and the defaults of `start`.
  explicit ElementsReader(const Elements& start);
  // The list's next item; throws as ElementsFromJson does for it.
  void Add(const JsonIn& item);
  Elements Take() { return std::move(elements_); }

 private:
  Elements elements_;
  int32_t lastType_ = 1;
  std::set<int32_t> seen_;
};
void WriteDefaults(JsonStream& out, const Elements& elements);
void DefaultsFromJson(const JsonIn& in, Elements& out);

void WriteSelection(JsonStream& out, const Selection& selection);
void SelectionFromJson(const JsonIn& in, Selection& out);
void WritePolygons(JsonStream& out, const Polygons& polygons);
void PolygonsFromJson(const JsonIn& in, Polygons& out);

} // namespace planora
