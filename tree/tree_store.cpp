// The tree in the project's add-on data: 'TREE' holds the node table,
// 'TRSP' the spatial selection. A store is read whole into a table of its
// own and replaces the tree's nodes only when every record, count and link
// in it holds; otherwise the report says why, the tree stays as it was and
// the tree does not save over the stored records.
#include <array>
#include <cstring>
#include <string>

#include "tree/ifc_tree.h"

namespace tree {
namespace {

constexpr uint32_t kTreeRecord = uint32_t(TypeCodeOf("TREE"));
constexpr uint32_t kSelectionRecord = uint32_t(TypeCodeOf("TRSP"));
constexpr int32_t kTreeVersion = 11;
constexpr int32_t kSelectionVersion = 1;
constexpr int16_t kWriterSign = 0x5757;

void ReportDamage(const std::string& why) {
  ReportStream().Put(("Error: The IFC tree of the project cannot be read: " + why + "\n").c_str());
}

// An old store's plain node: links, then a text that is dropped.
bool ReadLegacyNode(CXStream& stream, CXStreamableTreeNode& node) {
  if (stream.GetVersion() < 3) return true;
  if (!node.Read(stream) || stream.Remaining() < 4) return false;
  int32_t length = -1;
  stream.ReadInt(length);
  if (length < 0 || length > stream.Remaining()) return false;
  stream.SetReadPosition(stream.GetReadPosition() + length);
  return true;
}

// A node of version 2 or older may carry no links: it stands alone in its
// slot.
void SettleUnlinked(CXTreeNode& node, int32_t slot) {
  if (node.ownIndex != -1 || node.parent != -1 || node.firstChild != -1) return;
  node.ownIndex = slot;
  node.nextSibling = node.prevSibling = slot;
}

bool MembersInRange(const CXTreeNodeTable& table) {
  for (int32_t i = 0; i < table.Count(); ++i) {
    const IFCRealObjectNode* node = AsRealObject(table.GetNode(i));
    if (!node) continue;
    for (int32_t m = 0; m < node->MemberCount(); ++m) {
      const int32_t id = node->MemberAt(m);
      if (id < -1 || id >= table.Count()) return false;
    }
  }
  return true;
}

// Two 64-bit lanes over bytes, eight at a time, each lane with its own
// seed and multipliers, then the count: 128 bits in which the records of a
// changed tree meet those of the unchanged one only by a chance far below
// that of a fault of the memory that would hold a copy.
class Digest {
 public:
  void Add(const char* bytes, size_t n) {
    count_ += n;
    size_t i = 0;
    while (i < n && filled_ != 0) Take(bytes[i++]);
    for (; i + 8 <= n; i += 8) Mix(bytes + i);
    while (i < n) Take(bytes[i++]);
  }
  std::array<uint64_t, 2> Finish() {
    if (filled_) {
      std::memset(pending_ + filled_, 0, sizeof pending_ - size_t(filled_));
      Mix(pending_);
    }
    return {Final(a_ ^ count_), Final(b_ + count_ * 0x9E3779B97F4A7C15ull)};
  }

