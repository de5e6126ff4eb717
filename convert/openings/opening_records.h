// The records of one wall opening while a wall is converted: its size and
// place in the wall, the IFC opening and the door or window filling it, and
// the filling's style data (construction, style, lining slots and panels).
// Records are values: copying one copies everything it holds, and each
// keeps the model unit factors that were current when it was made.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "addon/elements/elements.h"
#include "geometry/geometry.h"
#include "shapes/shapes.h"
#include "step/typed/typed.h"

namespace convert {

class CXWallItem;

// The factors between IFC model units and host units (metres, radians).
class ConvertUnit {
 public:
  ConvertUnit() = default;
  virtual ~ConvertUnit() = default;
  // The current model unit factors into the record.
  void TakeModelUnits();

  double lengthFactor = 1.0;
  double angleFactor = 1.0;
  double areaFactor = 1.0;
  double volumeFactor = 1.0;
};

// A transform with the flag that says it was built from a placement.
struct LocalTranEx {
  // The frame of location, axis and reference direction applied to the
  // transform; the flag is raised.
  void SetAxes(const P3Vector& location, const P3Vector& axis, const P3Vector& refDirection);

  LocalTran tran;
  uint8_t isSet = 0;
};

struct CXOpeningParams {
  double height = 0;
  double width = 0;
  // Along the wall at the opening's middle, across the wall, the sill height.
  P3Vector location;
  P3Vector refDirection = GlobalXAxis;
  double depth = 0;
  double baseOffset = 0;
};

// Door panel operation and position indices (the tables of the panels).
enum : int32_t {
  kDoorPanelSwinging = 0, kDoorPanelDoubleActing = 1, kDoorPanelSliding = 2, kDoorPanelFolding = 3,
  kDoorPanelRevolving = 4, kDoorPanelRollingUp = 5, kDoorPanelUserDefined = 6, kDoorPanelNotDefined = 7,
};
enum : int32_t {
  kPanelLeft = 0, kPanelMiddle = 1, kPanelRight = 2, kDoorPanelMiddleOfOne = 3, kDoorPanelUndefined = 4,
  kWindowPanelBottom = 3, kWindowPanelTop = 4, kWindowPanelSingle = 5, kWindowPanelUndefined = 6,
};
inline constexpr int32_t kWindowPanelNotDefined = 13;

class CXDoorPanel : public ConvertUnit {
 public:
  CXDoorPanel(int32_t op = kDoorPanelNotDefined, int32_t pos = kDoorPanelUndefined);
  // The panel data only; the unit factors stay.
  void Assign(const CXDoorPanel& other);

  int32_t operation;
  int32_t position;
  uint8_t widthSet = 0;
  uint8_t depthSet = 0;
  // A ratio of the door's width.
  double width = 0;
  double depth = 0;
};

// A window panel keeps the door panel's layout: its first value is the
// frame depth, its second the frame thickness.
class CXWindowPanel : public CXDoorPanel {
 public:
  explicit CXWindowPanel(int32_t pos = kWindowPanelUndefined);
  double& frameDepth() { return width; }
  double& frameThickness() { return depth; }
  uint8_t& frameDepthSet() { return widthSet; }
  uint8_t& frameThicknessSet() { return depthSet; }
};

inline constexpr int32_t kDoorLiningSlots = 10;
inline constexpr int32_t kWindowLiningSlots = 8;

class CXDoorParameters : public ConvertUnit {
 public:
  CXDoorParameters();
  // The value of a slot that holds one.
  bool GetLining(int32_t slot, double* value) const;
  // The panels the style makes, each with its defaults (none above 12).
  void AddStylePanels(bool mirrored);

  uint8_t takesPrecedence = 0;
  int32_t construction = 8;
  int32_t style = 12;
  std::vector<CXDoorPanel> panels;
  std::array<uint8_t, kDoorLiningSlots> liningSet{};
  std::array<double, kDoorLiningSlots> lining{};
};

class CXWindowParameters : public ConvertUnit {
 public:
  CXWindowParameters();
  bool GetLining(int32_t slot, double* value) const;
  void AddStylePanels();

