/*
 * Copies an element's parameters into a list and matches them by name and host type against fixed
 * tables; the writers go through the same tables in the other direction. Scalars come first:
 * style, construction and lining values, then the switches that can take lining values away again.
 * The style decides which panels are created, so it has to be settled before any panel is read. A
 * flag beside each lining and panel value tells set from unset, and the writers skip unset ones.
 * AppendFillingParameters walks these tables too, to define the parameters the writers fill.
 */
#include "convert/openings/door_window_params.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace convert {
namespace {

// Bounds the walk in ParamsOf, which otherwise ends only when ElemRec_GetParam answers false.
constexpr int32_t kMaxParams = 1000;

// One parameter copied out of the host's record. The kind decides which of number and text is
// filled; the other keeps its 0 or stays empty.
struct Param {
  std::string name;
  int32_t type = 0;
  // 1 number, 2 text, 0 other.
  int32_t kind = 0;
  double number = 0;
  std::string text;
};

bool SameNoCase(const std::string& a, const char* b) { return CompareNoCase(a.c_str(), b) == 0; }

// The element's parameters in order, at most the first thousand.
std::vector<Param> ParamsOf(ElemRecArray records, int32_t i) {
  std::vector<Param> out;
  for (int32_t n = 0; n < kMaxParams; ++n) {
    char name[40] = {};
    // Number and text share storage, so only the member the kind names may be read; the copying
    // below therefore tests the kind first.
    union {
      double number;
      char text[260];
    } value{};
    int32_t kind = 0, type = 0;
    if (!ElemRec_GetParam(records, i, n, name, &kind, &value, &type)) break;
    Param p;
    p.name = name;
    p.type = type;
    p.kind = kind;
    if (kind == 1) p.number = value.number;
    // strnlen stops at the 260 bytes of the buffer, so a text without a terminator is still copied
    // within bounds.
    if (kind == 2) p.text.assign(value.text, strnlen(value.text, sizeof value.text));
    out.push_back(std::move(p));
  }
  return out;
}

// The 1 here and the 2 in SetText are the kinds ParamsOf reads back. Kind 1 hands over the address
// of a double, kind 2 the characters themselves.
bool SetNumber(ElemRecArray records, int32_t i, const char* name, double v) {
  return ElemRec_SetParam(records, i, name, 1, &v);
}
bool SetText(ElemRecArray records, int32_t i, const char* name, const std::string& text) {
  return ElemRec_SetParam(records, i, name, 2, text.c_str());
}

// Linear search in which the first match wins. Null entries are skipped, so a table may have gaps
// without shifting the indices after them; a null name gives the fallback at once.
int32_t IndexOf(const char* const* names, int32_t count, const char* name, int32_t fallback) {
  if (!name) return fallback;
  for (int32_t k = 0; k < count; ++k)
    if (names[k] && CompareNoCase(names[k], name) == 0) return k;
  return fallback;
}

// Collects the names lookup gives for 0 to N - 1 and searches them. N and the fallback belong
// together: the callers pass N - 1, for example 13 names with 12, so the last entry and a name
// that is not found give the same index.
template <size_t N>
int32_t IndexOfTable(const char* (&lookup)(int32_t), int32_t fallback, const char* name) {
  const char* names[N];
  for (size_t k = 0; k < N; ++k) names[k] = lookup(int32_t(k));
  return IndexOf(names, int32_t(N), name, fallback);
}

// Ties a host parameter to an index into the lining and liningSet arrays. The type has to match as
// well as the name, or ReadLining passes the parameter over.
struct LiningRow {
  const char* name;
  int32_t slot;
  int32_t type;
};
// The slot numbers are shared with kDirectLining, the switch ranges below and ExportDoorLining, so
// renumbering a row means changing all of them: 0 and 1 are the frame, 3 to 5 the threshold, 6 and
// 7 the transom, 8 and 9 the trim.
constexpr LiningRow kDoorLining[] = {
    {"kv_frame_thk", 0, kParamLength},   {"kv_frame_width", 1, kParamLength}, {"NotUsed", 2, kParamLength},
    {"kv_tres_wdt", 3, kParamLength},    {"kv_tres_thk", 4, kParamLength},    {"kv_tres_offset", 5, kParamLength},
    {"kv_trans_thk", 6, kParamLength},   {"kv_trans_offset", 7, kParamLength}, {"kv_trim_wdt", 8, kParamLength},
    {"kv_trim_thk", 9, kParamLength},
};
// The offsets in slots 3, 4, 6 and 7 are reals, not lengths, because they are ratios:
// ExportWindowLining limits them to 0 to 1 and applies no length factor.
constexpr LiningRow kWindowLining[] = {
    {"kv_frame_thk", 0, kParamLength},      {"kv_frame_width", 1, kParamLength}, {"kv_transom1_width", 2, kParamLength},
    {"kv_transom1_off", 3, kParamReal},     {"kv_transom2_off", 4, kParamReal},  {"kv_mullion1_width", 5, kParamLength},
    {"kv_mullion1_off", 6, kParamReal},     {"kv_mullion2_off", 7, kParamReal},
};
// A boolean parameter that governs the lining slots from first to last, both included.
struct SwitchRow {
  const char* name;
  int32_t first, last;
};
constexpr SwitchRow kDoorSwitches[] = {
    {"ifc_door_frame", 0, 2}, {"kv_treshold", 3, 5}, {"kv_transom", 6, 7}, {"kv_trim", 8, 9}};
constexpr SwitchRow kWindowSwitches[] = {{"ifc_window_frame", 0, 1}};

// The direct lining parameters of IFC door parts, slots 0 to 9 in order.
constexpr const char* kDirectLining[][2] = {
    {"IFC_LIND", nullptr}, {"IFC_LINT", nullptr}, {"IFC_LINO", nullptr}, {"IFC_THRD", nullptr},
    {"IFC_THRT", "IFC_THRH"}, {"IFC_THRO", nullptr}, {"IFC_TRNT", nullptr}, {"IFC_TRNO", nullptr},
    {"IFC_CAST", nullptr}, {"IFC_CASD", nullptr},
};

// The place in this list is the operation index, with NOTDEFINED at 7. DoorPanelOperationEnumOf
// counts in the same order, so entries cannot be moved here alone.
const char* const kDoorPanelOps[] = {"SWINGING", "DOUBLE_ACTING", "SLIDING", "FOLDING",
                                     "REVOLVING", "ROLLINGUP",     "USERDEFINED", "NOTDEFINED"};

// The door panel parameters (width, depth) of a position, read and written.
bool DoorPanelNames(int32_t position, bool write, const char** width, const char** depth) {
  (void)write;
  // Positions 1, 3 and 4 share one pair of names, so panels at these positions read and write the
  // same two parameters. For another position the out pointers stay as they were.
  switch (position) {
    case 0: *width = "kv_leaf_wdt2"; *depth = "kv_leaf_thk2"; return true;
    case 1: *width = "kv_leaf_wdt"; *depth = "kv_leaf_thk"; return true;
    case 2: *width = "kv_leaf_wdt1"; *depth = "kv_leaf_thk"; return true;
    case 3:
    case 4: *width = "kv_leaf_wdt"; *depth = "kv_leaf_thk"; return true;
    default: return false;
  }
}

struct WindowPanelNames {
  const char* depth;
  const char* thickness;
  const char* operation;
};
// The position is the row index, and rows 5 and 6 name the same parameters. Mind the crossing: the
// host's "_thk" parameter is the panel's depth and its "_width" parameter the panel's thickness.
bool WindowPanelNamesOf(int32_t position, WindowPanelNames* out) {
  static const WindowPanelNames kRows[] = {
      {"kv_sashL_thk", "kv_sashL_width", "kv_Lsash_openum"}, {"kv_sashM_thk", "kv_sashM_width", "kv_Msash_openum"},
      {"kv_sashR_thk", "kv_sashR_width", "kv_Rsash_openum"}, {"kv_sashB_thk", "kv_sashB_width", "kv_Bsash_openum"},
      {"kv_sashU_thk", "kv_sashU_width", "kv_Usash_openum"}, {"kv_sash_thk", "kv_sash_width", "kv_sash_openum"},
      {"kv_sash_thk", "kv_sash_width", "kv_sash_openum"},
  };
  if (position < 0 || position > 6) return false;
  *out = kRows[position];
  return true;
}

std::string LibPartFileName(ElemRecArray records, int32_t i) {
  char name[256] = {};
  const int32_t lib = ElemRec_GetLibIndex(records, i);
  // An index below 1 means no library part and gives an empty name. The size passed leaves out the
  // last byte of the zeroed buffer, which stays as terminator.
  if (lib < 1 || !GetLibPartFile(ElemRec_GetType(records, i) == ElemType_Door ? 3 : 2, lib, "", name, int32_t(sizeof name) - 1))
    return {};
  return name;
}

// When a name occurs twice in the parameters, the later one overwrites the slot.
template <size_t N, class Lining>
void ReadLining(const std::vector<Param>& params, const LiningRow (&rows)[N], Lining& lining, bool numericOnly) {
  for (const Param& p : params)
    for (const LiningRow& row : rows)
      if (SameNoCase(p.name, row.name) && p.type == row.type && (!numericOnly || p.kind == 1)) {
        lining.lining[size_t(row.slot)] = p.number;
        lining.liningSet[size_t(row.slot)] = 1;
      }
}

// Has to run after ReadLining, whose flags it clears; the numbers stay in lining. A "kv_trim" of 0
// clears the flags of slots 8 and 9, while an absent switch or one other than 0 changes nothing.
template <size_t N, class Lining>
void ApplySwitches(const std::vector<Param>& params, const SwitchRow (&rows)[N], Lining& lining) {
  for (const Param& p : params)
    for (const SwitchRow& row : rows)
      if (SameNoCase(p.name, row.name) && p.type == kParamBoolean && p.kind == 1 && p.number == 0)
        for (int32_t s = row.first; s <= row.last; ++s) lining.liningSet[size_t(s)] = 0;
}

}  // namespace

