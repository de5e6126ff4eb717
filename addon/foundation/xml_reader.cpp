#include "addon/foundation/xml_reader.h"

#include <cstring>
#include <new>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "addon/foundation/heap_blocks.h"
#include "addon/hostapi/hostapi.h"

namespace {

using xercesc::XMLUni;

// Most texts of a document are names and short values: their units and
// bytes lie on the stack, and only longer ones take a block.
constexpr XMLSize_t kStackUnits = 256;

// n units of XML text as 8-bit text, through the host's 16-bit conversion
// called as a CXString built of the zero-terminated units calls it: once,
// for the units up to the first zero and that terminator, the text ending
// at the first zero byte; no call for a null text. The bytes are held here,
// not in a string of their own, so that a text is copied once, into the
// string that keeps it. A block that cannot be had gives no text.
class ConvertedText {
 public:
  ConvertedText(const XMLCh* text, XMLSize_t n) {
    if (!text) return;
    uint16_t* units = unitsOnStack_;
    char* bytes = bytesOnStack_;
    if (n >= kStackUnits) {
      block_ = foundation::AllocateBlock((n + 1) * (sizeof(uint16_t) + 1));
      if (!block_) return;
      units = static_cast<uint16_t*>(block_);
      bytes = reinterpret_cast<char*>(units + n + 1);
    }
    XMLSize_t length = n;
    for (XMLSize_t k = 0; k < n; ++k) {
      units[k] = uint16_t(text[k]);
      if (units[k] == 0 && length == n) length = k;
    }
    units[n] = 0;
    if (length > XMLSize_t(kMaxUnits)) length = kMaxUnits;
    std::memset(bytes, 0, length + 1);
    hostapi::Kv().charFrom16(units, int32_t(length + 1), bytes, int32_t(length + 1));
    bytes[length] = 0;
    bytes_ = bytes;
  }
  ~ConvertedText() { foundation::FreeBlock(block_); }
  ConvertedText(const ConvertedText&) = delete;
  ConvertedText& operator=(const ConvertedText&) = delete;

  // The text, "" when there is none.
  const char* Text() const { return bytes_ ? bytes_ : ""; }
  // As a string of its own; without a buffer when there is no text.
  CXString String() const { return bytes_ ? CXString(bytes_) : CXString(); }

 private:
  // The most units a string takes before its terminator.
  static constexpr XMLSize_t kMaxUnits = XMLSize_t(INT32_MAX) - 1;

  uint16_t unitsOnStack_[kStackUnits];
  char bytesOnStack_[kStackUnits];
  void* block_ = nullptr;
  const char* bytes_ = nullptr;
};

XMLSize_t UnitCount(const XMLCh* text) { return text ? xercesc::XMLString::stringLen(text) : 0; }

} // namespace

CXMLTag::~CXMLTag() = default;

int32_t CXMLTag::TypeCode() const { return kCode; }