 private:
  static uint64_t Rotate(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
  static uint64_t Final(uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
  }
  void Take(char c) {
    pending_[filled_++] = c;
    if (filled_ == 8) Mix(pending_);
  }
  void Mix(const char* eight) {
    uint64_t w = 0;
    std::memcpy(&w, eight, 8);
    a_ = Rotate(a_ ^ (w * 0x87C37B91114253D5ull), 31) * 0x4CF5AD432745937Full;
    b_ = Rotate(b_ + (w * 0xC2B2AE3D27D4EB4Full), 27) * 0x9E3779B97F4A7C15ull + 0x52DCE729;
    filled_ = 0;
  }
  uint64_t a_ = 0x243F6A8885A308D3ull, b_ = 0x13198A2E03707344ull, count_ = 0;
  char pending_[8] = {};
  int filled_ = 0;
};

// The stored form of a tree is its nodes' bytes, '|', then its selection's
// bytes. The tree keeps only its digest, made as the nodes are written: the
// nodes of a large building run to many megabytes, and the digest needs
// them only once each.
struct StoredDigest {
  std::array<uint64_t, 2> digest{};
  // The node record's length, and whether a write of it was dropped.
  int64_t length = 0;
  bool failed = false;
};

void AddStream(Digest& digest, const CXStream& s, int32_t n) {
  if (n <= 0 || !s.GetHandle()) return;
  hostapi::HandleLock(s.GetHandle());
  digest.Add(static_cast<const char*>(hostapi::HandleAddress(s.GetHandle())), size_t(n));
  hostapi::HandleUnlock(s.GetHandle());
}

// A node's record, or 0 for an empty slot.
void WriteNodeAt(const CXTreeNodeTable& nodes, int32_t i, CXStream& stream) {
  const auto* ifcNode = NodeCast<const IFCTreeNode>(nodes.GetNode(i));
  if (!ifcNode) {
    stream.WriteInt(0);
    return;
  }
  stream.WriteInt(ifcNode->ClassId());
  ifcNode->Write(stream);
}

void WriteNodeHeader(int32_t count, CXStream& stream) {
  stream.WriteShort(kWriterSign);
  stream.WriteInt(count);
}

// The nodes go through one stream of about kPiece bytes, digested and
// written over again whenever a node ends past that, rather than into a
// stream as long as the whole record that grows, and is copied, as it
// fills. A node ends each piece, so a node that goes back to fill in a
// count it wrote earlier finds it in the stream still.
constexpr int32_t kPiece = 64 * 1024;

// The digest of the tree's stored form; the selection's bytes, which the
// digest takes whole, are left in selection for the store.
StoredDigest DigestStored(const CXIfcTree& tree, CXStream& selection) {
  StoredDigest stored;
  Digest digest;
  CXStream piece;
  const auto take = [&] {
    const int32_t n = piece.GetWritePosition();
    AddStream(digest, piece, n);
    stored.length += n;
    stored.failed = stored.failed || piece.WriteFailed();
    piece.SetWritePosition(0);
  };
  const CXTreeNodeTable& nodes = tree.Nodes();
  const int32_t count = tree.NodeCount();
  WriteNodeHeader(count, piece);
  for (int32_t i = 0; i < count;) {
    {
      // Every node writes a few dozen small values: one lock for a piece.
      const CXStream::Run run(piece);
      for (; i < count && piece.GetWritePosition() < kPiece; ++i) WriteNodeAt(nodes, i, piece);
    }
    if (piece.GetWritePosition() >= kPiece) take();
  }
  take();
  digest.Add("|", 1);
  tree.WriteSpatialSelection(selection);
  AddStream(digest, selection, selection.GetLength());
  stored.failed = stored.failed || stored.length > PlMaxHandleSize;
  stored.digest = digest.Finish();
  return stored;
}

}  // namespace

void CXIfcTree::WriteNodes(CXStream& stream) const {
  // Every node writes a few dozen small values: one lock for them all.
  const CXStream::Run run(stream);
  WriteNodeHeader(NodeCount(), stream);
  for (int32_t i = 0; i < NodeCount(); ++i) WriteNodeAt(*nodes_, i, stream);
}

bool CXIfcTree::ReadNodes(CXStream& stream) {
  // Every node reads a few dozen small values: one lock for them all.
  const CXStream::Run run(stream);
  const int32_t v = stream.GetVersion();
  if (v < 1 || v > kTreeVersion) {
    ReportDamage("record version " + std::to_string(v) + " is not known");
    return false;
  }
  if (stream.Remaining() < 6) {
    ReportDamage("the record is cut short");
    return false;
  }
  int16_t sign = 0;
  int32_t count = -1;
  stream.ReadShort(sign).ReadInt(count);
  // Every entry takes at least its class id.
  if (count < 0 || int64_t(count) * 4 > stream.Remaining()) {
    ReportDamage("node count " + std::to_string(count) + " exceeds the record");
    return false;
  }
  auto table = std::make_unique<CXTreeNodeTable>();
  for (int32_t i = 0; i < count; ++i) {
    int32_t classId = 0;
    if (stream.Remaining() < 4) {
      ReportDamage("node " + std::to_string(i) + " is cut short");
      return false;
    }
    stream.ReadInt(classId);
    CXTreeNode* node = nullptr;
    bool read = true;
    if (classId == kLegacyNode) {
      // From version 5 on no store holds an old plain node, and the writer
      // has no record for one: kept, it would leave the links that name its
      // slot pointing at an empty one in the next save.
      if (v >= 5) {
        ReportDamage("node " + std::to_string(i) + " is an old plain node, which a store of version " +
                     std::to_string(v) + " does not hold");
        return false;
      }
      auto* plain = new CXStreamableTreeNode;
      read = ReadLegacyNode(stream, *plain);
      node = plain;
    } else if (classId != 0) {
      auto* made = NodeCast<IFCTreeNode>(IFCTreeNodeFactory::Get().CreateNode(classId, kNameNone, true, nullptr));
      if (!made) {
        ReportDamage("node " + std::to_string(i) + " has the unknown class " + std::to_string(classId));
        return false;
      }
      read = made->Read(stream);
      node = made;
    }
    if (node) SettleUnlinked(*node, i);
    if (!read || (node && node->ownIndex != i) || !table->SetNode(i, node)) {
      delete node;
      ReportDamage("node " + std::to_string(i) + " is damaged");
      return false;
    }
  }
  if (!table->CheckLinks() || !MembersInRange(*table)) {
    ReportDamage("its links do not form a tree");
    return false;
  }
  if (v < 5) {
    for (int32_t i = 0; i < table->Count(); ++i) {
      const CXTreeNode* node = table->GetNode(i);
      if (node && node->TypeCode() == CXStreamableTreeNode::kCode) table->DeleteNode(i, true);
    }
  }
  nodes_.swap(table);
  ForgetLinks();
  for (int32_t i = 0; i < NodeCount(); ++i)
    if (IFCTreeNode* node = GetTreeNode(i)) node->owner = this;
  if (v < 8) {
    (void)CreateStructureNodes();
    (void)MoveUnder(0, FindNodeIndex(kContainmentNode));
  }
  return true;
}

void CXIfcTree::WriteSpatialSelection(CXStream& stream) const {
  stream.WriteInt(1);
  stream.WriteInt(int32_t(spatialSelection.size()));
  for (int32_t id : spatialSelection) stream.WriteInt(id);
}

bool CXIfcTree::ReadSpatialSelection(CXStream& stream) {
  spatialSelection.clear();
  int32_t format = 0;
  if (stream.Remaining() < 4) return false;
  stream.ReadInt(format);
  if (format != 1) return true;
  int32_t n = -1;
  if (stream.Remaining() >= 4) stream.ReadInt(n);
  if (n < 0 || int64_t(n) * 4 > stream.Remaining()) {
    ReportDamage("the spatial selection's count " + std::to_string(n) + " exceeds its record");
    return false;
  }
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < n; ++i) {
    int32_t id = -1;
    stream.ReadInt(id);
    if (!GetTreeNode(id)) {
      ReportDamage("the spatial selection names node " + std::to_string(id) + ", which is not there");
      return false;
    }
    ids.push_back(id);
  }
  spatialSelection = ids;
  return true;
}

void CXIfcTree::RememberStored() {
  CXStream selection;
  stored_ = DigestStored(*this, selection).digest;
  haveStored_ = true;
}

// After a load: the digest of what was read, or none, so that a digest kept
// from an earlier load or save is not compared with a later one's records.
void CXIfcTree::KeepStored(bool remember) {
  if (remember)
    RememberStored();
  else
    haveStored_ = false;
}

bool CXIfcTree::Load(bool* missing) { return ReadStored(missing, true); }

bool CXIfcTree::LoadWithoutDigest(bool* missing) { return ReadStored(missing, false); }

bool CXIfcTree::ReadStored(bool* missing, bool remember) {
  // The node record is let go once its nodes are read: the selection's
  // read fetches the host's whole block again, and the digest writes every
  // node anew, neither beside a second copy of the nodes' bytes.
  int32_t result = hostapi::kModuleDataNone;
  bool read = false;
  {
    CXStream stream;
    result = ReadModuleDataStream(kTreeRecord, stream);
    read = result == hostapi::kModuleDataDone && ReadNodes(stream);
  }
  if (result == hostapi::kModuleDataNone) {
    // A project without a tree keeps none until the tree changes.
    KeepStored(remember);
    if (!missing) return false;
    *missing = true;
    return true;
  }
  if (missing) *missing = false;
  if (result != hostapi::kModuleDataDone) return false;
  if (!read) {
    storeDamaged_ = true;
    return false;
  }
  CXStream selection;
  const int32_t selected = ReadModuleDataStream(kSelectionRecord, selection);
  if (selected != hostapi::kModuleDataNone &&
      (selected != hostapi::kModuleDataDone || !ReadSpatialSelection(selection))) {
    storeDamaged_ = true;
    return false;
  }
  KeepStored(remember);
  return true;
}

bool CXIfcTree::Save() {
  // A store that could not be read stays as it is, and so does one whose
  // tree could not follow the host.
  if (storeDamaged_ || keepStored_) return false;
  CXStream selection;
  const StoredDigest stored = DigestStored(*this, selection);
  // A tree that is as it was loaded leaves the project's records alone.
  if (haveStored_ && stored.digest == stored_) return true;
  // The host's block, the one fetched from it and the new one each hold
  // the whole tree: the digest holds no more of the nodes than a piece,
  // and they are written again into the new block itself, so that the tree
  // is held twice at once, not four times.
  if (stored.failed) return false;
  if (StoreModuleDataWritten(kTreeRecord, kTreeVersion, int32_t(stored.length),
                             [this](CXStream& s) { WriteNodes(s); }) != hostapi::kModuleDataDone)
    return false;
  if (StoreModuleDataStream(kSelectionRecord, kSelectionVersion, selection) != hostapi::kModuleDataDone) return false;
  stored_ = stored.digest;
  haveStored_ = true;
  return true;
}

}  // namespace tree
