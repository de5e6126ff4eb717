/*
 * Stores and reads back the five index links of a tree node; both directions must keep the same
 * field order, since the stream carries bare ints without names.
 */
#include "addon/foundation/tree_node.h"

#include "addon/foundation/byte_stream.h"

CXTreeNode::~CXTreeNode() = default;

CXStreamableTreeNode::~CXStreamableTreeNode() = default;

int32_t CXStreamableTreeNode::TypeCode() const { return kCode; }

bool CXStreamableTreeNode::Read(CXStream& stream) {
  if (stream.Remaining() < kLinkBytes) {
    // What is left of a cut record is used up, so no later read mistakes it for data.
    stream.SkipToEnd();
    return false;
  }
  stream.ReadInt(parent).ReadInt(firstChild).ReadInt(nextSibling).ReadInt(prevSibling);
  stream.ReadInt(ownIndex);
  return true;
}

bool CXStreamableTreeNode::Write(CXStream& stream) const {
  stream.WriteInt(parent).WriteInt(firstChild).WriteInt(nextSibling).WriteInt(prevSibling);
  stream.WriteInt(ownIndex);
  return !stream.WriteFailed();
}
