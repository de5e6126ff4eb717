// Short lists of plain values (reals, integers) that a model repeats many
// thousand times (the coordinates of its points) held once: the blocks met
// lately are kept by a hash of their bytes, each with a share of its own, so
// that an equal list met later takes a share instead of holding a copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace ifc {

struct IfcAggrHead;

// A hash of a few bytes, eight at a step: it only picks a slot.
uint64_t ShortBytesHash(std::string_view bytes);

class IfcListShares {
 public:
  IfcListShares() = default;
  IfcListShares(const IfcListShares&) = delete;
  IfcListShares& operator=(const IfcListShares&) = delete;
  ~IfcListShares() { Forget(); }

  // Lists of up to this many bytes of elements are shared: coordinates,
  // directions and the like; longer ones are seldom repeated.
  static constexpr size_t kSharedListBytes = 64;

  // Given a block of plain elements just filled, with room for exactly its
  // elements and no other holder: the block itself, or an equal block met
  // lately with a share taken for one more holder, which the caller then
  // holds instead of its own.
  IfcAggrHead* Share(IfcAggrHead* block);
  // The first step of Share for a list read into room of the caller's own
  // (a head and at most kSharedListBytes of plain elements, exact room, no
  // holder), so that a list met lately needs no block: the equal block that
  // Share would answer, with the share taken, or null, and the list's hash.
  // After null the caller gives its own block of the same list to Share
  // with that hash.
  IfcAggrHead* TakeEqual(const IfcAggrHead& list, uint64_t* hash);
  IfcAggrHead* Share(IfcAggrHead* block, uint64_t hash);
  // Gives up the shares of the blocks kept.
  void Forget();

 private:
  // A slot knows the hash of its block, so that another list seldom reads
  // the block; and the list that last missed it: a list takes a slot in use
  // only when it misses twice in a row, so that lists met once leave the
  // ones that repeat in their slots.
  struct Slot {
    IfcAggrHead* block = nullptr;
    uint64_t hash = 0;
    uint64_t missed = 0;
  };
  std::unique_ptr<Slot[]> slots_;
};

}  // namespace ifc
