// The project's stories: numbered consecutively from `first` (which may be
// negative), each with its level and height, one current. A new project has
// the one story 0, "Ground", at level 0.
//
// The structure commands keep the levels consistent (a story's height is the
// distance to the story above): inserting above story n gives n + 1 at
// level(n) + h and raises and renumbers the stories above; inserting below
// gives n - 1 at level(n) - h and lowers and renumbers the stories below;
// setting a height moves the stories above; renumbering shifts every number
// by one. The callers move the elements' story numbers with them.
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
  const Story* Find(int16_t number) const;
  bool MakeCurrent(int16_t number);
  bool Rename(int16_t number, const std::string& name);
  // Takes stories numbered consecutively, with the current one among them;
  // false (nothing changed) otherwise.
  bool Replace(std::vector<Story> stories, int16_t current);

  // Story n + 1 at level(n) + h (h > 0); false when n is missing, h is not
  // positive or the numbers would leave 16 bits.
  bool InsertAbove(int16_t n, double h, const std::string& name);
  // Story n - 1 at level(n) - h (h > 0).
  bool InsertBelow(int16_t n, double h, const std::string& name);
  // Story n's height; the stories above move by the change. A height that is
  // not positive changes nothing (and is no failure).
  bool SetHeight(int16_t n, double height);
  // Every number + 1, so that the story below n becomes n.
  bool RenumberUp(int16_t n);

  // The next unique id a new story gets.
  int16_t NextUid() const { return nextUid_; }
  void SetNextUid(int16_t uid) { nextUid_ = uid; }

 private:
  size_t PositionOf(int16_t number) const;
  int16_t TakeUid();

  std::vector<Story> stories_;
  int16_t current_ = 0;
  int16_t nextUid_ = 2;
};

} // namespace planora
