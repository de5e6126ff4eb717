// Parameter lists as the host keeps them: every entry reads back as the 568
// bytes it was added with (whatever its fields hold, to their last byte),
// with its own array values, through the slot calls' handles and the part's
// parameter section; lists compare equal only when every byte does.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/harness/harness.h"
#include "platform/project/library.h"
#include "platform/project/record_bytes.h"
#include "platform/project/stored_records.h"
#include "platform/table/handle_transfer.h"

namespace planora {
namespace {

// An entry together with the bytes of its array values, kept apart from the entry itself. The
// array stays empty for an entry that holds a single value.
struct Added {
  PlParamEntry entry{};
  std::vector<uint8_t> array;
};

// Fields not set here are zero. The copy is not bounded, so the name must fit the field; a name of
// the full 32 bytes leaves no room for a NUL.
PlParamEntry Named(const std::string& name, int32_t type = 2) {
  PlParamEntry e{};
  e.type = type;
  std::memcpy(e.name, name.data(), name.size());
  return e;
}

// Every byte of the entry set, none of its fields ended by a NUL.
PlParamEntry Full() {
  PlParamEntry e;
  auto* b = reinterpret_cast<uint8_t*>(&e);
  // The pattern runs from 1 to 251 and starts again (byte 250 holds 251, byte 251 holds 1), so no
  // byte is zero and a shifted or swapped stretch shows up.
  for (size_t k = 0; k < sizeof e; ++k) b[k] = uint8_t(k % 251 + 1);
  // Keeps the entry from counting as an array, whose value field would be taken for a handle in
  // the handle test.
  e.dimension = 0;
  return e;
}

// Text cut short by a NUL with bytes after it, and fields whose only
// bytes are at their ends.
PlParamEntry Tails() {
  // The explicit length of 5 carries the bytes past the first NUL, so name[4] is 'x' although the
  // text reads as "ab".
  PlParamEntry e = Named(std::string("ab\0\0x", 5), 12);
  e.description[255] = 'd';
  e.value[0] = 0;
  e.value[255] = 0x80;
  e.reserved = 7;
  e.flags = -1;
  e.reserved2[5] = 9;
  return e;
}

// The value field stays zero; the array's bytes travel beside the entry, and the handle test
// relies on that zero.
PlParamEntry ArrayOf(const std::string& name, int32_t type, int32_t rows, int32_t columns) {
  PlParamEntry e = Named(name, type);
  e.dimension = PlParamArray;
  e.rows = rows;
  e.columns = columns;
  return e;
}

std::vector<uint8_t> Doubles(std::vector<double> v) {
  std::vector<uint8_t> out(v.size() * sizeof(double));
  std::memcpy(out.data(), v.data(), out.size());
  return out;
}

// Entries whose name, description and value end at every byte of a word
// and of the words around it.
std::vector<Added> EndingAtEachByte() {
  std::vector<Added> out;
  for (size_t n = 1; n <= sizeof(PlParamEntry::name); ++n) {
    PlParamEntry e = Named(std::string(n, 'n'));
    // The set bytes move in opposite directions: n = 1 sets description[7] and value[255], n = 32
    // sets description[255] and value[224].
    e.description[n * 8 - 1] = 'd';
    e.value[sizeof e.value - n] = 'v';
    out.push_back({e, {}});
  }
  return out;
}

struct Case {
  const char* name;
  std::vector<Added> entries;
};

// The last case must stay last and keep its entry order, since the inequality test takes it with
// back() and changes its entries by index.
std::vector<Case> Cases() {
  PlParamEntry width = Named("Width");
  std::memcpy(width.description, "The width", 9);
  const double w = 1.25;
  std::memcpy(width.value, &w, sizeof w);
  PlParamEntry fullName = Named(std::string(32, 'N'), 12);
  std::memset(fullName.value, 'v', sizeof fullName.value);
  const std::vector<uint8_t> texts = {'a', 0, 'b', 'b', 0, 0};
  return {
      {"no entries", {}},
      {"an entry of zeros", {{PlParamEntry{}, {}}}},
      {"short fields", {{width, {}}, {Named("H"), {}}}},
      {"full-length fields", {{Full(), {}}, {fullName, {}}}},
      {"bytes after the text and at the fields' ends", {{Tails(), {}}, {width, {}}}},
      {"fields ending at each byte of a word", EndingAtEachByte()},
      {"arrays among single values",
       {{width, {}},
        {ArrayOf("GRID", 2, 2, 3), Doubles({0, 1, 2, 3, 4, 5})},
        {ArrayOf("NAMES", 12, 1, 2), texts},
        {ArrayOf("NONE", 2, 0, 0), {}},
        {Tails(), {}}}},
  };
}

StoredParams Store(const Case& c) {
  StoredParams p;
  for (const Added& a : c.entries) p.Append(a.entry, a.array);
  return p;
}

// Comparing raw bytes covers what lies after a NUL and in the reserved fields, which a comparison
// of texts would miss.
std::vector<uint8_t> BytesOf(const PlParamEntry& e) {
  const auto* b = reinterpret_cast<const uint8_t*>(&e);
  return {b, b + sizeof e};
}

// Checks each entry and array by index, then that Entries() is the entries' bytes end to end
// without the arrays. A failed count returns from this helper only; the calling test goes on.
void ExpectHolds(const StoredParams& p, const Case& c) {
  ASSERT_EQ(p.Count(), int32_t(c.entries.size()));
  std::vector<uint8_t> all;
  for (size_t k = 0; k < c.entries.size(); ++k) {
    const std::vector<uint8_t> want = BytesOf(c.entries[k].entry);
    EXPECT_EQ(BytesOf(p.Entry(int32_t(k))), want) << "entry " << k;
    const auto array = p.Array(int32_t(k));
    EXPECT_EQ(std::vector<uint8_t>(array.begin(), array.end()), c.entries[k].array) << "array " << k;
    all.insert(all.end(), want.begin(), want.end());
  }
  EXPECT_EQ(p.Entries(), all);
}

TEST(StoredParamsTest, EachEntryReadsBackAsItsBytesAndArray) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    StoredParams p = Store(c);
    ExpectHolds(p, c);
    p.ShrinkToFit();
    ExpectHolds(p, c);
    // The shrunk list is compared with one freshly built, so spare room must not count in
    // equality.
    EXPECT_EQ(p, Store(c));
    // A list given its first entries, shrunk and read, then the rest.
    for (size_t split = 1; split < c.entries.size(); ++split) {
      // Appending after a shrink must leave the earlier entries intact. Lists of fewer than two
      // entries have no split and skip this loop.
      StoredParams grown;
      for (size_t k = 0; k < split; ++k) grown.Append(c.entries[k].entry, c.entries[k].array);
      grown.ShrinkToFit();
      ASSERT_EQ(grown.Count(), int32_t(split));
      for (size_t k = split; k < c.entries.size(); ++k) grown.Append(c.entries[k].entry, c.entries[k].array);
      ExpectHolds(grown, c);
      EXPECT_EQ(grown, p) << "split at " << split;
    }
  }
}

