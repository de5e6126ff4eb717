/*
 * Checks, stores and changes a project's elements and keeps their 3D bodies and body numbers in
 * step. Changes, deletions and wall stretches touch the elements they alter, and an opening's wall
 * with it; the body queries start with NumberBodies, which brings the touched elements up to date
 * through RefreshBodies. Where the number of an element's bodies can be told beforehand, only that
 * count is kept, in dueBodies, until BodyOf needs the bodies themselves. Story commands renumber
 * stories and move the elements standing on them along.
 */
#include "platform/project/project.h"

#include <cmath>
#include <optional>

#include "platform/project/record_bytes.h"
#include "platform/project/wall_geometry.h"

namespace planora {

// Create and Change both pass through here before anything is stored. Types 4 to 7 must name a
// part that exists, while a zone (17) may have part 0, meaning none.
PlErr Project::CheckElement(const ElementBytes& bytes) {
  const auto type = Field<int32_t>(bytes.data(), PlElem_Type);
  if (!Elements::ValidType(type)) return PlErr_BadParameter;
  if (!stories.Find(Field<int16_t>(bytes.data(), PlElem_Story))) return PlErr_BadParameter;
  if (!attributes.Find(2, Field<int16_t>(bytes.data(), PlElem_Layer))) return PlErr_BadParameter;
  if (type >= 4 && type <= 7 && !library.Find(Field<int32_t>(bytes.data(), PlElem_LibPart)))
    return PlErr_BadParameter;
  if (type == 17) {
    const auto part = Field<int32_t>(bytes.data(), PlElem_ZoneLibPart);
    if (part != 0 && !library.Find(part)) return PlErr_BadParameter;
  }
  return PlErr_None;
}

namespace {

// A window's or door's wall index, the wall's first window and first door,
// and each opening's next one of its type in its wall.
constexpr size_t kOpeningWall = 224, kNextOpening = 232, kFirstWindow = 292, kFirstDoor = 296;

}  // namespace

// Change calls this before and after the new bytes are stored: an opening that moves from wall 2
// to wall 3 thus touches both walls.
void Project::TouchWithWall(const Element& e) {
  elements.Touch(e.Type(), e.Index());
  if (e.Type() == 4 || e.Type() == 5) elements.Touch(1, Field<int32_t>(e.bytes.data(), kOpeningWall));
}

void Project::ChainOpening(int32_t type, int32_t index) {
  Element* opening = elements.Find(type, index);
  if (!opening) return;
  // An opening of no wall keeps the link it was given.
  Element* wall = elements.Live(1, Field<int32_t>(opening->bytes.data(), kOpeningWall));
  if (!wall) return;
  SetField<int32_t>(opening->bytes.data(), kNextOpening, 0);
  // Appended at the end of the wall's chain, which visits each opening once.
  const size_t first = type == 4 ? kFirstWindow : kFirstDoor;
  int32_t next = Field<int32_t>(wall->bytes.data(), first);
  if (next <= 0 || !elements.Find(type, next)) {
    SetField<int32_t>(wall->bytes.data(), first, index);
    return;
  }
  // With a chain 3, 5 and a new opening 7, the walk stops at 5 and links it to 7. Find also
  // answers deleted openings, so the chain runs on through them. The step limit ends the walk even
  // if the links form a circle.
  for (int32_t steps = 0; steps < elements.Count(type); ++steps) {
    Element* at = elements.Find(type, next);
    const int32_t after = Field<int32_t>(at->bytes.data(), kNextOpening);
    if (after <= 0 || after == index || !elements.Find(type, after)) {
      SetField<int32_t>(at->bytes.data(), kNextOpening, index);
      return;
    }
    next = after;
  }
}

// The checks come first, so a refused element is left as the caller passed it.
PlErr Project::Create(Element& e) {
  if (const PlErr bad = CheckElement(e.bytes)) return bad;
  SetField<int32_t>(e.bytes.data(), PlElem_UniqueId, 0);
  e.bytes[PlElem_HasMemo] = e.memo.Empty() ? 0 : 1;
  e.deleted = false;
  const int32_t type = e.Type();
  // Snapping comes before the append, so the wall cannot find its own ends among the others.
  if (type == 1 && wallSnap > 0) SnapWallBegin(e.bytes);
  const int32_t index = elements.Append(std::move(e));
  if (type == 4 || type == 5) ChainOpening(type, index);
  // Read back after chaining, so that the caller sees the record as stored. Only the bytes are
  // restored; the rest of e was given away by the move.
  e.bytes = elements.Find(type, index)->bytes;
  return PlErr_None;
}

void Project::SnapWallBegin(ElementBytes& wall) {
  // A polygonal wall's outline is its memo's, which a moved begin would leave.
  if (Field<int32_t>(wall.data(), wall_fields::kKind) == 2) return;
  const double x = Field<double>(wall.data(), wall_fields::kBeginX);
  const double y = Field<double>(wall.data(), wall_fields::kBeginY);
  const int16_t story = Field<int16_t>(wall.data(), PlElem_Story);
  // The best distance starts at the snap range, so an end exactly that far away still counts. With
  // a range of 0.5 and ends at 0.4 and 0.3, the one at 0.3 wins; of equally near ends, the last
  // one found does.
  double best = wallSnap;
  std::optional<std::pair<double, double>> to;
  for (const Element& other : elements.OfType(1)) {
    if (other.deleted || other.Story() != story) continue;
    for (const size_t at : {wall_fields::kBeginX, wall_fields::kEndX}) {
      const double ox = Field<double>(other.bytes.data(), at), oy = Field<double>(other.bytes.data(), at + 8);
      const double d = std::hypot(ox - x, oy - y);
      if (d <= best) {
        best = d;
        to = {ox, oy};
      }
    }
  }
  if (!to) return;
  SetField<double>(wall.data(), wall_fields::kBeginX, to->first);
  SetField<double>(wall.data(), wall_fields::kBeginY, to->second);
}

PlErr Project::Change(const uint8_t* record, const uint8_t* mask) {
  Element* e = elements.Live(Field<int32_t>(record, PlElem_Type), Field<int32_t>(record, PlElem_Index));
  if (!e) return PlErr_NotFound;
  TouchWithWall(*e);
  // The mask is applied to a copy, so a change that fails the check leaves the stored element as
  // it was.
  ElementBytes changed = e->bytes;
  ApplyMask(changed, record, mask);
  if (const PlErr bad = CheckElement(changed)) return bad;
  e->bytes = changed;
  TouchWithWall(*e);
  return PlErr_None;
}

PlErr Project::Delete(int32_t type, int32_t index) {
  Element* e = elements.Live(type, index);
  if (!e) return PlErr_NotFound;
  // The element is only marked and keeps its place, so the indexes of the others stay valid.
  // NumberedBodies counts no bodies for it from then on.
  e->deleted = true;
  TouchWithWall(*e);
  return PlErr_None;
}

PlErr Project::StretchWall(int32_t index, int16_t selector, const double (&reference)[2],
                           const double (&target)[2]) {
  Element* wall = elements.Live(1, index);
  if (!wall || (selector != 1 && selector != 2)) return PlErr_BadParameter;
  // Selector 1 moves the begin, 2 the end, whose two coordinates lie 16 bytes further on.
  const size_t at = selector == 1 ? PlElem_WallBeginX : PlElem_WallBeginX + 16;
  const double x = Field<double>(wall->bytes.data(), at);
  const double y = Field<double>(wall->bytes.data(), at + 8);
  // The reference point must name the end that moves (within a millimetre),
  // unless that end is at the target already.
  const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-3; };
  // Tested before the reference, so repeating a stretch succeeds: once an end has gone from (0, 0)
  // to (5, 0), the same call finds it at the target and answers no error.
  if (near(x, target[0]) && near(y, target[1])) return PlErr_None;
  if (!near(x, reference[0]) || !near(y, reference[1])) return PlErr_BadParameter;
  SetField<double>(wall->bytes.data(), at, target[0]);
  SetField<double>(wall->bytes.data(), at + 8, target[1]);
  elements.Touch(1, index);
  return PlErr_None;
}

