/*
 * Keeps the library's parts in index order and builds new ones section by section. A creation runs
 * from BeginCreate to Save, with each section either streamed through NewSection, WriteSection and
 * EndSection or given whole to AddSection; creating_ holds the one part under way, and calls out
 * of that order are refused. Sections of new and existing parts alike go through PutSection, which
 * also decodes a parameter section into the part. BuildParamSection and ReadParamSection write and
 * parse the same byte layout.
 */
#include "platform/project/library.h"

#include <cstring>

#include "platform/project/record_bytes.h"

namespace planora {

namespace {

constexpr uint32_t kParamSection = PlFourCC("PARD");
constexpr size_t kEntrySize = sizeof(PlParamEntry);

void Append(std::vector<uint8_t>& out, const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  out.insert(out.end(), b, b + n);
}

bool IsArray(const uint8_t* entry) {
  return Field<int16_t>(entry, offsetof(PlParamEntry, dimension)) == PlParamArray;
}

} // namespace

void LibPart::FillRecord(PlLibPartRecord& r) const {
  r.type = type;
  r.index = index;
  SetTextField(r.fileName, 0, sizeof r.fileName, fileName);
  r.placeholder = placeholder ? 1 : 0;
  SetTextField(r.ownGuid, 0, sizeof r.ownGuid, ownGuid);
  SetTextField(r.parentGuid, 0, sizeof r.parentGuid, parentGuid);
}

LibPart* Library::Find(int32_t index) {
  if (index < 1 || index > Count()) return nullptr;
  return &parts_[size_t(index - 1)];
}

LibPart* Library::Search(int32_t type, const std::string& fileName) {
  for (LibPart& p : parts_)
    if (p.type == type && p.fileName == fileName) return &p;
  return nullptr;
}

int32_t Library::Add(LibPart part) {
  part.index = Count() + 1;
  parts_.push_back(std::move(part));
  return Count();
}

PlErr Library::BeginCreate(LibPart part) {
  if (creating_) return PlErr_BadParameter;
  if (part.fileName.empty()) return PlErr_BadParameter;
  // A placeholder of the same name does not block the creation, because Save puts the new part in
  // its place.
  for (const LibPart& p : parts_)
    if (!p.placeholder && p.fileName == part.fileName) return PlErr_NameTaken;
  part.index = 0;
  part.placeholder = false;
  creating_.emplace(std::move(part));
  return PlErr_None;
}

PlErr Library::NewSection(const PlSectionHeader& header) {
  if (!creating_ || creating_->sectionOpen) return PlErr_BadParameter;
  creating_->sectionOpen = true;
  creating_->openKey = {header.code, header.subId};
  creating_->text.clear();
  return PlErr_None;
}

PlErr Library::WriteSection(const uint8_t* bytes, int32_t length) {
  if (!creating_ || !creating_->sectionOpen || length < 0 || (length > 0 && !bytes))
    return PlErr_BadParameter;
  creating_->text.insert(creating_->text.end(), bytes, bytes + length);
  return PlErr_None;
}

PlErr Library::EndSection() {
  if (!creating_ || !creating_->sectionOpen) return PlErr_BadParameter;
  // Closed before the content is judged, so a section refused by PutSection leaves the creation
  // open for another try.
  creating_->sectionOpen = false;
  return PutSection(creating_->part, creating_->openKey, std::move(creating_->text));
}

PlErr Library::AddSection(const PlSectionHeader& header, std::vector<uint8_t> bytes) {
  if (!creating_ || creating_->sectionOpen) return PlErr_BadParameter;
  return PutSection(creating_->part, {header.code, header.subId}, std::move(bytes));
}

PlErr Library::PutSection(LibPart& part, SectionKey key, std::vector<uint8_t> bytes) {
  // Parsed before it is stored: a malformed parameter section leaves the part's old values and
  // bytes as they were.
  if (key.first == kParamSection &&
      !ReadParamSection(bytes, part.a, part.b, part.params))
    return PlErr_BadParameter;
  part.sections[key] = std::move(bytes);
  return PlErr_None;
}

PlErr Library::Save(int32_t& index) {
  if (!creating_ || creating_->sectionOpen) return PlErr_BadParameter;
  LibPart part = std::move(creating_->part);
  creating_.reset();
  for (LibPart& p : parts_)
    if (p.placeholder && p.fileName == part.fileName) {
      // The new part takes over the placeholder's index, so whatever refers to that index now
      // finds it. This must precede the move, which overwrites p.
      part.index = p.index;
      p = std::move(part);
      index = p.index;
      return PlErr_None;
    }
  index = Add(std::move(part));
  return PlErr_None;
}

PlErr Library::UpdateSection(int32_t index, const PlSectionHeader& header,
                             std::vector<uint8_t> bytes) {
  LibPart* p = Find(index);
  if (!p) return PlErr_NotFound;
  return PutSection(*p, {header.code, header.subId}, std::move(bytes));
}

// The layout is a and b in 8 bytes each, a 4-byte count, the entries, then for each array entry in
// order its length in bytes and its values. Two entries, one of them an array of 24 bytes, make 20
// + 2 * kEntrySize + 4 + 24 bytes.
std::vector<uint8_t> Library::BuildParamSection(double a, double b, const StoredParams& params) {
  std::vector<uint8_t> out;
  Append(out, &a, 8);
  Append(out, &b, 8);
  const int32_t count = params.Count();
  Append(out, &count, 4);
  const std::vector<uint8_t> entries = params.Entries();
  Append(out, entries.data(), entries.size());
  for (int32_t k = 0; k < count; ++k) {
    if (!IsArray(entries.data() + size_t(k) * kEntrySize)) continue;
    const std::span<const uint8_t> values = params.Array(k);
    const auto n = int32_t(values.size());
    Append(out, &n, 4);
    Append(out, values.data(), values.size());
  }
  return out;
}

bool Library::ReadParamSection(const std::vector<uint8_t>& bytes, double& a, double& b,
                               StoredParams& params) {
  if (bytes.size() < 20) return false;
  const int32_t count = Field<int32_t>(bytes.data(), 16);
  // Dividing the room left, instead of multiplying the count, keeps a huge count from overflowing.
  // It also means that at starts no further than the end, so the subtractions below cannot wrap.
  if (count < 0 || size_t(count) > (bytes.size() - 20) / kEntrySize) return false;
  StoredParams read;
  size_t at = 20 + size_t(count) * kEntrySize;
  for (int32_t k = 0; k < count; ++k) {
    PlParamEntry entry;
    // Copied out because an entry behind the 20-byte head need not be aligned for PlParamEntry.
    std::memcpy(&entry, bytes.data() + 20 + size_t(k) * kEntrySize, kEntrySize);
    std::span<const uint8_t> values;
    if (IsArray(reinterpret_cast<const uint8_t*>(&entry))) {
      if (bytes.size() - at < 4) return false;
      const int32_t n = Field<int32_t>(bytes.data(), at);
      at += 4;
      if (n < 0 || size_t(n) > bytes.size() - at) return false;
      values = {bytes.data() + at, size_t(n)};
      at += size_t(n);
    }
    read.Append(entry, values);
  }
  read.ShrinkToFit();
  // Bytes left over make the section invalid too. The outputs are set only after this last check,
  // so a refusal leaves them untouched.
  if (at != bytes.size()) return false;
  a = Field<double>(bytes.data(), 0);
  b = Field<double>(bytes.data(), 8);
  params = std::move(read);
  return true;
}

} // namespace planora