TEST(StoredParamsTest, HandlesAndThePartsSectionCarryTheSameEntries) {
  Harness h;
  MemoryManager& m = h.memory();
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const StoredParams p = Store(c);
    const PlHandle list = WriteParams(m, p);
    // Holds for the list without entries too: it gets a handle of its own, to a block of size 0.
    ASSERT_NE(list, 0u);
    ASSERT_EQ(m.Size(list), int32_t(c.entries.size() * sizeof(PlParamEntry)));
    const auto* at = static_cast<const uint8_t*>(m.Address(list));
    for (size_t k = 0; k < c.entries.size(); ++k, at += sizeof(PlParamEntry)) {
      std::vector<uint8_t> entry(at, at + sizeof(PlParamEntry));
      if (c.entries[k].entry.dimension != PlParamArray) {
        EXPECT_EQ(entry, BytesOf(c.entries[k].entry)) << k;
        continue;
      }
      // In the written list an array entry's value begins with the handle of a block holding the
      // array's bytes.
      const auto owned = Field<PlHandle>(at, offsetof(PlParamEntry, value));
      std::vector<uint8_t> values;
      ASSERT_TRUE(ReadHandleBytes(m, owned, values));
      EXPECT_EQ(values, c.entries[k].array) << k;
      // Clearing the handle in the copy restores the zero value the entry was built with, so all
      // its other bytes can be compared.
      SetField<PlHandle>(entry.data(), offsetof(PlParamEntry, value), 0);
      EXPECT_EQ(entry, BytesOf(c.entries[k].entry)) << k;
    }
    StoredParams read;
    ASSERT_TRUE(ReadParams(m, list, read));
    EXPECT_EQ(read, p);
    // Entries read back have no handle left in their value field, or they would differ from the
    // bytes they were added with.
    ExpectHolds(read, c);
    FreeParams(m, list);

    double a = 0, b = 0;
    StoredParams fromSection;
    // The section is built and read without the memory manager, so the arrays have to travel
    // inside it.
    ASSERT_TRUE(Library::ReadParamSection(Library::BuildParamSection(0.5, 2.0, p), a, b, fromSection));
    EXPECT_EQ(fromSection, p);
    ExpectHolds(fromSection, c);
  }
  // Freeing each list must also have freed the array blocks its entries pointed to.
  EXPECT_EQ(m.LiveBlocks(), 0u);
}

TEST(StoredParamsTest, ListsDifferingInAnyByteOrArrayAreNotEqual) {
  // A copy, because the vector from Cases() is gone after this statement. Entry 0 is "Width", 1
  // "GRID", 3 the empty array "NONE" and 4 the one from Tails().
  const Case base = Cases().back();
  const StoredParams p = Store(base);
  // Each change is made to a copy of the list's entries.
  const std::vector<std::pair<const char*, void (*)(std::vector<Added>&)>> changes = {
      {"a byte past a text's NUL", [](std::vector<Added>& e) { e[4].entry.name[4] = 'y'; }},
      {"the last byte of the value", [](std::vector<Added>& e) { e[0].entry.value[255] = 1; }},
      {"the name's last byte moved to the description's start",
       [](std::vector<Added>& e) {
         // "Width" + "The width" becomes "Widt" + "hThe width": the texts run together are the
         // same, so only where one field ends and the next begins tells the lists apart.
         e[0].entry.name[4] = 0;
         std::memcpy(e[0].entry.description, "hThe width", 10);
       }},
      {"a field kept whole", [](std::vector<Added>& e) { e[1].entry.reserved2[0] = 1; }},
      {"an array's last byte", [](std::vector<Added>& e) { e[1].array.back() ^= 1; }},
      {"an array one byte longer", [](std::vector<Added>& e) { e[3].array.push_back(0); }},
      {"one entry fewer", [](std::vector<Added>& e) { e.pop_back(); }},
  };
  for (const auto& [name, change] : changes) {
    // Starting from a fresh copy each time means every inequality rests on one change alone.
    Case changed = base;
    change(changed.entries);
    EXPECT_NE(Store(changed), p) << name;
  }
}

}  // namespace
}  // namespace planora