uint8_t Project::Filter(int32_t type, int32_t index, int32_t bits) {
  // An answer set for this element wins over its real state, even if the element does not exist.
  const auto scripted = filterAnswers_.find({type, index});
  if (scripted != filterAnswers_.end()) return scripted->second;
  Element* e = elements.Find(type, index);
  if (!e) return 0;
  const Attribute* layer = attributes.Find(2, e->Layer());
  const int16_t flags = layer ? layer->Flags() : int16_t(0);
  // Bits 0 to 4 ask in turn for layer flag 1 clear, layer flag 2 clear, the current story, being
  // selected and not being deleted. Bits 20 (4 + 16) therefore want a live element on the current
  // story; bits 0 accept any element found, even a deleted one. Without its layer an element fails
  // the first two.
  const bool holds[5] = {layer && !(flags & 1), layer && !(flags & 2),
                         e->Story() == stories.Current(), selection.Contains(type, index),
                         !e->deleted};
  for (int k = 0; k < 5; ++k)
    if ((bits & (1 << k)) && !holds[k]) return 0;
  return 1;
}

// Deleted elements move too, since Find answers them as well.
void Project::ShiftElementStories(int16_t from, int16_t to, int16_t delta) {
  for (int32_t type = 1; type <= PlElemTypeMax; ++type)
    for (int32_t i = 1; i <= elements.Count(type); ++i) {
      Element* e = elements.Find(type, i);
      const int16_t s = e->Story();
      if (s >= from && s <= to) SetField<int16_t>(e->bytes.data(), PlElem_Story, int16_t(s + delta));
    }
}