  uint8_t takesPrecedence = 0;
  int32_t construction = 7;
  int32_t style = 10;
  std::vector<CXWindowPanel> panels;
  std::array<uint8_t, kWindowLiningSlots> liningSet{};
  std::array<double, kWindowLiningSlots> lining{};
};

// Where the filling's data came from.
enum : int32_t {
  kFillingNone = 0, kFillingDoorStyle = 1, kFillingDoor = 2, kFillingWindowStyle = 3, kFillingWindow = 4,
};

class CXDWParam : public ConvertUnit {
 public:
  CXDWParam();

  bool IsDoor() const { return kind == kFillingDoorStyle || kind == kFillingDoor; }
  bool IsWindow() const { return kind == kFillingWindowStyle || kind == kFillingWindow; }
  // The library index of the style part of that name for the element
  // type, 0 when there is none.
  int32_t FindStyleLibPart(int32_t elemType) const;
  // The filling of a host door or window in the wall: its kind (0 for a
  // wall hole), flags, side position and placement in the opening, and its
  // style data from the part's parameters.
  // Without a wall item, the filling object of a wall part: its kind (2
  // door, 4 window), mirror flag, style data without precedence, and its
  // placement in the opening whose frame in the part is `partTransform`.
  bool ReadDoorFromElement(ElemRecArray records, int32_t i, const CXOpeningParams& size, const CXWallItem* wall,
                           const LocalTran* partTransform = nullptr);
  bool ReadWindowFromElement(ElemRecArray records, int32_t i, const CXOpeningParams& size, const CXWallItem* wall,
                             const LocalTran* partTransform = nullptr);
  // The door or window part of the filling's body for the element at
  // `index` of the records (a door or window), the body taken from the
  // filling's placement into the frame `transform`; the library index, its
  // width and height, or -1 without a body or part.
  int32_t CreateArbitraryPart(ElemRecArray records, int32_t index, const LocalTran& transform, double* width,
                              double* height) const;
  // The filling object branch of the two readers above.
  bool ReadFromFillingObject(ElemRecArray records, int32_t i, const LocalTran& transform, bool isDoor);

  std::string libPartFile;
  uint8_t flip = 0;
  uint8_t mirrored = 0;
  uint8_t swingFlag = 0;
  double wallOffset = 0;
  P3Vector insertionPoint;
  double sidePosition = 0;
  std::string name;
  std::string description;
  std::string tag;
  std::string objectType;
  int32_t kind = kFillingNone;
  CXDoorParameters door;
  CXWindowParameters window;
  LocalTranEx fillingPlacement;
  shapes::CXBrep body;
};

// One parameter of a library part's element as the opening head reads it:
// name, host type and value text.
struct PartParameter {
  std::string name;
  int32_t type = 0;
  std::string value;
};
using PartParameters = std::vector<PartParameter>;
// The parameters of entry i of the records; false when they cannot be read.
bool ReadPartParameters(ElemRecArray records, int32_t i, PartParameters* parameters);

class CXOpening : public ConvertUnit {
 public:
  CXOpening();
  CXOpening(const CXOpening& other);
  CXOpening& operator=(const CXOpening& other);

