// The tree in the project's add-on data: 'TREE' holds the node table,
// 'TRSP' the spatial selection. A store is read whole into a table of its
// own and replaces the tree's nodes only when every record, count and link
// in it holds; otherwise the report says why, the tree stays as it was and
// the tree does not save over the stored records.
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

// The stored form of a tree is its nodes' bytes, '|', then its selection's
// bytes. It is made and compared in place, without copies of the streams:
// the nodes of a large building run to many megabytes.
class StoredForm {
 public:
  StoredForm(const CXStream& nodes, const CXStream& selection) : nodes_(nodes), selection_(selection) {}

  void CopyTo(std::string& stored) const {
    stored.clear();
    stored.reserve(Size());
    Visit([&](const char* bytes, size_t n) { stored.append(bytes, n); });
  }
  bool Equals(const std::string& stored) const {
    if (stored.size() != Size()) return false;
    size_t at = 0;
    bool same = true;
    Visit([&](const char* bytes, size_t n) {
      same = same && std::memcmp(stored.data() + at, bytes, n) == 0;
      at += n;
    });
    return same;
  }

 private:
  static size_t LengthOf(const CXStream& s) {
    return s.GetLength() > 0 && s.GetHandle() ? size_t(s.GetLength()) : 0;
  }
  size_t Size() const { return LengthOf(nodes_) + 1 + LengthOf(selection_); }
  template <class F>
  void Visit(F&& f) const {
    VisitStream(nodes_, f);
    f("|", 1);
    VisitStream(selection_, f);
  }
  template <class F>
  static void VisitStream(const CXStream& s, F& f) {
    if (LengthOf(s) == 0) return;
    hostapi::HandleLock(s.GetHandle());
    f(static_cast<const char*>(hostapi::HandleAddress(s.GetHandle())), LengthOf(s));
    hostapi::HandleUnlock(s.GetHandle());
  }

  const CXStream& nodes_;
  const CXStream& selection_;
};

}  // namespace

void CXIfcTree::WriteNodes(CXStream& stream) const {
  // Every node writes a few dozen small values: one lock for them all.
  const CXStream::Run run(stream);
  stream.WriteShort(kWriterSign);
  stream.WriteInt(NodeCount());
  for (int32_t i = 0; i < NodeCount(); ++i) {
    const CXTreeNode* node = nodes_->GetNode(i);
    const auto* ifcNode = dynamic_cast<const IFCTreeNode*>(node);
    if (!ifcNode) {
      stream.WriteInt(0);
      continue;
    }
    stream.WriteInt(ifcNode->ClassId());
    ifcNode->Write(stream);
  }
}

bool CXIfcTree::ReadNodes(CXStream& stream) {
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
      auto* plain = new CXStreamableTreeNode;
      read = ReadLegacyNode(stream, *plain);
      node = plain;
    } else if (classId != 0) {
      auto* made = dynamic_cast<IFCTreeNode*>(IFCTreeNodeFactory::Get().CreateNode(classId, kNameNone, true, nullptr));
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
  CXStream nodes, selection;
  WriteNodes(nodes);
  WriteSpatialSelection(selection);
  StoredForm(nodes, selection).CopyTo(stored_);
  haveStored_ = true;
}

bool CXIfcTree::Load(bool* missing) {
  CXStream stream;
  const int32_t result = ReadModuleDataStream(kTreeRecord, stream);
  if (result == hostapi::kModuleDataNone) {
    // A project without a tree keeps none until the tree changes.
    RememberStored();
    if (!missing) return false;
    *missing = true;
    return true;
  }
  if (missing) *missing = false;
  if (result != hostapi::kModuleDataDone) return false;
  if (!ReadNodes(stream)) {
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
  RememberStored();
  return true;
}

bool CXIfcTree::Save() {
  // A store that could not be read stays as it is, and so does one whose
  // tree could not follow the host.
  if (storeDamaged_ || keepStored_) return false;
  CXStream nodes, selection;
  WriteNodes(nodes);
  WriteSpatialSelection(selection);
  // A tree that is as it was loaded leaves the project's records alone.
  const StoredForm form(nodes, selection);
  if (haveStored_ && form.Equals(stored_)) return true;
  if (StoreModuleDataStream(kTreeRecord, kTreeVersion, nodes) != hostapi::kModuleDataDone) return false;
  if (StoreModuleDataStream(kSelectionRecord, kSelectionVersion, selection) != hostapi::kModuleDataDone) return false;
  form.CopyTo(stored_);
  haveStored_ = true;
  return true;
}

}  // namespace tree