PlErr Project::StoryCommand(int32_t code, int16_t number, double value, const std::string& name) {
  // Read before the command, since inserting or renumbering changes the range while the elements
  // still carry the old numbers.
  const int16_t first = stories.First(), last = stories.Last();
  switch (code) {
    case 0: return stories.MakeCurrent(number) ? PlErr_None : PlErr_NotFound;
    case 5: return stories.Rename(number, name) ? PlErr_None : PlErr_NotFound;
    case 2:
      if (!stories.InsertAbove(number, value, name)) return PlErr_BadParameter;
      // With stories 0 to 3 and an insertion above 1, elements on 2 and 3 move to 3 and 4. Above
      // the last story there is nothing to move.
      if (number < last) ShiftElementStories(int16_t(number + 1), last, 1);
      return PlErr_None;
    case 3:
      if (!stories.InsertBelow(number, value, name)) return PlErr_BadParameter;
      // The stories below make room downwards: inserting below 1, with 0 the first story, moves
      // elements from 0 to -1.
      if (number > first) ShiftElementStories(first, int16_t(number - 1), -1);
      return PlErr_None;
    case 4: return stories.SetHeight(number, value) ? PlErr_None : PlErr_NotFound;
    case 1:
      if (!stories.RenumberUp(number)) return PlErr_BadParameter;
      ShiftElementStories(first, last, 1);
      return PlErr_None;
    default: return PlErr_BadParameter;
  }
}

void Project::RefreshBodies() {
  if (!elements.AnyStale()) return;
  std::vector<TouchedElements::Pair> stale = elements.TakeStale();
  // An opening's wall is made again with it.
  const size_t taken = stale.size();
  for (size_t k = 0; k < taken; ++k)
    if (const auto [type, index] = stale[k]; type == 4 || type == 5)
      if (const Element* o = elements.Find(type, index)) stale.emplace_back(1, Field<int32_t>(o->bytes.data(), kOpeningWall));
  if (stale.size() > taken) SortUnique(stale);
  for (const auto& [type, index] : stale) {
    Element* e = elements.Find(type, index);
    if (!e) continue;
    // Bodies that were given rather than derived are kept; they are only numbered again below.
    if (e->bodiesDerived || e->bodies.empty()) {
      if (DerivesBodies(*this, *e)) {
        DeriveOrCount(*e);
      } else if (e->bodiesDerived) {
        e->bodies.clear();
        e->dueBodies = -1;
      }
    }
    bodyNumbers_.Set(type, index, NumberedBodies(*e));
  }
}