// In these five lookups the last index also stands for "not found". ReadDoorParameters tests for
// 12 and ReadWindowParameters for 10 to decide whether the library part's file name is consulted.
int32_t DoorStyleIndex(const char* name) { return IndexOfTable<13>(DoorStyleName, 12, name); }
int32_t WindowStyleIndex(const char* name) { return IndexOfTable<11>(WindowStyleName, 10, name); }
int32_t DoorConstructionIndex(const char* name) { return IndexOfTable<9>(DoorConstructionName, 8, name); }
int32_t WindowConstructionIndex(const char* name) { return IndexOfTable<8>(WindowConstructionName, 7, name); }
int32_t WindowPanelOperationIndex(const char* name) { return IndexOfTable<14>(WindowPanelOperationName, 13, name); }

bool ReadDoorPanel(CXDoorPanel& panel, ElemRecArray records, int32_t i) {
  const int32_t type = ElemRec_GetType(records, i);
  if (type != ElemType_Door && type != ElemType_Object) return false;
  const char *width = nullptr, *depth = nullptr;
  if (!DoorPanelNames(panel.position, false, &width, &depth)) return false;
  const std::vector<Param> params = ParamsOf(records, i);
  // The width is a real because it is a ratio, which ExportDoorPanel keeps within 0 and 1; the
  // depth is a length. A parameter with the right name but another type is ignored.
  for (const Param& p : params) {
    if (SameNoCase(p.name, width) && p.type == kParamReal && p.kind == 1) {
      panel.width = p.number;
      panel.widthSet = 1;
    } else if (SameNoCase(p.name, depth) && p.type == kParamLength && p.kind == 1) {
      panel.depth = p.number;
      panel.depthSet = 1;
    }
  }
  // Only a host door goes on to the "IFC_" names. That pass comes second because most of its
  // branches fill just what the first pass left unset.
  if (type != ElemType_Door) return true;
  for (const Param& p : params) {
    if (SameNoCase(p.name, "IFC_PANDEP") && p.type == kParamLength && p.kind == 1 && !panel.depthSet) {
      panel.depth = p.number;
      panel.depthSet = 1;
    } else if (SameNoCase(p.name, "IFC_LTH") && p.type == kParamLength && p.kind == 1) {
      // This branch does not look at depthSet, so "IFC_LTH" wins in either order: with a leaf
      // depth of 0.04 and an "IFC_LTH" of 0.05 the result is 0.05, and an "IFC_PANDEP" that
      // follows finds the flag set.
      panel.depth = p.number;
      panel.depthSet = 1;
    } else if (SameNoCase(p.name, "IFC_PANWDT") && p.type == kParamReal && p.kind == 1 && !panel.widthSet) {
      panel.width = p.number;
      panel.widthSet = 1;
    } else if (SameNoCase(p.name, "IFC_PANOP") && p.type == kParamText && panel.operation == kDoorPanelNotDefined) {
      // The present operation is the fallback, so an unknown text leaves it unchanged.
      panel.operation = IndexOf(kDoorPanelOps, 8, p.text.c_str(), panel.operation);
    } else if (SameNoCase(p.name, "IFC_PANPOS") && p.type == kParamText && panel.position == kDoorPanelUndefined) {
      // The null entry keeps "NOTDEFINED" at index 4; IndexOf skips it, so no text gives 3.
      static const char* const kPositions[] = {"LEFT", "MIDDLE", "RIGHT", nullptr, "NOTDEFINED"};
      panel.position = IndexOf(kPositions, 5, p.text.c_str(), panel.position);
    }
  }
  return true;
}

