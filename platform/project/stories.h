// The project's stories: numbered consecutively from `first`, one current.
// A new project has the one story 0, "Ground", at level 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace planora {

struct Story {
  int16_t number = 0;
  int16_t uid = 0;
  double level = 0.0;
  double height = 3.0;
  std::string name;
};

class Stories {
 public:
  Stories();
  const std::vector<Story>& All() const { return stories_; }
  int16_t First() const { return stories_.front().number; }
  int16_t Last() const { return stories_.back().number; }
  int16_t Current() const { return current_; }
  Story* Find(int16_t number);
  bool MakeCurrent(int16_t number);
  bool Rename(int16_t number, const std::string& name);
  // Takes stories numbered consecutively, with the current one among them;
  // false (nothing changed) otherwise.
  bool Replace(std::vector<Story> stories, int16_t current);

 private:
  std::vector<Story> stories_;
  int16_t current_ = 0;
};

} // namespace planora