bool CXMLAttributeTexts::Append(const CXString& text) {
  try {
    texts_.push_back(text);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void CXMLTag::AddAttribute(const CXString& attributeName, const CXString& value) {
  if (!attributeName.HasBuffer() || !value.HasBuffer()) return;
  // Names and values stay at the same indices.
  if (names.Append(attributeName) && !values.Append(value)) names.RemoveLast();
}

bool CXMLTag::GetAttribute(const CXString& attributeName, CXString& value) const {
  value.Empty();
  for (int32_t i = 0; i < names.Count(); ++i) {
    if (names.Get(i)->EqualsNoCase(attributeName)) {
      value = *values.Get(i);
      return true;
    }
  }
  return false;
}

CXMLParser::~CXMLParser() { nodes_.Clear(); }

CXMLTag* CXMLParser::TagAt(int32_t i) const { return NodeCast<CXMLTag>(nodes_.GetNode(i)); }

int32_t CXMLParser::FindTag(const CXString& tagName, int32_t start) const {
  for (int32_t i = start < 0 ? 0 : start; i < nodes_.Count(); ++i) {
    const CXMLTag* tag = TagAt(i);
    if (tag && tag->name.EqualsNoCase(tagName)) return i;
  }
  return -1;
}

// Names are read as the document spells them, without namespace processing:
// a colon is one more character of a name, no prefix is looked up, and an
// xmlns attribute is listed like any other. The texts the add-on ships
// declare no namespace and name nothing with a colon, so their tags are the
// same either way, and the scan of each start tag is shorter.
CX_Expat_XMLParser::CX_Expat_XMLParser() {
  try {
    xercesc::XMLPlatformUtils::Initialize();
    initialised_ = true;
    limits_ = std::make_unique<xercesc::SecurityManager>();
    reader_ = new xercesc::SAX2XMLReaderImpl();
    reader_->setContentHandler(this);
    reader_->setErrorHandler(this);
    reader_->setLexicalHandler(this);
    reader_->setDeclarationHandler(this);
    reader_->setFeature(XMLUni::fgSAX2CoreNameSpaces, false);
    reader_->setFeature(XMLUni::fgSAX2CoreValidation, false);
    reader_->setFeature(XMLUni::fgXercesSchema, false);
    reader_->setFeature(XMLUni::fgXercesLoadSchema, false);
    reader_->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    reader_->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    reader_->setProperty(XMLUni::fgXercesSecurityManager, limits_.get());
  } catch (...) {
    delete reader_;
    reader_ = nullptr;
  }
}

CX_Expat_XMLParser::~CX_Expat_XMLParser() {
  delete reader_;
  limits_.reset();
  if (initialised_) xercesc::XMLPlatformUtils::Terminate();
}

// A parse that failed leaves its depth and current tag behind; the next
// document starts from the top again, so that its tags do not hang inside
// the broken one's.
bool CX_Expat_XMLParser::Parse(const CXString&, const CXString& text) {
  if (!reader_) return false;
  depth_ = 0;
  current_ = nullptr;
  try {
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.GetText()),
                                      XMLSize_t(text.GetLength()), "", false);
    // The text outlives the parse: it is read where it lies, not copied.
    source.setCopyBufToStream(false);
    reader_->parse(source);
  } catch (...) {
    return false;
  }
  return true;
}

void CX_Expat_XMLParser::startElement(const XMLCh* const, const XMLCh* const,
                                      const XMLCh* const qname,
                                      const xercesc::Attributes& attrs) {
  auto* tag = new (std::nothrow) CXMLTag;
  if (!tag) return;
  {
    const ConvertedText name(qname, UnitCount(qname));
    tag->name.Assign(name.Text());
  }
  tag->depth = depth_ + 1;
  for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
    const XMLCh* attributeName = attrs.getQName(i);
    const XMLCh* value = attrs.getValue(i);
    const ConvertedText convertedName(attributeName, UnitCount(attributeName));
    const ConvertedText convertedValue(value, UnitCount(value));
    tag->AddAttribute(convertedName.String(), convertedValue.String());
  }
  if (!nodes_.AddNode(tag, current_)) {
    delete tag;
    return;
  }
  ++depth_;
  current_ = tag;
}

void CX_Expat_XMLParser::endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) {
  if (!current_) return;
  --depth_;
  current_ = current_->parent == -1 ? nullptr : TagAt(current_->parent);
}

// The element's text is the concatenation of its character chunks, trimmed
// of blanks after each chunk; line breaks between child elements stay.
void CX_Expat_XMLParser::characters(const XMLCh* const chars, const XMLSize_t length) {
  if (!current_ || length > XMLSize_t(INT32_MAX)) return;
  const ConvertedText converted(chars, length);
  if (!current_->text.HasBuffer()) current_->text.Assign("");
  current_->text.AppendN(converted.Text(), int32_t(length));
  current_->text.Trim();
}

void CX_Expat_XMLParser::RefuseOutside(const XMLCh* publicId, const XMLCh* systemId) const {
  const bool outside = (publicId && *publicId) || (systemId && *systemId);
  if (refuseExternal_ && outside) throw xercesc::SAXException("declarations outside the document");
}

void CX_Expat_XMLParser::startDTD(const XMLCh* const, const XMLCh* const publicId,
                                  const XMLCh* const systemId) {
  RefuseOutside(publicId, systemId);
}

void CX_Expat_XMLParser::externalEntityDecl(const XMLCh* const, const XMLCh* const publicId,
                                            const XMLCh* const systemId) {
  RefuseOutside(publicId, systemId);
}