bool ReadDoorParameters(CXDoorParameters& door, ElemRecArray records, int32_t i, bool authoritative, bool mirrored) {
  const int32_t type = ElemRec_GetType(records, i);
  if (type != ElemType_Door && type != ElemType_Object) return false;
  door.takesPrecedence = authoritative ? 1 : 0;
  const std::vector<Param> params = ParamsOf(records, i);
  for (const Param& p : params) {
    // An unknown text sets the table's last index, whereas an absent parameter leaves the value
    // the caller passed in.
    if (SameNoCase(p.name, "ifc2x_constenum") && p.type == kParamText) door.construction = DoorConstructionIndex(p.text.c_str());
    else if (SameNoCase(p.name, "ifc2x_optype") && p.type == kParamText) door.style = DoorStyleIndex(p.text.c_str());
  }
  ReadLining(params, kDoorLining, door, false);
  ApplySwitches(params, kDoorSwitches, door);
  if (door.style == 12) {
    if (type != ElemType_Door) {
      door.style = 12;
    } else {
      // With no style from the parameters, the part's file name is tried as a style name first,
      // without regard to case. Only then do the four file names below apply, compared exactly:
      // "IFC_DoorSliding" gives 5.
      const std::string file = LibPartFileName(records, i);
      door.style = DoorStyleIndex(file.c_str());
      if (door.style == 12) {
        if (file == "IFC_SimpleDoor" || file == "IFC_DoorSglSwing") door.style = 0;
        else if (file == "IFC_DoorRevolving") door.style = 9;
        else if (file == "IFC_DoorRollUp") door.style = 10;
        else if (file == "IFC_DoorSliding") door.style = 5;
      }
    }
  }
  if (type == ElemType_Door) {
    for (const Param& p : params)
      for (int32_t slot = 0; slot < kDoorLiningSlots; ++slot) {
        // The slot is the row index, and slot 4 accepts two names. Only unset slots are filled,
        // which includes those a switch has just cleared: after a "kv_trim" of 0, an "IFC_CAST"
        // length sets slot 8 again.
        const char* const* names = kDirectLining[slot];
        const bool named = SameNoCase(p.name, names[0]) || (names[1] && SameNoCase(p.name, names[1]));
        if (named && p.type == kParamLength && p.kind == 1 && !door.liningSet[size_t(slot)]) {
          door.lining[size_t(slot)] = p.number;
          door.liningSet[size_t(slot)] = 1;
        }
      }
  }
  if (type != ElemType_Door) return false;
  // A scratch object that supplies the panels the style calls for. Each is copied, filled from the
  // records and appended; panels already in door are not cleared, so reading twice into one object
  // doubles them.
  CXDoorParameters made;
  made.style = door.style;
  made.AddStylePanels(mirrored);
  for (CXDoorPanel panel : made.panels)
    if (ReadDoorPanel(panel, records, i)) door.panels.push_back(panel);
  return true;
}

