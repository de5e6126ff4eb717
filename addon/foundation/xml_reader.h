// The add-on's XML reader: a document held in memory becomes a tree of
// CXMLTag nodes in a node table, which callers walk by node index. Node
// indices follow the document order of the start tags.
//
// The reader never loads anything from outside the document: no external DTD,
// no external entity, no schema. A reference to an external entity ends the
// parse as a fatal error, and entity expansion is bounded.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <xercesc/sax2/DefaultHandler.hpp>

#include "addon/foundation/cx_string.h"
#include "addon/foundation/paged_array.h"
#include "addon/foundation/tree_node_table.h"

XERCES_CPP_NAMESPACE_BEGIN
class SAX2XMLReaderImpl;
class SecurityManager;
XERCES_CPP_NAMESPACE_END

// The attribute names or the attribute values of one tag, in document
// order. A tag has few: they are held in a plain list, not in pages of 256
// texts each, which for the thousands of tags of a document would take
// tens of megabytes. An index outside the list yields a spare empty text.
class CXMLAttributeTexts {
 public:
  // False, the text not stored, when memory runs out.
  bool Append(const CXString& text);
  int32_t Count() const { return static_cast<int32_t>(texts_.size()); }
  const CXString* Get(int32_t i) const { return i >= 0 && i < Count() ? &texts_[static_cast<size_t>(i)] : &spare_; }
  void RemoveLast() {
    if (!texts_.empty()) texts_.pop_back();
  }

 private:
  std::vector<CXString> texts_;
  CXString spare_;
};

class CXMLTag : public CXTreeNode {
 public:
  static constexpr int32_t kCode = TypeCodeOf("XMLT");

  CXMLTag() = default;
  ~CXMLTag() override;
  int32_t TypeCode() const override;

  // Ignored when either string has no buffer.
  void AddAttribute(const CXString& name, const CXString& value);
  // The value of the first attribute of that name, compared without case.
  bool GetAttribute(const CXString& name, CXString& value) const;
  int32_t AttributeCount() const { return names.Count(); }

  int32_t depth = 0; // 1 for the document element
  CXString name;
  CXString text;
  CXMLAttributeTexts names;
  CXMLAttributeTexts values;
};

class CXMLParser {
 public:
  CXMLParser() = default;
  virtual ~CXMLParser();
  CXMLParser(const CXMLParser&) = delete;
  CXMLParser& operator=(const CXMLParser&) = delete;

  // Adds the document's tags to the table; false when the document is not
  // well formed, the tags read before the error staying in the table.
  virtual bool Parse(const CXString& documentName, const CXString& text) = 0;

  // The lowest index from start on holding a tag of that name (without case).
  int32_t FindTag(const CXString& name, int32_t start) const;
  CXMLTag* TagAt(int32_t i) const;
  const CXTreeNodeTable& Nodes() const { return nodes_; }

 protected:
  CXTreeNodeTable nodes_;
  int32_t depth_ = 0;
};

class CX_Expat_XMLParser : public CXMLParser, public xercesc::DefaultHandler {
 public:
  CX_Expat_XMLParser();
  ~CX_Expat_XMLParser() override;

  bool Parse(const CXString& documentName, const CXString& text) override;
  // With the switch on, a DOCTYPE that names a DTD or declares an entity
  // outside the document ends the parse unread, for texts the add-on ships,
  // which need neither; off, such a DOCTYPE is read without loading them.
  void RefuseExternalDeclarations(bool on) { refuseExternal_ = on; }

  void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                    const xercesc::Attributes& attrs) override;
  void endElement(const XMLCh* const uri, const XMLCh* const localname,
                  const XMLCh* const qname) override;
  void characters(const XMLCh* const chars, const XMLSize_t length) override;
  void startDTD(const XMLCh* const name, const XMLCh* const publicId,
                const XMLCh* const systemId) override;
  void externalEntityDecl(const XMLCh* const name, const XMLCh* const publicId,
                          const XMLCh* const systemId) override;

 private:
  void RefuseOutside(const XMLCh* publicId, const XMLCh* systemId) const;

  bool initialised_ = false;
  bool refuseExternal_ = false;
  std::unique_ptr<xercesc::SecurityManager> limits_;
  xercesc::SAX2XMLReaderImpl* reader_ = nullptr;
  CXMLTag* current_ = nullptr;
};
