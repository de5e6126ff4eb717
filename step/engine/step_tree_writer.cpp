#include "step/engine/step_tree_writer.h"

#include <cstring>

#include "step/engine/list_shares.h"
#include "step/engine/step_tree_format.h"

namespace ifc {

using namespace step_tree;

namespace {

uint8_t* Tag(const void* node) { return static_cast<uint8_t*>(const_cast<void*>(node)); }

}  // namespace

void StepTreeWriter::Reset() {
  at_ = limit_ = nullptr;
  nextBlock_ = kFirstBlock;
  blockBytes_ = 0;
}

uint8_t* StepTreeWriter::NewBlock(size_t n) {
  // A node larger than the block that comes next gets a block of its own
  // size: one long text is held once, not in a block twice its size.
  const size_t size = n + kJumpSize > nextBlock_ ? n + kJumpSize : nextBlock_;
  auto* block = static_cast<uint8_t*>(pool_->Allocate(size));
  blockBytes_ += size;
  if (nextBlock_ < kLargestBlock) nextBlock_ *= 2;
  if (at_) {
    *at_ = kJump;
    std::memcpy(at_ + 1, &block, sizeof block);
  }
  at_ = block;
  limit_ = block + size;
  return at_;
}

uint8_t* StepTreeWriter::TextNode(uint8_t tag, std::string_view text, size_t extra) {
  uint8_t* p = Room(kMaxHead + text.size() + 1 + extra);
  *p = tag;
  size_t n = 1 + PutVarint(p + 1, text.size());
  if (!text.empty()) std::memcpy(p + n, text.data(), text.size());
  n += text.size();
  p[n++] = 0;
  at_ = p + n;
  return p;
}

StepParam* StepTreeWriter::Text(StepParamKind kind, std::string_view text) {
  // The hash is made here, on the thread that parses, so that the thread
  // that builds the records shares the text without hashing it. An empty
  // string keeps its three bytes: its hash is quickly made.
  if (kind != StepParamKind::String || text.empty() || text.size() > kShortText ||
      std::memchr(text.data(), 0, text.size()) != nullptr) {
    return reinterpret_cast<StepParam*>(TextNode(static_cast<uint8_t>(kind), text, 0));
  }
  const uint64_t hash = ShortBytesHash(text);
  uint8_t* p = TextNode(kString | kAlternative, text, sizeof hash);
  std::memcpy(at_, &hash, sizeof hash);
  at_ += sizeof hash;
  return reinterpret_cast<StepParam*>(p);
}

StepParam* StepTreeWriter::Typed(std::string_view keyword, bool userDefined) {
  return reinterpret_cast<StepParam*>(TextNode(static_cast<uint8_t>(kTyped | (userDefined ? kUserDefined : 0)), keyword, 0));
}

StepPartial* StepTreeWriter::Partial(std::string_view keyword, bool userDefined) {
  return reinterpret_cast<StepPartial*>(
      TextNode(static_cast<uint8_t>(kPartial | (userDefined ? kUserDefined : 0)), keyword, 0));
}

StepRecord* StepTreeWriter::Record(uint32_t number, bool complex) {
  uint8_t* p = Room(5);
  *p = static_cast<uint8_t>(kRecord | (complex ? kAlternative : 0));
  std::memcpy(p + 1, &number, sizeof number);
  at_ = p + 5;
  return reinterpret_cast<StepRecord*>(p);
}

void StepTreeWriter::EndRow(StepParam* list, const StepParam* last) {
  if (last) {
    *Tag(last) |= kLastSibling;
  } else {
    *Tag(list) |= kEmpty;
  }
}

void StepTreeWriter::EndRow(StepPartial* partial, const StepParam* last) {
  if (last) {
    *Tag(last) |= kLastSibling;
  } else {
    *Tag(partial) |= kEmpty;
  }
}

void StepTreeWriter::EndTyped(const StepParam* inner) { *Tag(inner) |= kLastSibling; }

void StepTreeWriter::EndPartials(const StepPartial* last) { *Tag(last) |= kLastSibling; }

StepParam* StepTreeWriter::Copy(const StepParam* param) {
  const auto* p = reinterpret_cast<const uint8_t*>(param);
  StepParam* copy = nullptr;
  switch (param->Kind()) {
    case StepParamKind::List: {
      copy = List();
      const StepParam* last = nullptr;
      for (const StepParam* e = param->First(); e; e = e->Next()) last = Copy(e);
      EndRow(copy, last);
      break;
    }
    case StepParamKind::Typed:
      copy = Typed(param->Keyword(), param->UserDefined());
      EndTyped(Copy(param->Inner()));
      break;
    default: {
      // A leaf: its bytes as they are.
      const size_t n = static_cast<size_t>(AfterNode(p) - p);
      uint8_t* q = Room(n);
      std::memcpy(q, p, n);
      at_ = q + n;
      copy = reinterpret_cast<StepParam*>(q);
    }
  }
  *Tag(copy) &= static_cast<uint8_t>(~kLastSibling);
  return copy;
}

}  // namespace ifc