bool ReadWindowPanel(CXWindowPanel& panel, ElemRecArray records, int32_t i) {
  const int32_t type = ElemRec_GetType(records, i);
  if (type != ElemType_Window && type != ElemType_Object) return false;
  WindowPanelNames names{};
  if (!WindowPanelNamesOf(panel.position, &names)) return false;
  for (const Param& p : ParamsOf(records, i)) {
    // A text outside the table gives 13, the last operation index; without the parameter the
    // operation stays as it was.
    if (SameNoCase(p.name, names.operation) && p.type == kParamText) {
      panel.operation = WindowPanelOperationIndex(p.text.c_str());
    } else if (SameNoCase(p.name, names.depth) && p.type == kParamLength && p.kind == 1) {
      panel.frameDepth() = p.number;
      panel.frameDepthSet() = 1;
    } else if (SameNoCase(p.name, names.thickness) && p.type == kParamLength && p.kind == 1) {
      panel.frameThickness() = p.number;
      panel.frameThicknessSet() = 1;
    }
  }
  return true;
}

bool ReadWindowParameters(CXWindowParameters& window, ElemRecArray records, int32_t i, bool authoritative) {
  const int32_t type = ElemRec_GetType(records, i);
  if (type != ElemType_Window && type != ElemType_Object) return false;
  window.takesPrecedence = authoritative ? 1 : 0;
  const std::vector<Param> params = ParamsOf(records, i);
  for (const Param& p : params) {
    if (SameNoCase(p.name, "ifc2x_constenum") && p.type == kParamText)
      window.construction = WindowConstructionIndex(p.text.c_str());
    else if (SameNoCase(p.name, "ifc2x_optype") && p.type == kParamText)
      window.style = WindowStyleIndex(p.text.c_str());
  }
  ReadLining(params, kWindowLining, window, true);
  ApplySwitches(params, kWindowSwitches, window);
  // A window has no list of special file names: the part's file name must itself be a style name,
  // otherwise the style remains 10.
  if (window.style == 10 && type == ElemType_Window) window.style = WindowStyleIndex(LibPartFileName(records, i).c_str());
  // Unlike the door reader, this one goes on to the panels for a filling object as well.
  CXWindowParameters made;
  made.style = window.style;
  made.AddStylePanels();
  for (CXWindowPanel panel : made.panels)
    if (ReadWindowPanel(panel, records, i)) window.panels.push_back(panel);
  return true;
}

