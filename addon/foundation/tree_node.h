// Nodes of the add-on's two trees (the XML tag tree and the IFC tree). A node
// is linked to its parent, first child and siblings by index into its node
// table, never by pointer. Siblings form a closed ring in both directions: the
// first child's previous sibling is the last child, and a node without
// siblings (a root too) is a ring of one.
#pragma once

#include <cstdint>

class CXStream;

// A four-character type code as an int, the first character most significant.
constexpr int32_t TypeCodeOf(const char (&c)[5]) {
  return int32_t((uint32_t(uint8_t(c[0])) << 24) | (uint32_t(uint8_t(c[1])) << 16) |
                 (uint32_t(uint8_t(c[2])) << 8) | uint32_t(uint8_t(c[3])));
}

class CXTreeNode {
 public:
  CXTreeNode() = default;
  virtual ~CXTreeNode();
  virtual int32_t TypeCode() const = 0;

  // Indices in the node table, -1 for none.
  int32_t parent = -1;
  int32_t firstChild = -1;
  int32_t nextSibling = -1;
  int32_t prevSibling = -1;
  int32_t ownIndex = -1;

 protected:
  CXTreeNode(const CXTreeNode&) = default;
  CXTreeNode& operator=(const CXTreeNode&) = default;
};

// A node whose links are stored in a byte stream as five ints: parent, first
// child, next sibling, previous sibling, own index.
class CXStreamableTreeNode : public CXTreeNode {
 public:
  static constexpr int32_t kCode = TypeCodeOf("CXSN");
  static constexpr int32_t kLinkBytes = 20;

  CXStreamableTreeNode() = default;
  ~CXStreamableTreeNode() override;
  int32_t TypeCode() const override;
  // False, with the links left as they were, when fewer than the five ints
  // remain; the links read are checked by the table that stores the node.
  virtual bool Read(CXStream& stream);
  virtual bool Write(CXStream& stream) const;
};
