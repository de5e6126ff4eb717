// The project a host holds: stories, attributes, library, elements with
// their defaults, the selection, host polygons, the 3D query state and the
// QBElements objects, with the operations that check one part against
// another (an element's story, layer and library part; elements moving with
// their stories).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/project/attributes.h"
#include "platform/project/body_numbers.h"
#include "platform/project/element_bodies.h"
#include "platform/project/elements.h"
#include "platform/project/library.h"
#include "platform/project/model3d.h"
#include "platform/project/polygons.h"
#include "platform/project/registered_data.h"
#include "platform/project/selection.h"
#include "platform/project/stories.h"
#include "platform/project/wall_joins.h"

namespace planora {

class Project {
 public:
  Stories stories;
  Attributes attributes;
  Library library;
  Elements elements;
  Selection selection;
  Polygons polygons;
  Model3DQueries model3d;
  QbElements qb;
  ScriptNotes scriptNotes;
  // A new wall whose begin lies within this distance of another wall's
  // begin or end on its story begins there instead, as the host's snap
  // moves it (0: never).
  double wallSnap = 0;

  // Why an element record cannot stand in this project, or 0.
  PlErr CheckElement(const ElementBytes& bytes);
  // A new element, its record, memo and the rest moved into the store; e's
  // record becomes the stored one (index and unique id written into it).
  // A window or door joins the end of its wall's chain of that type; a
  // wall's begin snaps (`wallSnap`).
  PlErr Create(Element& e);
  void ChainOpening(int32_t type, int32_t index);
  // The element named by the record's type and index changes where the mask
  // byte is 255 (never type, index or unique id).
  PlErr Change(const uint8_t* record, const uint8_t* mask);
  PlErr Delete(int32_t type, int32_t index);
  // 'STRE': selector 1 moves the wall's begin to the target, 2 its end,
  // when the reference point is that end.
  PlErr StretchWall(int32_t index, int16_t selector, const double (&reference)[2],
                    const double (&target)[2]);
  uint8_t Filter(int32_t type, int32_t index, int32_t bits);
  // A scripted answer of the filter for one element (a host whose view
  // options the project does not hold).
  void SetFilterAnswer(int32_t type, int32_t index, uint8_t answer) {
    filterAnswers_[{type, index}] = answer;
  }

  // 'CSTO' commands 0 to 5; elements keep their stories when these move.
  PlErr StoryCommand(int32_t code, int16_t number, double value, const std::string& name);

  // Bodies numbered from 1 over all live elements in element order, the
  // bodies the host makes made again where their elements changed.
  // An element's bodies are made when one of them is asked for (BodyOf),
  // not when they are counted or numbered, where that count shows without
  // making them.
  int32_t BodyCount();
  bool FindBody(int32_t number, BodyRef& out);
  const Body* BodyOf(const BodyRef& ref);
  // The bodies made of an element on demand are given up and become due
  // again, where the element would be left due (its count shows without
  // making them and equals the bodies made): the next BodyOf makes them
  // again from the element. Given bodies, a script's bodies and bodies
  // never made stay. The numbering does not change.
  void GiveUpMadeBodies(int32_t type, int32_t index);
  // First and last body number of an element (0, 0 without bodies).
  std::pair<int32_t, int32_t> BodyRange(int32_t type, int32_t index);
  // Makes the bodies of the elements changed since the last time again
  // (given bodies stay), with those of the walls of changed openings.
  void RefreshBodies();
  // How the walls meet as they stand now.
  const WallJoins& Joins();
  // Bodies or the deleted flag of an element were changed in place, where
  // no touch of the element saw it: the numbering counts every element again.
  void RecountBodies() { recountBodies_ = true; }
  // The bodies an element counts in the numbering, made or due.
  static int32_t NumberedBodies(const Element& e);
  // How many times the host has made the bodies of an element.
  int64_t BodiesMade() const { return bodiesMade_; }

 private:
  void SnapWallBegin(ElementBytes& wall);
  void ShiftElementStories(int16_t from, int16_t to, int16_t delta);
  // The element, and for a door or window its wall, have their bodies made
  // again before the 3D model is read next.
  void TouchWithWall(const Element& e);
  // RefreshBodies, and the numbering brought up to the store.
  void NumberBodies();
  // The element's derived bodies, or how many there are where that shows
  // without making them.
  void DeriveOrCount(Element& e);
  void MakeDueBodies(Element& e);

  std::map<std::pair<int32_t, int32_t>, uint8_t> filterAnswers_;
  std::unique_ptr<WallJoins> joins_;
  uint64_t joinsRevision_ = 0;
  BodyNumbers bodyNumbers_;
  bool recountBodies_ = false;
  int64_t bodiesMade_ = 0;
  script::ReadScripts readScripts_;
};

} // namespace planora