bool WriteDoorPanel(const CXDoorPanel& panel, ElemRecArray records, int32_t i) {
  const char *width = nullptr, *depth = nullptr;
  if (!DoorPanelNames(panel.position, true, &width, &depth)) return false;
  bool ok = true;
  // The call stands before "&& ok" so that the remaining parameters are still written after one
  // has failed. The other writers keep this order for the same reason.
  if (panel.widthSet) ok = SetNumber(records, i, width, panel.width) && ok;
  if (panel.depthSet) ok = SetNumber(records, i, depth, panel.depth) && ok;
  return SetNumber(records, i, "kv_leaf_fit", 0.0) && ok;
}

bool WriteWindowPanel(const CXWindowPanel& panel, ElemRecArray records, int32_t i) {
  WindowPanelNames names{};
  if (!WindowPanelNamesOf(panel.position, &names)) return false;
  CXWindowPanel p(panel.position);
  p.Assign(panel);
  bool ok = true;
  if (p.frameDepthSet()) ok = SetNumber(records, i, names.depth, p.frameDepth()) && ok;
  if (p.frameThicknessSet()) ok = SetNumber(records, i, names.thickness, p.frameThickness()) && ok;
  // Writes the text only for an index the 14-entry table covers. Otherwise the parameter keeps its
  // value in the record and the result is not affected.
  if (const char* op = WindowPanelOperationName(p.operation); op && p.operation >= 0 && p.operation <= 13)
    ok = SetText(records, i, names.operation, op) && ok;
  return ok;
}