// A count of 0 or more puts the making off until a body is asked for; a negative one means that
// only making the bodies tells their number.
void Project::DeriveOrCount(Element& e) {
  e.bodies.clear();
  e.bodiesDerived = true;
  e.dueBodies = DerivedBodyCount(*this, e);
  if (e.dueBodies < 0) MakeDueBodies(e);
}

void Project::MakeDueBodies(Element& e) {
  e.bodies = DeriveBodies(*this, e, scriptNotes, readScripts_);
  ++bodiesMade_;
  const int32_t counted = e.dueBodies;
  e.dueBodies = -1;
  // Made as counted, unless the count was never given out.
  if (counted >= 0 && counted != int32_t(e.bodies.size()))
    bodyNumbers_.Set(e.Type(), e.Index(), NumberedBodies(e));
}

int32_t Project::NumberedBodies(const Element& e) {
  if (e.deleted) return 0;
  return e.dueBodies >= 0 ? e.dueBodies : int32_t(e.bodies.size());
}

// Must run before any body number is used. A type whose entries differ in number from its elements
// forces a full recount, as does recountBodies_.
void Project::NumberBodies() {
  RefreshBodies();
  bool same = !recountBodies_;
  for (int32_t type = 1; same && type <= PlElemTypeMax; ++type)
    same = bodyNumbers_.Size(type) == elements.Count(type);
  if (same) return;
  // The store was changed where no touch saw it: count every element anew.
  bodyNumbers_.Clear();
  for (int32_t type = 1; type <= PlElemTypeMax; ++type)
    for (const Element& e : elements.OfType(type))
      bodyNumbers_.Set(type, e.Index(), NumberedBodies(e));
  recountBodies_ = false;
}

// Rebuilt only when the wall revision has moved on; a reference from an earlier call does not
// outlive that rebuild.
const WallJoins& Project::Joins() {
  if (!joins_ || joinsRevision_ != elements.WallRevision()) {
    joins_ = std::make_unique<WallJoins>(*this);
    joinsRevision_ = elements.WallRevision();
  }
  return *joins_;
}

int32_t Project::BodyCount() {
  NumberBodies();
  return bodyNumbers_.Total();
}

bool Project::FindBody(int32_t number, BodyRef& out) {
  NumberBodies();
  return bodyNumbers_.Find(number, out);
}

// Makes bodies that are still due. The pointer aims into the element's own list and is lost when
// its bodies are remade or given up.
const Body* Project::BodyOf(const BodyRef& ref) {
  if (!Elements::ValidType(ref.type)) return nullptr;
  Element* e = elements.Find(ref.type, ref.index);
  if (!e || e->deleted) return nullptr;
  if (e->dueBodies >= 0) MakeDueBodies(*e);
  if (ref.position >= e->bodies.size()) return nullptr;
  return &e->bodies[ref.position];
}

void Project::GiveUpMadeBodies(int32_t type, int32_t index) {
  if (!Elements::ValidType(type)) return;
  Element* e = elements.Find(type, index);
  if (!e || e->deleted || !e->bodiesDerived || e->dueBodies >= 0 || e->bodies.empty()) return;
  const int32_t made = int32_t(e->bodies.size());
  // Only bodies whose count can be told again are given up, so the body numbers already handed out
  // stay right.
  if (DerivedBodyCount(*this, *e) != made) return;
  // Swapping with an empty vector frees the memory, which clear() would keep as capacity.
  std::vector<Body>().swap(e->bodies);
  e->dueBodies = made;
}

std::pair<int32_t, int32_t> Project::BodyRange(int32_t type, int32_t index) {
  NumberBodies();
  return bodyNumbers_.Range(type, index);
}

} // namespace planora
