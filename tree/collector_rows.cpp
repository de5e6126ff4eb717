/*
 * Loads the XML that describes the tree's collectors and answers two questions from it: which
 * collector elements enclose an IFC type, and what text a collector's row shows.
 * LoadTreeParameters yields the parsed document that the other functions search. CollectorRecords
 * walks the chain once for each class id and then returns the stored record. Records hold element
 * indexes, so they are valid only with the document they were made from.
 */
#include "tree/collector_rows.h"

#include <charconv>
#include <cstring>
#include <new>

namespace tree {

namespace {

constexpr const char* kDocumentName = "IfcTreeParams (ResID:1343)";

bool IsCollectorNode(const CXMLTag* tag) { return tag && tag->name.EqualsTextNoCase("CollectorNode"); }

// A whole non-zero number of the text, 0 otherwise.
int32_t NonZeroNumber(const CXString& text) {
  const char* begin = text.GetText();
  if (!begin) return 0;
  const char* end = begin + std::strlen(begin);
  int32_t value = 0;
  // The whole text must be a number: "12a" stops early and one too large for 32 bits fails, and
  // both give 0.
  const auto [at, ec] = std::from_chars(begin, end, value);
  return ec == std::errc() && at == end ? value : 0;
}

}  // namespace

std::unique_ptr<CX_Expat_XMLParser> LoadTreeParameters() {
  IFCXString text;
  text.PutTextResource(kTreeParametersResource);
  return LoadTreeParameters(text);
}

std::unique_ptr<CX_Expat_XMLParser> LoadTreeParameters(const CXString& text) {
  std::unique_ptr<CX_Expat_XMLParser> parser(new (std::nothrow) CX_Expat_XMLParser);
  if (!parser) return nullptr;
  // The text ships with the add-on and needs nothing from outside.
  parser->RefuseExternalDeclarations(true);
  // A parse that fails or throws ends in a null result, so no exception reaches the caller.
  try {
    if (!parser->Parse(CXString(kDocumentName), text)) return nullptr;
  } catch (...) {
    return nullptr;
  }
  return parser;
}

int32_t CollectorRecord::Depth() const {
  int32_t n = 0;
  while (n < kCollectorDepth && entries[size_t(n)] >= 0) ++n;
  return n;
}

bool CollectorChainOf(const CXMLParser& definitions, const char* ifcTypeName, CollectorRecord& record) {
  if (!ifcTypeName || !*ifcTypeName) return false;
  const int32_t found = definitions.FindTag(CXString(ifcTypeName), 0);
  const CXMLTag* type = definitions.TagAt(found);
  if (!type) return false;
  // Depth stops at the first -1, so unused places must hold it.
  record.entries.fill(-1);
  // The type's collector is the parent of its parent ("CollectedItems"),
  // and each "CollectorNode" around it holds it in turn.
  const CXMLTag* items = definitions.TagAt(type->parent);
  const CXMLTag* at = items ? definitions.TagAt(items->parent) : nullptr;
  // The innermost collector comes first; outer ones beyond the array's size are dropped.
  for (size_t n = 0; n < record.entries.size() && IsCollectorNode(at); ++n) {
    record.entries[n] = at->ownIndex;
    at = definitions.TagAt(at->parent);
  }
  // A type without collectors also succeeds, with depth 0.
  return true;
}

CXString CollectorRowText(const CXMLParser& definitions, int32_t element) {
  const CXMLTag* tag = definitions.TagAt(element);
  CXString resId;
  if (!tag || !tag->GetAttribute(CXString("ResId"), resId)) return CXString("");
  // A number such as 40000 would not survive the cast to 16 bits, so the row takes its Name
  // instead.
  if (const int32_t item = NonZeroNumber(resId); item > 0 && item <= INT16_MAX) {
    IFCXString text;
    text.PutProgressText(int16_t(item));
    return CXString(text.GetText());
  }
  CXString name;
  return tag->GetAttribute(CXString("Name"), name) ? name : CXString("");
}

const CollectorRecord* CollectorRecords::RecordFor(const CXMLParser& definitions, int32_t classId,
                                                   const char* ifcTypeName) {
  for (const CollectorRecord& r : records_)
    if (r.classId == classId) return &r;
  CollectorRecord record;
  record.classId = classId;
  // A failed lookup is not stored, so the next call searches again.
  if (!CollectorChainOf(definitions, ifcTypeName, record)) return nullptr;
  records_.push_back(record);
  return &records_.back();
}

}  // namespace tree
