// The steps of a modal dialog's scripted answer: what a user does to its
// items, one step after the other, each followed by the message the
// dialog's handler gets for it.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/host.h"
#include "platform/pnl/dialogs.h"

namespace planora {

namespace {

// "ITEM" or "PAGE.ITEM".
bool ParseItemRef(const std::string& text, int32_t& page, int16_t& item) {
  // Gives page 0 for a plain "8"; "32550.2" gives page 32550 and item 2.
  const size_t dot = text.find('.');
  try {
    size_t used = 0;
    page = 0;
    if (dot != std::string::npos) {
      page = std::stoi(text.substr(0, dot), &used);
      // stoi stops at the first character that is no digit, so "12x.3" uses 2 characters where the
      // dot is at 3 and is refused. An empty page part throws and ends in the catch.
      if (used != dot) return false;
    }
    const std::string rest = dot == std::string::npos ? text : text.substr(dot + 1);
    const int value = std::stoi(rest, &used);
    // Item numbers travel as int16_t, so the range is checked before the narrowing below.
    if (used != rest.size() || value < 1 || value > INT16_MAX) return false;
    item = int16_t(value);
    return true;
  } catch (...) {
    return false;
  }
}

bool ParseValue(const std::string& text, int32_t& value) {
  if (text == "on" || text == "true") {
    value = 1;
    return true;
  }
  if (text == "off" || text == "false") {
    value = 0;
    return true;
  }
  try {
    size_t used = 0;
    const long v = std::stol(text, &used);
    // The whole text must be the number, so "3a" is refused; what stol itself cannot hold throws
    // and is refused too.
    if (used != text.size() || v < INT32_MIN || v > INT32_MAX) return false;
    value = int32_t(v);
    return true;
  } catch (...) {
    return false;
  }
}

// "[LABEL]" or "[LABEL]<".
bool IsLabelRef(const std::string& ref) {
  // The last bracket ends the label, so a label may hold a "]" itself. "[A]" has it at 2 and
  // passes; "[]" has it at 1 and is refused as empty.
  const size_t close = ref.rfind(']');
  return ref.size() > 2 && ref.front() == '[' && close != std::string::npos && close > 1 &&
         (close + 1 == ref.size() || (close + 2 == ref.size() && ref.back() == '<'));
}

} // namespace

// True means the dialog is no longer open, whether a step's answer or the handler itself closed
// it; false means the words ran out or broke off with it still open.
bool Dialogs::RunSteps(int16_t dialog, const std::vector<std::string>& words) {
  for (size_t i = 0; i < words.size();) {
    const std::string& verb = words[i];
    // "popup ITEM ENTRY", "resize DX DY" and "drag ROW ROW" take two
    // words, the others one.
    const size_t arguments = verb == "popup" || verb == "resize" || verb == "drag" ? 2 : 1;
    // With words missing at the end there is nothing left to read as a step, so the script stops
    // here rather than going on.
    if (i + arguments >= words.size()) {
      Refuse(dialog, "'" + verb + "' without its " + (arguments == 2 ? "two words" : "item"));
      break;
    }
    const std::string& first = words[i + 1];
    const std::string second = arguments == 2 ? words[i + 2] : std::string();
    // Moved on before the step runs, so that a refused step is skipped and the next verb is read
    // from the right word.
    i += 1 + arguments;
    int16_t closedBy = 0;
    if (verb == "select")
      SelectPath(dialog, first);
    else if (verb == "popup")
      ChoosePopup(dialog, first, second);
    else if (verb == "resize")
      Resize(dialog, first, second);
    else if (verb == "drag")
      Drag(dialog, first, second);
    else if (!RunStep(dialog, verb, first, &closedBy))
      continue;
    if (closedBy != 0) {
      // The dialog itself closes, even when the click was on one of its pages, and takes the pages
      // with it.
      CloseWithPages(dialog, closedBy, ("closed by " + std::to_string(closedBy)).c_str());
      return true;
    }
    // The handler may have closed the dialog during the step; further steps would have nothing to
    // act on.
    if (!FindOpen(dialog)) return true;
  }
  return false;
}

// Goes through the items in the order of their numbers, not of their places on screen. With check
// box 3, static text 4 "Width" and edit text 5, "[Width]" gives 5 and "[Width]<" gives 3.
int16_t Dialogs::LabelledItem(const DialogRecord& d, const std::string& ref) const {
  if (!IsLabelRef(ref)) return 0;
  const bool before = ref.back() == '<';
  const std::string label = ref.substr(1, ref.rfind(']') - 1);
  const auto takesValue = [](const DialogItemState& s) {
    // Items the add-on made are told apart by their kind number, those of the layout by the name
    // of their kind.
    if (s.created) return s.kind == PlItem_Edit || s.kind == PlItem_CheckBox || s.kind == PlItem_Popup;
    return s.layoutKind == "edit" || s.layoutKind == "check" || s.layoutKind == "popup";
  };
  const auto isCheck = [](const DialogItemState& s) {
    return s.created ? s.kind == PlItem_CheckBox : s.layoutKind == "check";
  };
  const auto isLabel = [&](const DialogItemState& s) {
    const bool text = s.created ? s.kind == PlItem_Static : s.layoutKind == "static" || s.layoutKind == "text";
    // A hidden label does not count, so of several with the same text the first visible one is
    // taken.
    return text && s.visible && s.text == label;
  };
  // "[LABEL]" the field after the label, "[LABEL]<" the check box before
  // it (the "On/Off" box of its row).
  int16_t lastCheck = 0;
  bool after = false;
  for (const auto& [number, state] : d.items) {
    if (after && takesValue(state)) return int16_t(number);
    if (!after && isLabel(state)) {
      if (before) return lastCheck;
      after = true;
    }
    if (isCheck(state)) lastCheck = int16_t(number);
  }
  return 0;
}

void Dialogs::Refuse(int16_t dialog, const std::string& why) {
  ++unanswered_;
  const DialogRecord* d = Find(dialog);
  // Find also knows closed dialogs, so the refusal is logged even when the dialog has closed
  // meanwhile; it gives a const record, hence the cast.
  if (d) const_cast<DialogRecord*>(d)->events.push_back("refused: " + why);
  if (!quiet_)
    std::fprintf(stderr, "planora: dialog %d: %s\n", d ? int(d->resourceId) : 0, why.c_str());
}

bool Dialogs::RunStep(int16_t dialog, const std::string& verb, const std::string& argument, int16_t* closedBy) {
  const size_t eq = argument.find('=');
  // Split at the first "=", so a text may hold more of them: "8=a=b" sets item 8 to "a=b". Without
  // one, ref is the whole argument.
  const std::string ref = argument.substr(0, eq);
  const bool hasValue = eq != std::string::npos;
  const std::string value = hasValue ? argument.substr(eq + 1) : std::string();
  const std::string step = verb + " " + argument;
  int32_t page = 0;
  int16_t item = 0;
  const bool labelled = IsLabelRef(ref);
  if (labelled) {
    const DialogRecord* open = FindOpen(dialog);
    // Labels are looked up among the dialog's own items only; page stays 0 for them.
    item = open ? LabelledItem(*open, ref) : 0;
    if (item == 0) {
      Refuse(dialog, "'" + step + "': there is no field " + ref);
      return false;
    }
  }
  // ParseItemRef fills page and item as part of this test. "dclick" alone may come with or without
  // a value.
  if ((verb != "set" && verb != "text" && verb != "click" && verb != "dclick" && verb != "track") ||
      (!labelled && !ParseItemRef(ref, page, item)) ||
      ((verb == "set" || verb == "text" || verb == "track") && !hasValue) || (verb == "click" && hasValue)) {
    Refuse(dialog, "'" + step + "' is not a step (set ITEM=VALUE, text ITEM=TEXT, click ITEM, dclick ITEM[=ROW], "
                     "track ITEM=VALUE, "
                     "select [ITEM=]ROW/PATH, popup ITEM ENTRY, resize DX DY, drag [ITEM=]ROW/PATH ROW/PATH; ITEM a number, "
                     "PAGE.ITEM, [LABEL] or [LABEL]<)");
    return false;
  }
  const int16_t target = page ? PageDialog(dialog, page) : dialog;
  // A page is a dialog with its own id, so item is looked up in the page's record; refusals still
  // go to the main dialog.
  DialogRecord* d = FindOpen(target);
  const auto found = d ? d->items.find(item) : std::map<int32_t, DialogItemState>::iterator();
  if (!d || found == d->items.end()) {
    Refuse(dialog, "'" + step + "': there is no item " + ref);
    return false;
  }
  DialogItemState& state = found->second;
  bool pageOff = false;
  if (d->parent) {
    const DialogRecord* owner = Find(d->parent);
    const auto tab = owner->items.find(d->tabItem);
    // The page's own record does not know that it is disabled; that flag is kept by the tab
    // control in the parent, at the same index as the page's resource.
    for (size_t k = 0; tab != owner->items.end() && k < tab->second.pages.size(); ++k)
      pageOff = pageOff || (tab->second.pages[k] == page && tab->second.pageDisabled[k]);
  }
  if (!state.enabled || !state.visible || pageOff) {
    Refuse(dialog, "'" + step + "': item " + ref + (pageOff ? " is on a disabled page" : " is disabled"));
    return false;
  }
  int32_t number = 0;
  const PlDialogHandler handler = d->handler;
  void* userData = d->userData;
  if (verb == "text") {
    // A field of numbers takes the number its text reads as.
    const bool reals = state.created && state.kind == PlItem_Edit && state.subkind == 3;
    const bool integers = state.created && state.kind == PlItem_Edit && state.subkind == 8;
    if (reals || integers) {
      char* end = nullptr;
      const double typed = std::strtod(value.c_str(), &end);
      // Refuses an empty text, characters left over, infinity and NaN. For a field of integers
      // "2.0" passes as 2, while "2.5" and 2147483648 are refused before the cast, which could not
      // hold them.
      if (value.empty() || end != value.c_str() + value.size() || !std::isfinite(typed) ||
          (integers && (typed != std::trunc(typed) || typed < INT32_MIN || typed > INT32_MAX))) {
        Refuse(dialog, "'" + step + "': '" + value + "' is no " + (reals ? "number" : "whole number"));
        return false;
      }
      if (reals)
        state.real = typed;
      else
        state.value = int32_t(typed);
    }
    // The limit counts bytes: with a longest text of 3, "abcdef" becomes "abc". A number was read
    // from the uncut text above.
    state.text = state.maxLength > 0 ? value.substr(0, size_t(state.maxLength)) : value;
    d->events.push_back("text " + std::to_string(item));
    handler(PlDialogMsg_Changed, target, item, userData);
    return true;
  }
  // A "dclick" without a row leaves number at 0, which the list check below accepts.
  if ((verb == "set" || verb == "track" || (verb == "dclick" && hasValue)) && !ParseValue(value, number)) {
    Refuse(dialog, "'" + step + "': '" + value + "' is no value");
    return false;
  }
  if (verb == "track") {
    SetValue(target, item, number);
    d->events.push_back("track " + std::to_string(item) + "=" + std::to_string(number));
    handler(PlDialogMsg_Track, target, item, userData);
    return true;
  }
  if (verb == "click") {
    d->events.push_back("click " + std::to_string(item));
    const int16_t answer = handler(PlDialogMsg_Click, target, item, userData);
    // On the dialog itself the clicked item closes it, whatever the non-zero answer is. A page's
    // item numbers are its own, so there the answer names the closing item: "click 32550.4"
    // answered with 2 closes by 2.
    if (answer != 0) *closedBy = page ? answer : item;
    return true;
  }
  const bool list = state.layoutKind == "list";
  // Rows count from 1 and 0 selects none, so a list of 3 rows takes 0 to 3.
  if (list && (number < 0 || size_t(number) > state.rows.size())) {
    Refuse(dialog, "'" + step + "': the list has " + std::to_string(state.rows.size()) + " rows");
    return false;
  }
  if (verb == "dclick") {
    // Without a row the selection stays as it was.
    if (hasValue) state.value = number;
    d->events.push_back("double click " + std::to_string(item));
    handler(PlDialogMsg_DoubleClick, target, item, userData);
    return true;
  }
  if (state.layoutKind == "popup") {
    // Entries count from 1. The list of unavailable ones may be shorter than the entries: with 4
    // entries and 2 flags, entry 2 is tested at index 1 and entry 3 is offered.
    const bool offered = number >= 1 && size_t(number) <= state.entries.size() &&
                         (size_t(number) > state.entryUnavailable.size() ||
                          !state.entryUnavailable[size_t(number - 1)]);
    if (!offered) {
      Refuse(dialog, "'" + step + "': the popup does not offer entry " + value);
      return false;
    }
  }
  if (state.layoutKind == "radio" && number == 0) {
    Refuse(dialog, "'" + step + "': a radio button goes off only when another is chosen");
    return false;
  }
  // The value is set before the handler hears of it, so that the handler reads the new one; for a
  // radio button this also turns off the others of its group.
  SetValue(target, item, number);
  d->events.push_back("set " + std::to_string(item) + "=" + std::to_string(number));
  handler(PlDialogMsg_Changed, target, item, userData);
  return true;
}

} // namespace planora
