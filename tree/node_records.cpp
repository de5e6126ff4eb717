// The stored records of the tree's nodes. Every writer writes the current
// layout; every reader reads the layout of the stream's version and answers
// false when the stream cannot hold the record, so that the tree's reader
// stops there instead of reading the next records from the wrong place.
#include "tree/tree_nodes.h"

namespace tree {
namespace {

// The smallest stored property set: its attribute set's fixed fields and a
// property count.
constexpr int32_t kMinPropertySetBytes = 14;

bool ReadCount(CXStream& stream, int32_t bytesEach, int32_t& n) {
  n = -1;
  if (stream.Remaining() < 4) return false;
  stream.ReadInt(n);
  return n >= 0 && int64_t(n) * bytesEach <= stream.Remaining();
}

void WriteLinks(CXStream& stream, const CXTreeNode& node) {
  stream.WriteInt(node.parent);
  stream.WriteInt(node.firstChild);
  stream.WriteInt(node.nextSibling);
  stream.WriteInt(node.prevSibling);
  stream.WriteInt(node.ownIndex);
}

}  // namespace

bool IFCTreeNode::ReadLinksAndName(CXStream& stream) {
  return CXStreamableTreeNode::Read(stream) && name.Read(stream);
}

bool IFCTreeNode::Read(CXStream& stream) {
  if (stream.GetVersion() <= 2) return true;
  return ReadLinksAndName(stream);
}

bool IFCTreeNode::Write(CXStream& stream) const {
  WriteLinks(stream, *this);
  name.Write(stream);
  return true;
}

bool IFCRealObjectNode::Read(CXStream& stream) {
  const int32_t v = stream.GetVersion();
  DeletePropertySets();
  if (v <= 2 ? !CXStreamableTreeNode::Read(stream) : !ReadLinksAndName(stream)) return false;
  CXString globalId;
  if (!globalId.Read(stream) || stream.Remaining() < 8) return false;
  int32_t number = 0, reserved = 0;
  stream.ReadInt(number).ReadInt(reserved);
  ifcRef.GlobalId = globalId;
  ifcRef.instanceNumber = number;
  if (v <= 2) {
    CXString storedName;
    if (!storedName.Read(stream)) return false;
    SetName(storedName.GetText(), true);
    return ReadTail(stream);
  }
  hostLinks.clear();
  if (v >= 4) {
    if (stream.Remaining() < 1) return false;
    uint8_t keeps = 0;
    stream.ReadByte(keeps);
    keepsHostLinks = keeps != 0;
    if (keepsHostLinks) {
      const int32_t each = v >= 10 ? 8 : 4;
      int32_t n = 0;
      if (!ReadCount(stream, each, n)) return false;
      for (int32_t i = 0; i < n; ++i) {
        HostElementLink link;
        stream.ReadInt(link.uniqueId);
        if (v >= 10) stream.ReadInt(link.elementType);
        hostLinks.push_back(link);
      }
    }
  }
  // The stored values by attribute id into the node's own set. A value
  // keeps its stored flag: a required attribute that was stored without a
  // value stays without one, so that a loaded tree, saved and loaded again,
  // saves the same bytes.
  if (!attributes.ReadValues(stream, CXAttributeSet::StoredValue::kWithFlag)) return false;
  attributes.ShareLeaves(attribute_id::kObjectSharedTexts, attribute_id::kObjectSharedNames);
  if (v >= 6) {
    int32_t m = 0;
    if (!ReadCount(stream, kMinPropertySetBytes, m)) return false;
    for (int32_t i = 0; i < m; ++i) {
      auto* set = new CXPropertySet("");
      if (!set->Read(stream, *GetPropertySetFactory())) {
        delete set;
        return false;
      }
      propertySets.push_back(set);
    }
  }
  return ReadTail(stream);
}

bool IFCRealObjectNode::Write(CXStream& stream) const {
  IFCTreeNode::Write(stream);
  ifcRef.GlobalId.Write(stream);
  stream.WriteInt(ifcRef.instanceNumber);
  stream.WriteInt(0);
  stream.WriteByte(keepsHostLinks ? 1 : 0);
  if (keepsHostLinks) {
    stream.WriteInt(int32_t(hostLinks.size()));
    for (const HostElementLink& link : hostLinks) {
      stream.WriteInt(link.uniqueId);
      stream.WriteInt(link.elementType);
    }
  }
  attributes.Write(stream);
  stream.WriteInt(int32_t(propertySets.size()));
  for (const CXPropertySet* set : propertySets) set->Write(stream);
  WriteTail(stream);
  return true;
}

bool IFCComplexTreeNode::ReadTail(CXStream& stream) {
  composition = 0;
  if (stream.GetVersion() < 2) return true;
  if (stream.Remaining() < 1) return false;
  uint8_t b = 0;
  stream.ReadByte(b);
  composition = int8_t(b);
  return true;
}

void IFCComplexTreeNode::WriteTail(CXStream& stream) const { stream.WriteByte(uint8_t(composition)); }

bool IFCGroupTreeNode::ReadTail(CXStream& stream) {
  int32_t k = 0;
  if (!ReadCount(stream, 4, k)) return false;
  for (int32_t i = 0; i < k; ++i) {
    int32_t id = -1;
    stream.ReadInt(id);
    members.push_back(id);
  }
  return true;
}

void IFCGroupTreeNode::WriteTail(CXStream& stream) const {
  const int32_t countAt = stream.GetWritePosition();
  stream.WriteInt(0);
  int32_t kept = 0;
  for (int32_t id : members) {
    if (id == -1) continue;
    stream.WriteInt(id);
    ++kept;
  }
  const int32_t end = stream.GetWritePosition();
  stream.SetWritePosition(countAt);
  stream.WriteInt(kept);
  stream.SetWritePosition(end);
}

}  // namespace tree
