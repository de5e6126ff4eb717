// One pass of the Part 21 parser over a file's DATA records, straight from
// the text and apart from the toolkit's instance model, so that it judges
// what a writer put into the file rather than what a reader made of it. It
// keeps the roots with their GlobalIds and owner histories, the owner
// histories that mark deletion, the containment relationships and the
// entity type of every instance, and judges each record's values against
// its entity type as it goes: mandatory values, unset aggregate members,
// aggregate sizes, the number of values.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace p21tool {

// The kinds of findings, numbered as the check prints them.
enum class FindingCode : int32_t {
  kDuplicateGlobalId = 1,
  kMandatoryUnset = 2,
  kUnsetMember = 3,
  kAggregateSize = 4,
  kContainedTwice = 5,
  kValueCount = 6,
};

struct Finding {
  FindingCode code;
  uint32_t number;  // the instance the finding is about
  std::string text;
};

struct RootRecord {
  uint32_t number = 0;
  int32_t entity = -1;
  bool globalIdSet = false;
  std::string globalId;
  uint32_t ownerHistory = 0;  // 0 when not a reference
};

struct ContainmentRecord {
  uint32_t number = 0;
  uint32_t ownerHistory = 0;
  std::vector<uint32_t> elements;
};

class ModelScan {
 public:
  // False with the reason when the file could not be opened as a Part 21
  // file or its DATA section could not be read to its end.
  bool Read(const std::string& path, std::string& why);

  const std::vector<RootRecord>& Roots() const { return roots_; }
  const std::vector<ContainmentRecord>& Containments() const { return containments_; }
  // The findings of single records, in the file's order.
  const std::vector<Finding>& RecordFindings() const { return findings_; }

  // The instance's owner history says DELETED.
  bool MarkedDeleted(uint32_t ownerHistory) const { return deletedHistories_.count(ownerHistory) != 0; }
  // The entity name of an instance, "?" when no record of it was judged.
  const char* EntityName(uint32_t number) const;

 private:
  std::vector<RootRecord> roots_;
  std::vector<ContainmentRecord> containments_;
  std::vector<Finding> findings_;
  std::unordered_set<uint32_t> deletedHistories_;
  std::unordered_map<uint32_t, int32_t> entityOf_;
};

}  // namespace p21tool
