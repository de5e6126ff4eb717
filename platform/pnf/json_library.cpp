// Attributes, parameter lists, memos and the library in the project file.
#include <cstring>

#include "platform/pnf/project_json.h"
#include "platform/project/record_bytes.h"
#include "platform/resfile/resource_file.h"

namespace planora {

namespace {

constexpr size_t kEntrySize = sizeof(PlParamEntry);

// Reads the field in place from the packed bytes, with no bounds check: k must be below the number
// of whole entries. With entries of 568 bytes, entry 2 starts at byte 1136.
bool IsArrayEntry(const std::vector<uint8_t>& entries, size_t k) {
  return Field<int16_t>(entries.data(), k * kEntrySize + offsetof(PlParamEntry, dimension)) ==
         PlParamArray;
}

// The first character lands in the highest byte, so "ABCD" gives 0x41424344. Text(4) already
// refuses more than four bytes, so the size test catches shorter texts.
uint32_t FourCCOf(const JsonIn& in) {
  const std::string text = in.Text(4);
  if (text.size() != 4) in.Fail("four characters expected");
  // The step through uint8_t keeps a byte above 0x7F from being sign-extended over the bytes
  // beside it.
  return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
         (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

} // namespace

// Each type from 1 to PlAttrTypeMax gets its object even when it has no attributes, because
// AttributesFromJson requires the full run of types in order.
void WriteAttributes(JsonStream& out, const Attributes& attributes) {
  out.BeginArray();
  for (int32_t type = 1; type <= PlAttrTypeMax; ++type) {
    out.BeginObject();
    out.Member("type", type);
    out.Key("items");
    out.BeginArray();
    for (const Attribute& a : attributes.OfType(type)) {
      Json item = {{"record", BytesValue(a.record.data(), a.record.size())},
                   {"definition", BytesValue(a.definition.data(), a.definition.size())}};
      // An absent "skins" reads back as an empty vector, so nothing is lost by leaving it out.
      if (!a.skins.empty()) item["skins"] = BytesValue(a.skins);
      out.Value(item);
    }
    out.End();
    out.End();
  }
  out.End();
}

// Fills local tables and replaces `out` only at the end, so an item that fails leaves the old
// attributes as they were.
void AttributesFromJson(const JsonIn& in, Attributes& out) {
  std::array<std::vector<Attribute>, PlAttrTypeMax> tables;
  const std::vector<JsonIn> types = in.Items(PlAttrTypeMax);
  if (types.size() != PlAttrTypeMax) in.Fail("7 attribute types expected");
  for (size_t t = 0; t < types.size(); ++t) {
    // Types count from 1 and tables from 0: tables[4] holds type 5.
    const auto type = int32_t(t + 1);
    if (types[t].At("type").Int(1, PlAttrTypeMax) != type) types[t].At("type").Fail("out of order");
    // The limit of 0x7FFF items keeps the index computed below within int16_t.
    for (const JsonIn& item : types[t].At("items").Items(0x7FFF)) {
      Attribute a;
      const auto record = item.At("record").Bytes(PlAttrSize);
      const auto definition = item.At("definition").Bytes(PlAttrDefSize);
      std::memcpy(a.record.data(), record.data(), PlAttrSize);
      std::memcpy(a.definition.data(), definition.data(), PlAttrDefSize);
      // The record repeats its own place: the third item under type 5 must carry type 5 and index
      // 3.
      if (Field<int32_t>(record.data(), PlAttr_Type) != type ||
          Field<int16_t>(record.data(), PlAttr_Index) != int16_t(tables[t].size() + 1))
        item.At("record").Fail("type or index is not its place");
      // The skins travel as bytes under "skins", so the definition's handle field has to be zero
      // in the file.
      if (Field<PlHandle>(definition.data(), PlAttrDef_Skins) != 0)
        item.At("definition").Fail("holds a handle");
      if (item.Has("skins")) {
        a.skins = item.At("skins").Bytes(0);
        // Any type but 5 fails here even with an empty "skins"; type 5 may have an empty one.
        if (type != 5 || a.skins.size() % PlSkinSize != 0) item.At("skins").Fail("not skins of 24 bytes");
      }
      tables[t].push_back(std::move(a));
    }
  }
  out.ReplaceAll(std::move(tables));
}

// The two lists run in parallel: the text at position k of "arrays" belongs to entry k, and an
// entry without an array still takes its place with an empty text.
void WriteParams(JsonStream& out, const StoredParams& params) {
  out.BeginObject();
  out.Base64Member("entries", params.Entries());
  out.Key("arrays");
  out.BeginArray();
  for (int32_t k = 0; k < params.Count(); ++k) {
    const std::span<const uint8_t> values = params.Array(k);
    out.Base64(values.data(), values.size());
  }
  out.End();
  out.End();
}

StoredParams ParamsFromJson(const JsonIn& in) {
  StoredParams p;
  const std::vector<uint8_t> entries = in.At("entries").Bytes(0);
  if (entries.size() % kEntrySize != 0) in.At("entries").Fail("not entries of 568 bytes");
  const std::vector<JsonIn> arrays = in.At("arrays").Items();
  // This also ties the empty case together: no entry bytes means "arrays" must be empty too.
  if (arrays.size() != entries.size() / kEntrySize) in.At("arrays").Fail("one value per entry expected");
  for (size_t k = 0; k < arrays.size(); ++k) {
    const std::vector<uint8_t> values = arrays[k].Bytes(0);
    const bool isArray = IsArrayEntry(entries, k);
    if (!isArray && !values.empty()) arrays[k].Fail("entry is not an array");
    // An array's bytes come from "arrays", so its entry may not bring a handle. Other entries are
    // not tested, since their value field may rightly be nonzero.
    if (isArray && Field<PlHandle>(entries.data(), k * kEntrySize + offsetof(PlParamEntry, value)))
      in.At("entries").Fail("holds a handle");
    PlParamEntry entry;
    // Copied out because a position in a byte vector is not sure to be aligned for PlParamEntry.
    std::memcpy(&entry, entries.data() + k * kEntrySize, kEntrySize);
    p.Append(entry, values);
  }
  p.ShrinkToFit();
  return p;
}

void WriteMemo(JsonStream& out, const StoredMemo& memo) {
  out.BeginObject();
  out.Key("slots");
  out.BeginArray();
  for (const auto& [slot, bytes] : memo.slots) {
    out.BeginObject();
    out.Member("slot", slot);
    out.Base64Member("data", bytes);
    out.End();
  }
  out.End();
  // Leaving the key out records that the memo has no parameters, which differs from having an
  // empty list of them.
  if (memo.hasParams) {
    out.Key("params");
    WriteParams(out, memo.params);
  }
  out.End();
}

StoredMemo MemoFromJson(const JsonIn& in) {
  StoredMemo memo;
  for (const JsonIn& s : in.At("slots").Items(std::size(PlMemoSlots))) {
    const auto slot = s.At("slot").Int<int32_t>();
    bool known = false;
    // PlMemo_Params is refused as a slot because parameters have their own key, "params".
    for (int32_t k : PlMemoSlots) known = known || (k == slot && k != PlMemo_Params);
    // The repeat has to be caught before the assignment below, which would silently overwrite the
    // first data.
    if (!known || memo.slots.count(slot)) s.At("slot").Fail("not a memo slot, or twice");
    memo.slots[slot] = s.At("data").Bytes(0);
  }
  if (in.Has("params")) {
    memo.hasParams = true;
    memo.params = ParamsFromJson(in.At("params"));
  }
  return memo;
}

void WriteLibrary(JsonStream& out, const Library& library) {
  out.BeginArray();
  for (const LibPart& p : library.All()) {
    out.BeginObject();
    out.Member("index", p.index);
    out.Member("type", p.type);
    out.Member("fileName", p.fileName);
    out.Member("placeholder", p.placeholder);
    out.Member("ownGuid", p.ownGuid);
    out.Member("parentGuid", p.parentGuid);
    out.Member("a", p.a);
    out.Member("b", p.b);
    out.Key("params");
    WriteParams(out, p.params);
    out.Key("sections");
    out.BeginArray();
    for (const auto& [key, bytes] : p.sections) {
      out.BeginObject();
      out.Member("code", FourCCText(key.first));
      out.Member("subId", key.second);
      out.Base64Member("data", bytes);
      out.End();
    }
    out.End();
    out.Member("folder", p.folder);
    out.End();
  }
  out.End();
}

// Builds a separate library and moves it into `out` last, so a failure in any part leaves `out`
// unchanged.
void LibraryFromJson(const JsonIn& in, Library& out) {
  Library library;
  for (const JsonIn& item : in.Items()) {
    LibPart p;
    // The index is only checked against the part's position, starting at 1; it is not stored in
    // `p` here.
    if (item.At("index").Int<int32_t>() != library.Count() + 1) item.At("index").Fail("not its place");
    p.type = item.At("type").Int<int32_t>();
    p.fileName = item.At("fileName").Text(63);
    p.placeholder = item.At("placeholder").Flag();
    p.ownGuid = item.At("ownGuid").Text(127);
    p.parentGuid = item.At("parentGuid").Text(127);
    p.a = item.At("a").Number();
    p.b = item.At("b").Number();
    p.params = ParamsFromJson(item.At("params"));
    for (const JsonIn& s : item.At("sections").Items()) {
      // Code and subId together form the key, so one code may occur several times with different
      // subIds.
      const SectionKey key{FourCCOf(s.At("code")), s.At("subId").Int<int16_t>()};
      if (p.sections.count(key)) s.Fail("a section twice");
      p.sections[key] = s.At("data").Bytes(0);
    }
    p.folder = item.At("folder").Text(4096);
    library.Add(std::move(p));
  }
  out = std::move(library);
}

} // namespace planora
