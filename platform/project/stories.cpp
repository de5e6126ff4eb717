#include "platform/project/stories.h"

namespace planora {

Stories::Stories() { stories_.push_back({0, 1, 0.0, 3.0, "Ground"}); }

Story* Stories::Find(int16_t number) {
  for (Story& s : stories_)
    if (s.number == number) return &s;
  return nullptr;
}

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

} // namespace planora
