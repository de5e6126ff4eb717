// The collector rows of the tree dialogs' main tree: which collector rows
// ("Walls", "Doors", "HVAC Elements", ...) an element row is filed under,
// as the tree parameters text says. The text is an XML document whose
// "CollectorNode" elements (nested in one another for nested collectors)
// each hold a "CollectedItems" element whose children are named after the
// IFC types they collect; a collector row shows the string-list item of
// its "ResId", else its "Name".
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <deque>

#include "addon/foundation/foundation.h"

namespace tree {

constexpr int32_t kTreeParametersResource = 1343;
// Collectors nest at most this deep; a deeper one is filed in its eight
// innermost.
constexpr int32_t kCollectorDepth = 8;

// The tree parameters parsed from the add-on's text (or from the text
// given); null when the text is not a well-formed document.
std::unique_ptr<CX_Expat_XMLParser> LoadTreeParameters();
std::unique_ptr<CX_Expat_XMLParser> LoadTreeParameters(const CXString& text);

// The collectors of one node class: the element indices of its chain of
// "CollectorNode" elements, innermost first, -1 where the chain is shorter.
struct CollectorRecord {
  int32_t classId = 0;
  std::array<int32_t, kCollectorDepth> entries{-1, -1, -1, -1, -1, -1, -1, -1};
  int32_t Depth() const;
};

// The chain of the first element (in document order) named after the IFC
// type, without regard to case; false when no element names it.
bool CollectorChainOf(const CXMLParser& definitions, const char* ifcTypeName, CollectorRecord& record);

// The text of a collector row: the string-list item of the element's
// "ResId" when that reads as a non-zero number, else its "Name" (empty
// when it has none); empty for an element without "ResId".
CXString CollectorRowText(const CXMLParser& definitions, int32_t element);

// The records a viewer has made, one per class id, made the first time a
// node of the class is filed and kept for the viewer's life.
class CollectorRecords {
 public:
  // The record of the class, made from the type name when there is none
  // yet; null when the type has no collector.
  const CollectorRecord* RecordFor(const CXMLParser& definitions, int32_t classId, const char* ifcTypeName);

 private:
  std::deque<CollectorRecord> records_;  // a record stays where it is as others join
};

}  // namespace tree
