// Writes the parser's tree (step_record.h) into blocks of a pool, node by
// node in the order the text gives them: a parent first, then its
// children, the last child marked when its row ends. Blocks grow with the
// record, so that a large record takes few of them and the room left over
// is small beside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "step/engine/block_pool.h"
#include "step/engine/step_record.h"
#include "step/engine/step_tree_format.h"

namespace ifc {

class StepTreeWriter {
 public:
  explicit StepTreeWriter(IfcBlockPool& pool) : pool_(&pool) {}
  StepTreeWriter(const StepTreeWriter&) = delete;
  StepTreeWriter& operator=(const StepTreeWriter&) = delete;

  // The pool was reset: its blocks are gone.
  void Reset();
  // Writes into another pool from here on, as after a reset.
  void Attach(IfcBlockPool& pool) {
    pool_ = &pool;
    Reset();
  }

  // Where the next node goes, to give up on what follows it.
  struct Mark {
    uint8_t* at;
    uint8_t* limit;
  };
  Mark Position() const { return {at_, limit_}; }
  void Rewind(const Mark& mark) {
    at_ = mark.at;
    limit_ = mark.limit;
  }

  // The small nodes are written inline: a record has one per value.
  StepParam* Unset() { return Node(step_tree::kUnset, 1); }
  StepParam* Derived() { return Node(step_tree::kDerived, 1); }
  StepParam* Integer(int32_t v) { return Number(step_tree::kInteger, step_tree::ZigZag(v)); }
  StepParam* Reference(uint32_t n) {
    if (n < step_tree::kShortReference) return Number(step_tree::kReference, n);
    uint8_t* p = Room(step_tree::kLongReferenceSize);
    *p = step_tree::kReference | step_tree::kAlternative;
    std::memcpy(p + 1, &n, sizeof n);
    at_ = p + step_tree::kLongReferenceSize;
    return reinterpret_cast<StepParam*>(p);
  }
  StepParam* Real(double v) {
    uint8_t* p = Room(1 + sizeof v);
    *p = step_tree::kReal | step_tree::kAlternative;
    std::memcpy(p + 1, &v, sizeof v);
    at_ = p + 1 + sizeof v;
    return reinterpret_cast<StepParam*>(p);
  }
  // mantissa * 10^exponent, rounded once, with the sign given apart (so
  // that -0. stays negative); mantissa below 2^53, exponent -22 to 22.
  StepParam* Decimal(bool negative, uint64_t mantissa, int exponent) {
    uint8_t* p = Room(step_tree::kMaxHead);
    *p = static_cast<uint8_t>(step_tree::kReal | (negative ? step_tree::kUserDefined : 0));
    size_t n = 1 + step_tree::PutVarint(p + 1, mantissa);
    p[n++] = static_cast<uint8_t>(static_cast<int8_t>(exponent));
    at_ = p + n;
    return reinterpret_cast<StepParam*>(p);
  }
  // A string, an enumeration or a binary's short form.
  StepParam* Text(StepParamKind kind, std::string_view text);
  // A list; its elements follow, then EndRow.
  StepParam* List() { return Node(step_tree::kList, 1); }
  // A typed parameter; its one inner parameter follows, then EndTyped.
  StepParam* Typed(std::string_view keyword, bool userDefined);
  // Marks a typed parameter's inner one as the only one of its row, so that
  // nothing follows it when it is walked as a row.
  void EndTyped(const StepParam* inner);
  StepPartial* Partial(std::string_view keyword, bool userDefined);
  StepRecord* Record(uint32_t number, bool complex);
  // Ends the row of a list or partial: marks its last element, or the
  // list or partial as empty when last is null.
  void EndRow(StepParam* list, const StepParam* last);
  void EndRow(StepPartial* partial, const StepParam* last);
  // Marks the last partial of a record.
  void EndPartials(const StepPartial* last);
  // A copy of a parameter with everything inside it, unmarked.
  StepParam* Copy(const StepParam* param);

  // Bytes of the blocks taken since the last reset.
  size_t BlockBytes() const { return blockBytes_; }

 private:
  // Room for n bytes at at_, in a new block when the current one has none.
  uint8_t* Room(size_t n) {
    if (at_ && static_cast<size_t>(limit_ - at_) >= n + step_tree::kJumpSize) return at_;
    return NewBlock(n);
  }
  uint8_t* NewBlock(size_t n);
  StepParam* Node(uint8_t tag, size_t n) {
    uint8_t* p = Room(n);
    *p = tag;
    at_ = p + n;
    return reinterpret_cast<StepParam*>(p);
  }
  StepParam* Number(uint8_t tag, uint64_t v) {
    uint8_t* p = Room(step_tree::kMaxHead);
    *p = tag;
    at_ = p + 1 + step_tree::PutVarint(p + 1, v);
    return reinterpret_cast<StepParam*>(p);
  }
  // The node of a text, with room for extra bytes after its zero byte.
  uint8_t* TextNode(uint8_t tag, std::string_view text, size_t extra);

  IfcBlockPool* pool_;
  uint8_t* at_ = nullptr;
  uint8_t* limit_ = nullptr;
  size_t nextBlock_ = kFirstBlock;
  size_t blockBytes_ = 0;
  static constexpr size_t kFirstBlock = 2048;
  static constexpr size_t kLargestBlock = size_t{4} << 20;
};

}  // namespace ifc
