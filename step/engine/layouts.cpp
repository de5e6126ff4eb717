/*
 * Shares layouts between instances by finding a registered one again through its key and offsets.
 * A layout starts cleared, grows by AddBlock and belongs to the registry once RegisterLayout has
 * linked it into a bucket. A second table leads from small numbers to layouts and loses an entry
 * when its layout is freed. Buckets and numbers are static state that DestroyLayoutRegistry
 * empties together.
 */
#include "step/engine/layouts.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "step/engine/passed_layouts.h"

namespace ifc {
namespace {

constexpr std::array<int32_t, kEntityOffsetCount> AllAbsent() {
  std::array<int32_t, kEntityOffsetCount> offsets{};
  for (int32_t& o : offsets) o = -1;
  return offsets;
}

// The placeholder layout is constant data: no instance ever writes it.
constinit std::array<int32_t, kEntityOffsetCount> placeholderOffsets = AllAbsent();
// Leaf -2 tells it from a cleared layout, whose leaf is -1. Its offsets are static, so it must
// never reach FreeLayout.
constinit IfcLayout placeholderLayout{0, kFirstBlockOffset, 0, -2, nullptr, placeholderOffsets.data(),
                                      kEntityOffsetCount};

constinit IfcLayout* buckets[kLayoutBucketCount] = {};

// Numbers above 2^24 would mean millions of layouts of 2.5 kB each: the
// chunk table stops there.
constexpr uint32_t kMaxLayoutId = detail::kLayoutIdChunkSize * detail::kLayoutIdChunkSize;
constinit const IfcLayout* firstLayoutIds[detail::kLayoutIdChunkSize] = {};

// Numbers are not given out again while the toolkit is in use: layouts are
// freed rarely, and the next number after the last one is always free.
constinit uint32_t nextLayoutId = 1;
constinit int32_t registered = 0;

int32_t* NewOffsets() {
  auto* offsets = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * kEntityOffsetCount));
  if (!offsets) std::abort();
  return offsets;
}

}  // namespace

constinit const IfcLayout* EntityLayouts[kEntityOffsetCount] = {};

namespace detail {

constinit const IfcLayout** LayoutIdChunks[kLayoutIdChunkSize] = {firstLayoutIds};

// Numbers start at 1 because 0 marks a layout without one. The high bits pick the chunk, the low
// bits the entry in it.
uint32_t RegisterLayoutId(const IfcLayout* layout) {
  if (nextLayoutId >= kMaxLayoutId) std::abort();
  const uint32_t id = nextLayoutId++;
  const IfcLayout**& chunk = LayoutIdChunks[id >> kLayoutIdChunkBits];
  if (!chunk) {
    chunk = static_cast<const IfcLayout**>(std::calloc(kLayoutIdChunkSize, sizeof(IfcLayout*)));
    if (!chunk) std::abort();
  }
  chunk[id & (kLayoutIdChunkSize - 1)] = layout;
  layout->id = id;
  return id;
}

}  // namespace detail

void ForgetLayoutId(const IfcLayout* layout) {
  // The entry is cleared only if it points back at this very layout, so another layout's entry
  // under the same number survives.
  if (!layout || layout->id == 0 || LayoutOfId(layout->id) != layout) return;
  detail::LayoutIdChunks[layout->id >> detail::kLayoutIdChunkBits][layout->id & (detail::kLayoutIdChunkSize - 1)] =
      nullptr;
  layout->id = 0;
  detail::ForgetPassedLayouts();
}

void IfcLayout::Clear() {
  blockCount = 0;
  dataSize = kFirstBlockOffset;
  key = 0;
  leaf = -1;
  std::fill(offsets, offsets + offsetCount, -1);
}

// The start is rounded up to a multiple of 8: at dataSize 20, a block of 12 bytes gets offset 24
// and leaves dataSize at 36. Offsets follow the order of the calls, so equal layouts need their
// entities added in the same order.
void IfcLayout::AddBlock(int32_t entityIndex, int32_t blockSize) {
  if (offsets[entityIndex] != -1) return;
  dataSize = (dataSize + 7) & ~7;
  offsets[entityIndex] = dataSize;
  ++blockCount;
  dataSize += blockSize;
  key = NextLayoutKey(key, entityIndex);
}

bool IfcLayout::Equals(const int32_t* otherOffsets) const {
  return std::memcmp(offsets, otherOffsets, sizeof(int32_t) * static_cast<size_t>(offsetCount)) == 0;
}

IfcLayout* NewLayout() {
  auto* layout = new IfcLayout;
  layout->offsets = NewOffsets();
  // Clear writes through offsets, so the array has to be attached first.
  layout->Clear();
  return layout;
}

IfcLayout* CopyLayout(const IfcLayout& from) {
  auto* layout = new IfcLayout(from);
  layout->next = nullptr;
  layout->offsets = NewOffsets();
  layout->offsetCount = kEntityOffsetCount;
  std::memcpy(layout->offsets, from.offsets, sizeof(int32_t) * kEntityOffsetCount);
  return layout;
}

void FreeLayout(IfcLayout* layout) {
  if (!layout) return;
  ForgetLayoutId(layout);
  std::free(layout->offsets);
  delete layout;
}

void DestroyLayoutRegistry() {
  for (IfcLayout*& head : buckets) {
    // Layouts go before the number table, because FreeLayout still looks each one up there.
    while (head) {
      IfcLayout* next = head->next;
      FreeLayout(head);
      head = next;
    }
  }
  registered = 0;
  std::fill(std::begin(EntityLayouts), std::end(EntityLayouts), nullptr);
  // The numbers start again, and the number table leaves nothing on the
  // heap: a module that links the toolkit is unloaded without a leak.
  for (uint32_t c = 1; c < detail::kLayoutIdChunkSize; ++c) {
    // Chunk 0 is static storage and must not be freed, hence the start at 1.
    std::free(detail::LayoutIdChunks[c]);
    detail::LayoutIdChunks[c] = nullptr;
  }
  std::fill(std::begin(firstLayoutIds), std::end(firstLayoutIds), nullptr);
  nextLayoutId = 1;
  detail::ForgetPassedLayouts();
}

void RegisterLayout(IfcLayout* layout) {
  IfcLayout*& head = buckets[layout->key & kLayoutBucketMask];
  layout->next = head;
  head = layout;
  ++registered;
}

const IfcLayout* FindLayout(const IfcLayout& candidate) {
  for (const IfcLayout* l = buckets[candidate.key & kLayoutBucketMask]; l; l = l->next) {
    // Different combinations may share a key, so the offsets decide.
    if (l->key == candidate.key && l->Equals(candidate.offsets)) return l;
  }
  return nullptr;
}

int32_t RegisteredLayoutCount() { return registered; }

const IfcLayout& PlaceholderLayout() { return placeholderLayout; }

}  // namespace ifc