bool WriteDoorParameters(const CXDoorParameters& door, ElemRecArray records, int32_t i) {
  const char* style = DoorStyleName(door.style);
  const char* construction = DoorConstructionName(door.construction);
  bool ok = SetText(records, i, "ifc2x_optype", style ? style : "");
  ok = SetText(records, i, "ifc2x_constenum", construction ? construction : "NOTDEFINED") && ok;
  for (const LiningRow& row : kDoorLining)
    if (door.liningSet[size_t(row.slot)]) ok = SetNumber(records, i, row.name, door.lining[size_t(row.slot)]) && ok;
  // A switch is on only when both slots of its pair are set. With slot 0 set and slot 1 not,
  // "kv_frame_thk" is written but "ifc_door_frame" becomes 0, and reading back clears slot 0
  // again. The threshold offset in slot 5 has no say in its switch.
  const auto both = [&](int32_t a, int32_t b) { return door.liningSet[size_t(a)] && door.liningSet[size_t(b)] ? 1.0 : 0.0; };
  ok = SetNumber(records, i, "ifc_door_frame", both(0, 1)) && ok;
  ok = SetNumber(records, i, "kv_treshold", both(3, 4)) && ok;
  ok = SetNumber(records, i, "kv_transom", both(6, 7)) && ok;
  ok = SetNumber(records, i, "kv_trim", both(8, 9)) && ok;
  ok = SetNumber(records, i, "kv_frame_fit", 0.0) && ok;
  ok = SetNumber(records, i, "kv_tres_fit", 0.0) && ok;
  if (!ok) return false;
  // Stops at the first panel that fails; what was written before it stays in the record.
  for (const CXDoorPanel& panel : door.panels)
    if (!WriteDoorPanel(panel, records, i)) return false;
  return true;
}

bool WriteWindowParameters(const CXWindowParameters& window, ElemRecArray records, int32_t i) {
  const char* style = WindowStyleName(window.style);
  const char* construction = WindowConstructionName(window.construction);
  bool ok = SetText(records, i, "ifc2x_optype", style ? style : "");
  ok = SetText(records, i, "ifc2x_constenum", construction ? construction : "NOTDEFINED") && ok;
  for (const LiningRow& row : kWindowLining)
    if (window.liningSet[size_t(row.slot)])
      ok = SetNumber(records, i, row.name, window.lining[size_t(row.slot)]) && ok;
  ok = SetNumber(records, i, "ifc_window_frame", window.liningSet[0] && window.liningSet[1] ? 1.0 : 0.0) && ok;
  if (!ok) return false;
  for (const CXWindowPanel& panel : window.panels)
    if (!WriteWindowPanel(panel, records, i)) return false;
  return true;
}

void AppendFillingParameters(const CXDWParam& filling, shapes::CXParamList* parameters) {
  if (!parameters) return;
  // Adds a name once, compared without case, so the first definition wins; this matters for panels
  // that share parameter names. The append comes after the scan, since growing the list inside the
  // loop could invalidate its iterators.
  const auto add = [&](const char* name, int32_t type) {
    for (const shapes::CXParam& p : *parameters)
      if (CompareNoCase(p.name.GetText(), name) == 0) return;
    parameters->emplace_back(name, name, type == kParamText ? "" : "0.0", type, false, false);
  };
  for (const char* name : {"Ifc2xAName", "Ifc2xADescription", "Ifc2xAObjectType", "Ifc2xATag"}) add(name, kParamText);
  if (!filling.IsDoor() && !filling.IsWindow()) return;
  add("ifc2x_optype", kParamText);
  add("ifc2x_constenum", kParamText);
  if (filling.IsDoor()) {
    const CXDoorParameters& door = filling.door;
    for (const LiningRow& row : kDoorLining)
      if (door.liningSet[size_t(row.slot)]) add(row.name, row.type);
    // The switches are defined whichever slots are set, because WriteDoorParameters writes them
    // even when they are 0.
    for (const SwitchRow& row : kDoorSwitches) add(row.name, kParamBoolean);
    add("kv_frame_fit", kParamLength);
    add("kv_tres_fit", kParamLength);
    for (const CXDoorPanel& panel : door.panels) {
      const char *width = nullptr, *depth = nullptr;
      // Skips the positions WriteDoorPanel refuses, as they have no parameter names.
      if (!DoorPanelNames(panel.position, true, &width, &depth)) continue;
      if (panel.widthSet) add(width, kParamReal);
      if (panel.depthSet) add(depth, kParamLength);
      add("kv_leaf_fit", kParamLength);
    }
    return;
  }
  const CXWindowParameters& window = filling.window;
  for (const LiningRow& row : kWindowLining)
    if (window.liningSet[size_t(row.slot)]) add(row.name, row.type);
  for (const SwitchRow& row : kWindowSwitches) add(row.name, kParamBoolean);
  for (const CXWindowPanel& panel : window.panels) {
    WindowPanelNames names{};
    if (!WindowPanelNamesOf(panel.position, &names)) continue;
    if (panel.widthSet) add(names.depth, kParamLength);
    if (panel.depthSet) add(names.thickness, kParamLength);
    add(names.operation, kParamText);
  }
}

