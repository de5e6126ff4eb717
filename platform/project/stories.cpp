/*
 * Holds the stories in a vector ordered by number without gaps, so a number is turned into a
 * position by subtraction. Each structure command checks everything before it changes anything,
 * then shifts numbers and levels on one side of the story it names. The current number is shifted
 * too, so it stays with the same story.
 */
#include "platform/project/stories.h"

#include <limits>

namespace planora {

namespace {
std::string NameOr(const std::string& name, int number) {
  return name.empty() ? "Story " + std::to_string(number) : name;
}
} // namespace

Stories::Stories() { stories_.push_back({0, 1, 0.0, 3.0, "Ground"}); }

// Needs a number from First() to Last(), which Find checks. With a first story of -2, story 1 is
// at 3.
size_t Stories::PositionOf(int16_t number) const {
  return size_t(int32_t(number) - int32_t(stories_.front().number));
}

Story* Stories::Find(int16_t number) {
  if (number < First() || number > Last()) return nullptr;
  return &stories_[PositionOf(number)];
}

const Story* Stories::Find(int16_t number) const { return const_cast<Stories*>(this)->Find(number); }

bool Stories::MakeCurrent(int16_t number) {
  if (!Find(number)) return false;
  current_ = number;
  return true;
}

bool Stories::Rename(int16_t number, const std::string& name) {
  Story* s = Find(number);
  if (!s) return false;
  s->name = name;
  return true;
}

bool Stories::Replace(std::vector<Story> stories, int16_t current) {
  if (stories.empty()) return false;
  for (size_t i = 1; i < stories.size(); ++i)
    if (stories[i].number != stories[i - 1].number + 1) return false;
  if (current < stories.front().number || current > stories.back().number) return false;
  stories_ = std::move(stories);
  current_ = current;
  return true;
}

// After 32767 the counter goes on at 1 instead of overflowing.
int16_t Stories::TakeUid() {
  const int16_t uid = nextUid_;
  nextUid_ = nextUid_ == std::numeric_limits<int16_t>::max() ? 1 : int16_t(nextUid_ + 1);
  return uid;
}

// The new story takes over n's old height and n gets h. With story 0 at 0, 3 high, h = 2.5 puts
// the new story 1 at 2.5; the old one moves from 3 to 5.5 as story 2.
bool Stories::InsertAbove(int16_t n, double h, const std::string& name) {
  Story* s = Find(n);
  if (!s || !(h > 0.0) || Last() == std::numeric_limits<int16_t>::max()) return false;
  const size_t at = PositionOf(n) + 1;
  const Story fresh{int16_t(n + 1), TakeUid(), s->level + h, s->height, NameOr(name, n + 1)};
  s->height = h;
  for (size_t i = at; i < stories_.size(); ++i) {
    ++stories_[i].number;
    stories_[i].level += h;
  }
  // Inserting may move the vector's storage, so s must not be used after this.
  stories_.insert(stories_.begin() + std::ptrdiff_t(at), fresh);
  if (current_ > n) ++current_;
  return true;
}

bool Stories::InsertBelow(int16_t n, double h, const std::string& name) {
  Story* s = Find(n);
  if (!s || !(h > 0.0) || First() == std::numeric_limits<int16_t>::min()) return false;
  const size_t at = PositionOf(n);
  // Here the new story's own height is h, and story n keeps its number, level and height.
  const Story fresh{int16_t(n - 1), TakeUid(), s->level - h, h, NameOr(name, n - 1)};
  for (size_t i = 0; i < at; ++i) {
    --stories_[i].number;
    stories_[i].level -= h;
  }
  stories_.insert(stories_.begin() + std::ptrdiff_t(at), fresh);
  if (current_ < n) --current_;
  return true;
}

bool Stories::SetHeight(int16_t n, double height) {
  Story* s = Find(n);
  if (!s) return false;
  // Written as a negation so that NaN is ignored as well.
  if (!(height > 0.0)) return true;
  const double delta = height - s->height;
  s->height = height;
  for (size_t i = PositionOf(n) + 1; i < stories_.size(); ++i) stories_[i].level += delta;
  return true;
}

// n only has to have a story below it; the shift then covers every story, and levels stay.
bool Stories::RenumberUp(int16_t n) {
  if (n == std::numeric_limits<int16_t>::min() || !Find(int16_t(n - 1)) ||
      Last() == std::numeric_limits<int16_t>::max())
    return false;
  for (Story& s : stories_) ++s.number;
  ++current_;
  return true;
}

} // namespace planora