  // The record as the host door or window at `index` of the records, in
  // the wall that the import made before it; false when it is not valid or
  // has no library part.
  bool CreateHostFilling(ElemRecArray records, int32_t index) const;
  // The filling's part: from its body, or a wall hole of its outline when
  // the body cannot be written; the library index or 0.
  int32_t CreateArbitraryFillingPart(ElemRecArray records, int32_t index) const;
  // A host door or window of the wall; `next` receives the next one of the
  // wall's chain of its type.
  bool ReadFromHostElement(int32_t type, int32_t index, const CXWallItem& wall, int32_t* next,
                           const shapes::CXBrep* wallBody);
  // For a wall part, the object of this opening's door or window at
  // `index` of the records: it calls the filling's style part, or a part of
  // the filling's body, in the opening's axes. True when it was made, or
  // when the opening has no filling and the entry stays empty.
  bool CreateFillingElement(ElemRecArray records, int32_t index) const;
  // The filling object of the given type and unique id that stands in the
  // wall part whose frame is partTransform; false when it cannot be loaded
  // or its door or window cannot be read.
  bool ReadFillingObject(int32_t type, int32_t uniqueId, const LocalTran& partTransform);
  // A window opening of a hole's closed outline in a wall's face (points in
  // the wall's system, z above its bottom): its box's width, height and
  // centre at the bottom, the outline about that centre in the face (x, z
  // as x, y); false for fewer than 3 points.
  bool SetFromOutline(const std::vector<P3Vector>& points);
  // The opening's head in a wall part's 3D script: its cut polygon in the
  // part's frame (partTransform) scaled into the unit box of the part's
  // size (A, B, ZZYZX), with "\nCUTEND" added to the cut-end text; false,
  // and nothing written, for an outline of fewer than 3 points.
  bool WriteOpeningHead(const LocalTran& partTransform, const P3Vector& size, shapes::ScriptText& script3D,
                        shapes::ScriptText& cutEnds) const;
  // The next opening head of the script from *position, with the part's
  // size from its parameters; the depth spans the wall part's points along
  // the opening's normal. *position moves past the head when it was read;
  // false when there is none or it is not whole (guid may then be set).
  // The filling object the part names for the opening's GlobalId is read
  // when the part is the element ownId's own.
  bool ParseOpeningHead(const char* script, int32_t* position, const PartParameters& parameters,
                        const std::vector<P3Vector>& wallPoints, int32_t ownId, const LocalTran& partTransform);

  uint8_t isValid = 0;
  // Host element type of the filling: 4 window, 5 door, 6 object.
  int32_t hostType = 0;
  int32_t hostIndex = 0;
  std::string guid;
  CXOpeningParams params;
  CXDWParam filling;
  LocalTranEx placement;
  // In the plane of the wall face: x from location, y above the outline's
  // bottom, z 0.
  std::vector<P3Vector> outline;
  std::vector<int32_t> outlineMarks;
  P3Vector outlineCentre;
  P3Vector wallDirection;
  CurveEvaluator cutOutline;
  // The instances an earlier export made for the opening, given their new
  // place and shape instead of new ones; unset for none.
  ifc::IfcHandle fillingInstance;
  ifc::IfcHandle openingInstance;
  // The placement of the wall below its storey, for the filling's body.
  LocalTran wallPlacement;
};

// What a door or window the import made keeps of the IFC opening it fills:
// the opening's GlobalId, and whether a door or window filled it.
struct OpeningIdentity {
  std::string globalId;
  bool filled = false;
};
bool WriteOpeningIdentity(int32_t type, int32_t index, const OpeningIdentity& identity);
// False without such a block, or one that is not of its layout.
bool ReadOpeningIdentity(int32_t type, int32_t index, OpeningIdentity* identity);

// The instance's GlobalId (empty without one) and instance number (0)
// into the conversion text and first word of entry `index`, which the
// import creates the element with; the number.
int32_t SetConversionIdentity(ElemRecArray records, int32_t index, const ifc::IfcHandle& instance);

// 22 characters of the GlobalId alphabet, the first of them 0 to 3.
bool IsGlobalIdText(const std::string& text);

// The wall-hole part of a door's or window's outline for entry `index`
// (reused when an equal part exists); its library index or 0.
int32_t CreateOpeningPart(ElemRecArray records, int32_t index, bool isWindow, const std::vector<P3Vector>& outline,
                          const std::vector<int32_t>& marks);

// The names of the program's tables, by index.
const char* DoorStyleName(int32_t index);
const char* WindowStyleName(int32_t index);
const char* DoorConstructionName(int32_t index);
const char* WindowConstructionName(int32_t index);
const char* WindowPanelOperationName(int32_t index);

// The outline points without those that repeat their predecessor within
// 0.00001, one mark per point kept: its index in the outline.
void BuildOutlineMarks(const std::vector<P3Vector>& outline, std::vector<int32_t>* marks);

}  // namespace convert