bool ReadIfcAttributeParams(CXDWParam& filling, ElemRecArray records, int32_t i) {
  const int32_t type = ElemRec_GetType(records, i);
  if (type != ElemType_Door && type != ElemType_Window && type != ElemType_Object) return false;
  for (const Param& p : ParamsOf(records, i)) {
    if (p.type != kParamText) continue;
    // Later duplicates win, and a text without a parameter keeps the value the filling had.
    if (SameNoCase(p.name, "Ifc2xAName")) filling.name = p.text;
    else if (SameNoCase(p.name, "Ifc2xADescription")) filling.description = p.text;
    else if (SameNoCase(p.name, "Ifc2xAObjectType")) filling.objectType = p.text;
    else if (SameNoCase(p.name, "Ifc2xATag")) filling.tag = p.text;
  }
  return true;
}

bool WriteIfcAttributeParams(const CXDWParam& filling, ElemRecArray records, int32_t i) {
  // Empty texts are written too, so the call is made for all four whatever the filling holds.
  bool ok = SetText(records, i, "Ifc2xAName", filling.name);
  ok = SetText(records, i, "Ifc2xADescription", filling.description) && ok;
  ok = SetText(records, i, "Ifc2xAObjectType", filling.objectType) && ok;
  return SetText(records, i, "Ifc2xATag", filling.tag) && ok;
}

bool WriteFillingParams(const CXDWParam& filling, ElemRecArray records, int32_t i) {
  const int32_t type = ElemRec_GetType(records, i);
  if (type != ElemType_Door && type != ElemType_Window && type != ElemType_Object) return false;
  (void)WriteIfcAttributeParams(filling, records, i);
  if (filling.IsDoor()) (void)WriteDoorParameters(filling.door, records, i);
  else if (filling.IsWindow()) (void)WriteWindowParameters(filling.window, records, i);
  // The answer tells whether there was door or window data to write, not whether the writes
  // succeeded; their results are dropped above.
  return filling.IsDoor() || filling.IsWindow();
}

bool IsWallHolePart(ElemRecArray records, int32_t i, bool* hole) {
  if (!hole) return false;
  const int32_t type = ElemRec_GetType(records, i);
  const char* prefix = type == ElemType_Door ? "IFCDOOR_WALLHOLE" : type == ElemType_Window ? "IFCWINDOW_WALLHOLE" : nullptr;
  if (!prefix) return false;
  // The part index is looked at only after the element has been prepared. When preparing fails,
  // the answer is false and *hole is left untouched.
  const bool prepared =
      type == ElemType_Door ? ElemRec_PrepareDoor(records, i, 1.0) != nullptr : ElemRec_PrepareWindow(records, i, 1.0) != nullptr;
  if (!prepared) return false;
  if (ElemRec_GetLibIndex(records, i) < 1) {
    *hole = true;
    return true;
  }
  // The buffer is zeroed and one byte larger than the length asked for, so it stays terminated for
  // the comparison. Only the start has to match, with case; an empty section means the part is no
  // hole.
  char section[200] = {};
  const int32_t n = ElemRec_ReadLibPartIfcSection(records, i, type, section, 199);
  *hole = n > 0 && std::strncmp(section, prefix, std::strlen(prefix)) == 0;
  return true;
}

}  // namespace convert
