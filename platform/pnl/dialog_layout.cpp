/*
 * Converts dialog layouts to and from bytes. Numbers are 32 bits, lowest byte first, and strings
 * are a length followed by their bytes. ParseDialogLayout pulls the fields through a
 * bounds-checked Reader and accepts formats 1 and 2, while EncodeDialogLayout writes format 2. The
 * fields carry no tags, so both sides must keep the same order.
 */
#include "platform/pnl/dialog_layout.h"

namespace planora {

namespace {

class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& b) : b_(b) {}
  bool U32(uint32_t& v) {
    // The position never passes the end, so the subtraction cannot wrap. A failed read leaves the
    // position where it was.
    if (b_.size() - at_ < 4 || at_ > b_.size()) return false;
    v = uint32_t(b_[at_]) | uint32_t(b_[at_ + 1]) << 8 | uint32_t(b_[at_ + 2]) << 16 |
        uint32_t(b_[at_ + 3]) << 24;
    at_ += 4;
    return true;
  }
  bool I32(int32_t& v) {
    uint32_t u;
    if (!U32(u)) return false;
    v = int32_t(u);
    return true;
  }
  bool Str(std::string& s) {
    uint32_t n;
    // Comparing with the bytes left, rather than adding n to the position, keeps a huge length
    // from overflowing.
    if (!U32(n) || n > b_.size() - at_) return false;
    s.assign(reinterpret_cast<const char*>(b_.data() + at_), n);
    at_ += n;
    return true;
  }

 private:
  // Held by reference: the bytes must outlive the reader.
  const std::vector<uint8_t>& b_;
  size_t at_ = 0;
};

// Entries, group, pages and the longest text of a format-2 item; counts
// that the bytes left cannot hold are refused.
bool ReadItemExtras(Reader& r, size_t size, DialogItemLayout& item) {
  uint32_t entries = 0, pages = 0;
  // Each entry needs at least four bytes, so a count above the size of the whole input cannot be
  // true; refusing it here avoids a huge resize.
  if (!r.U32(entries) || entries > size) return false;
  item.entries.resize(entries);
  for (std::string& e : item.entries)
    if (!r.Str(e)) return false;
  if (!r.I32(item.group) || !r.U32(pages) || pages > size) return false;
  item.pages.resize(pages);
  for (int32_t& p : item.pages)
    if (!r.I32(p)) return false;
  return r.I32(item.maxLength);
}

} // namespace

const DialogItemLayout* DialogLayout::Item(int32_t item) const {
  for (const DialogItemLayout& i : items)
    if (i.item == item) return &i;
  return nullptr;
}

int32_t DialogLayout::CancelButton() const {
  // Matches the exact text Cancel; 0 means the layout has no such button.
  for (const DialogItemLayout& i : items)
    if (i.kind == "button" && i.text == "Cancel") return i.item;
  return 0;
}

bool ParseDialogLayout(const std::vector<uint8_t>& bytes, DialogLayout& out, std::string& error) {
  Reader r(bytes);
  uint32_t format = 0, modal = 0, count = 0;
  // Cleared first, so nothing of an earlier layout remains; after a failure it may hold the fields
  // and items read so far.
  out = {};
  if (!r.U32(format) || (format != 1 && format != 2) || !r.U32(modal) || modal > 2 ||
      !r.I32(out.width) || !r.I32(out.height) || !r.Str(out.title) || !r.U32(count) ||
      count > bytes.size()) {
    error = "not a dialog layout of format 1 or 2";
    return false;
  }
  out.modal = modal == 1;
  out.page = modal == 2;
  for (uint32_t i = 0; i < count; ++i) {
    DialogItemLayout item;
    bool read = r.I32(item.item) && r.Str(item.kind) && r.I32(item.x) && r.I32(item.y) &&
                r.I32(item.width) && r.I32(item.height) && r.Str(item.text);
    // Items of format 1 end at their text and keep the defaults for the rest.
    if (read && format == 2) read = ReadItemExtras(r, bytes.size(), item);
    if (!read) {
      error = "dialog layout cut short in item " + std::to_string(i + 1);
      return false;
    }
    out.items.push_back(std::move(item));
  }
  return true;
}

std::vector<uint8_t> EncodeDialogLayout(const DialogLayout& layout) {
  std::vector<uint8_t> b;
  const auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
  };
  const auto str = [&](const std::string& s) {
    u32(uint32_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
  };
  u32(2);
  // Page is tested first: a layout with both flags set is written as 2 and reads back as a page
  // that is not modal.
  u32(layout.page ? 2 : layout.modal ? 1 : 0);
  u32(uint32_t(layout.width));
  u32(uint32_t(layout.height));
  str(layout.title);
  u32(uint32_t(layout.items.size()));
  for (const DialogItemLayout& item : layout.items) {
    u32(uint32_t(item.item));
    str(item.kind);
    for (int32_t v : {item.x, item.y, item.width, item.height}) u32(uint32_t(v));
    str(item.text);
    u32(uint32_t(item.entries.size()));
    for (const std::string& e : item.entries) str(e);
    u32(uint32_t(item.group));
    u32(uint32_t(item.pages.size()));
    for (int32_t p : item.pages) u32(uint32_t(p));
    u32(uint32_t(item.maxLength));
  }
  return b;
}

} // namespace planora
