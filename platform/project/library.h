// The project's library: parts indexed from 1, each with its type, file
// name, GUID-pair texts, default sizes and parameters and its sections by
// (code, sub-id). Parts are created one at a time: create, sections (opened,
// written and ended, or added whole), save. A placeholder part stands for a
// part that is missing; a search finds it flagged, and a part of that name
// created later takes its index.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "addon/hostapi/host_table.h"
#include "platform/project/stored_records.h"

namespace planora {

using SectionKey = std::pair<uint32_t, int16_t>;

struct LibPart {
  int32_t index = 0;
  int32_t type = 0;
  std::string fileName;
  bool placeholder = false;
  std::string ownGuid, parentGuid;
  double a = 1.0, b = 1.0;
  StoredParams params;
  std::map<SectionKey, std::vector<uint8_t>> sections;
  std::string folder; // where an add-on created it; empty for the host's own

  // The record's fields (type, index, name, flags, texts).
  void FillRecord(PlLibPartRecord& r) const;
};

class Library {
 public:
  const std::vector<LibPart>& All() const { return parts_; }
  int32_t Count() const { return int32_t(parts_.size()); }
  LibPart* Find(int32_t index);
  // The part of that type and file name (a placeholder too).
  LibPart* Search(int32_t type, const std::string& fileName);
  // Appends a part under the next index (a project being built or loaded).
  int32_t Add(LibPart part);

  // One part under construction at a time; 0x810600CC when a part that is
  // not a placeholder has the name already.
  PlErr BeginCreate(LibPart part);
  bool Creating() const { return creating_.has_value(); }
  PlErr NewSection(const PlSectionHeader& header);
  PlErr WriteSection(const uint8_t* bytes, int32_t length);
  PlErr EndSection();
  PlErr AddSection(const PlSectionHeader& header, std::vector<uint8_t> bytes);
  // Ends the construction: the part joins the library (taking the index of
  // a placeholder of its name); its index is answered.
  PlErr Save(int32_t& index);
  PlErr UpdateSection(int32_t index, const PlSectionHeader& header, std::vector<uint8_t> bytes);

  // The parameter section's bytes ('PARD'), as the host builds them, and back.
  static std::vector<uint8_t> BuildParamSection(double a, double b, const StoredParams& params);
  static bool ReadParamSection(const std::vector<uint8_t>& bytes, double& a, double& b,
                               StoredParams& params);

  int32_t sectionChecks = 0;
  int32_t sectionFixups = 0;

 private:
  struct Construction {
    explicit Construction(LibPart p) : part(std::move(p)) {}
    LibPart part;
    bool sectionOpen = false;
    SectionKey openKey{};
    std::vector<uint8_t> text;
  };
  PlErr PutSection(LibPart& part, SectionKey key, std::vector<uint8_t> bytes);

  std::vector<LibPart> parts_;
  std::optional<Construction> creating_;
};

} // namespace planora
