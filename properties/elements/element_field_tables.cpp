// The field tables of the host element types: name, kind and place of each
// field in the record's conversion block.
#include <cstring>

#include "properties/elements/element_properties.h"

namespace {

// Closes each table. The loops that walk a table in element_properties.cpp count no rows and stop
// only at kind 0, so a table without this row would be read past its end.
constexpr ElementFieldRow kEnd = {kFieldEnd, nullptr, 0, 0};

// Offsets count bytes from the start of the conversion block and must match the field's width
// there: the texts fill 52 to 83 and 88 to 103, and the 16-bit indices then follow two bytes apart
// from 104 to 122. Byte 126 has no row, so it is neither written to the file nor changed on
// import.
const ElementFieldRow kMesh[] = {
    {kFieldText, "LAYERNAME", 52, 32}, {kFieldText, "INFO", 88, 16},
    {kFieldPen, "CONTPEN", 104, 0},    {kFieldPen, "LEVELPEN", 106, 0},
    {kFieldLineType, "LTYPEIND", 108, 0}, {kFieldFill, "SECTFILL", 110, 0},
    {kFieldPen, "SECTFILLPEN", 112, 0}, {kFieldPen, "SECTBGPEN", 114, 0},
    {kFieldPen, "SECTCONTPEN", 116, 0}, {kFieldMaterial, "TOPMAT", 118, 0},
    {kFieldMaterial, "SIDEMAT", 120, 0}, {kFieldMaterial, "BOTMAT", 122, 0},
    {kFieldByte, "SHOWALWAYS", 124, 0}, {kFieldByte, "SHOWABOVE", 125, 0},
    {kFieldByte, "SMOOTHRIDGES", 127, 0}, kEnd,
};

// Serves objects and lamps alike. Rows stand in the order of writing, not of place: REFLECTED at
// 118 comes before MAT at 106. The place of a name holds for one table only, as SHOWALWAYS is at
// 122 here and at 124 in the mesh table, so a row cannot be copied from one table to another
// unchecked.
const ElementFieldRow kObject[] = {
    {kFieldText, "LAYERNAME", 52, 32},    {kFieldText, "INFO", 88, 16},
    {kFieldPen, "PEN", 104, 0},           {kFieldByte, "REFLECTED", 118, 0},
    {kFieldMaterial, "MAT", 106, 0},      {kFieldLineType, "LTYPEIND", 108, 0},
    {kFieldFill, "SECTFILL", 110, 0},     {kFieldPen, "SECTFILLPEN", 112, 0},
    {kFieldPen, "SECTBGPEN", 114, 0},     {kFieldPen, "SECTCONTPEN", 116, 0},
    {kFieldByte, "USEOBJPENS", 198, 0},   {kFieldByte, "USEOBJLTYPES", 199, 0},
    {kFieldByte, "USEOBJMATERIALS", 200, 0}, {kFieldReal, "ANGLE", 128, 0},
    {kFieldReal, "LEVEL", 136, 0},        {kFieldReal, "POSX", 144, 0},
    {kFieldReal, "POSY", 152, 0},         {kFieldReal, "OFFSETX", 160, 0},
    {kFieldReal, "OFFSETY", 168, 0},      {kFieldReal, "XRATIO", 176, 0},
    {kFieldReal, "YRATIO", 184, 0},       {kFieldByte, "USEXYFIXSIZE", 197, 0},
    {kFieldByte, "SHOWALWAYS", 122, 0},   {kFieldByte, "SHOWABOVE", 124, 0},
    {kFieldByte, "SHOWBELOW", 126, 0},    kEnd,
};

// The prefix "BEAM " is part of the stored property name, and import looks for the whole name, so
// a renamed row no longer finds its value in files already written. The surface materials and the
// fill are texts here, copied as they are with no search for an index. They lie end to end from
// 280 to 471, so a greater length in one row would run into the next field.
const ElementFieldRow kBeam[] = {
    {kFieldText, "LAYERNAME", 52, 32},         {kFieldText, "INFO", 88, 16},
    {kFieldLong, "BEAM BEAMSTRUCTTYP", 140, 0}, {kFieldLong, "BEAM HOLETYPE", 144, 0},
    {kFieldByte, "BEAM HOLECONTUREON", 148, 0}, {kFieldPen, "BEAM PEN", 104, 0},
    {kFieldLineType, "BEAM LTYPEIND", 106, 0}, {kFieldPen, "BEAM REFPEN", 108, 0},
    {kFieldLineType, "BEAM REFLTYPE", 110, 0}, {kFieldPen, "BEAM SECTPEN", 112, 0},
    {kFieldPen, "BEAM SECTFILLPEN", 114, 0},   {kFieldPen, "BEAM SECTBKGPEN", 116, 0},
    {kFieldReal, "BEAM HOLEWIDTH", 152, 0},    {kFieldReal, "BEAM HOLEHEIGHT", 160, 0},
    {kFieldReal, "BEAM HOLELEVEL", 168, 0},    {kFieldText, "BEAM FILLNAME", 440, 32},
    {kFieldText, "REFMATNAME", 280, 32},       {kFieldText, "SIDEMATNAME", 312, 32},
    {kFieldText, "OPPMATNAME", 344, 32},       {kFieldText, "LEFTMATNAME", 376, 32},
    {kFieldText, "RIGHTMATNAME", 408, 32},     {kFieldByte, "SHOWALWAYS", 132, 0},
    {kFieldByte, "SHOWABOVE", 133, 0},         {kFieldByte, "SHOWBELOW", 134, 0},
    kEnd,
};

// The three material texts end at 233 and SHOWABOVE follows directly at 234, which leaves no room
// to lengthen them.
const ElementFieldRow kSlab[] = {
    {kFieldText, "LAYERNAME", 52, 32},  {kFieldText, "INFO", 88, 16},
    {kFieldPen, "SECTPEN", 120, 0},     {kFieldPen, "SECTFILLPEN", 122, 0},
    {kFieldPen, "SECTBKGPEN", 124, 0},  {kFieldPen, "SECTCONTPEN", 126, 0},
    {kFieldByte, "USECOMPPENS", 128, 0}, {kFieldByte, "USEBKGPEN", 129, 0},
    {kFieldText, "REFMATNAME", 138, 32}, {kFieldText, "SIDEMATNAME", 170, 32},
    {kFieldText, "OPPMATNAME", 202, 32}, {kFieldByte, "SHOWALWAYS", 236, 0},
    {kFieldByte, "SHOWABOVE", 234, 0},  {kFieldByte, "SHOWBELOW", 238, 0},
    kEnd,
};

// The fields from SECTPEN to OPPMATNAME lie 56 bytes further on than the slab's (176 against 120).
// The 32-bit SIDETYPE at 292 then pushes the three SHOW flags to 62 bytes further on (296 against
// 234).
const ElementFieldRow kRoof[] = {
    {kFieldText, "LAYERNAME", 52, 32},  {kFieldText, "INFO", 88, 16},
    {kFieldLong, "SIDETYPE", 292, 0},   {kFieldPen, "SECTPEN", 176, 0},
    {kFieldPen, "SECTFILLPEN", 178, 0}, {kFieldPen, "SECTBKGPEN", 180, 0},
    {kFieldPen, "SECTCONTPEN", 182, 0}, {kFieldByte, "USECOMPPENS", 184, 0},
    {kFieldByte, "USEBKGPEN", 185, 0},  {kFieldText, "REFMATNAME", 194, 32},
    {kFieldText, "SIDEMATNAME", 226, 32}, {kFieldText, "OPPMATNAME", 258, 32},
    {kFieldByte, "SHOWALWAYS", 298, 0}, {kFieldByte, "SHOWABOVE", 296, 0},
    {kFieldByte, "SHOWBELOW", 300, 0},  kEnd,
};

// CORETYPE, COREANCHOR and WRAPPING are plain 16-bit numbers and travel as integers, while the
// pens, fills, line type and material between them have the same width but travel as names. The
// kind, not the width, decides this.
const ElementFieldRow kColumn[] = {
    {kFieldText, "LAYERNAME", 52, 32},        {kFieldText, "INFO", 88, 16},
    {kFieldReal, "COLUMN VENTHICK", 168, 0},  {kFieldShort, "COLUMN CORETYPE", 176, 0},
    {kFieldShort, "COLUMN COREANCHOR", 178, 0}, {kFieldPen, "COLUMN COREPEN", 180, 0},
    {kFieldFill, "COLUMN COREFILL", 182, 0},  {kFieldPen, "COLUMN COREFILLPEN", 184, 0},
    {kFieldPen, "COLUMN COREBGPEN", 186, 0},  {kFieldPen, "COLUMN VENPEN", 188, 0},
    {kFieldFill, "COLUMN VENFILL", 190, 0},   {kFieldPen, "COLUMN VENBGPEN", 192, 0},
    {kFieldPen, "COLUMN CONT3DPEN", 194, 0},  {kFieldLineType, "COLUMN CONTLTYPE", 196, 0},
    {kFieldMaterial, "COLUMN MATER", 198, 0}, {kFieldShort, "COLUMN WRAPPING", 200, 0},
    kEnd,
};

// Bytes 274 and 275, between the 3D contour pen and the fill pen, belong to no row, so import
// leaves them as the block was prepared.
const ElementFieldRow kWall[] = {
    {kFieldText, "LAYERNAME", 52, 32},       {kFieldText, "INFO", 88, 16},
    {kFieldText, "REFMATNAME", 298, 32},     {kFieldText, "SIDEMATNAME", 330, 32},
    {kFieldText, "OPPMATNAME", 362, 32},     {kFieldPen, "WALL CONTPEN", 268, 0},
    {kFieldLineType, "WALL CONTLTYPE", 270, 0}, {kFieldPen, "WALL CONTPEN3D", 272, 0},
    {kFieldPen, "WALL FILLPEN", 276, 0},     {kFieldPen, "WALL FILLBGPEN", 278, 0},
    {kFieldByte, "WALL USECOMPPENS", 288, 0}, {kFieldByte, "WALL USECOMPBGPEN", 289, 0},
    kEnd,
};

// The row order matters here: LIBIND must stay before LIBTYPE, because the check of the type on
// import reads the index just written at 464. That offset is repeated in KnownIndex and has to
// change with this row. ROOMNAME takes 256 bytes from 126, so ROOMNOSTR starts exactly at 382.
const ElementFieldRow kSpace[] = {
    {kFieldText, "LAYERNAME", 68, 32},        {kFieldText, "INFO", 110, 16},
    {kFieldLong, "SPACE LIBIND", 464, 0},     {kFieldLong, "SPACE LIBTYPE", 500, 0},
    {kFieldText, "SPACE LIBNAME", 468, 32},   {kFieldShort, "SPACE CATIND", 104, 0},
    {kFieldByte, "SPACE USESTAMPPENS", 106, 0}, {kFieldByte, "SPACE MANUAL", 107, 0},
    {kFieldByte, "SPACE REFLINEFLAG", 108, 0}, {kFieldText, "SPACE ROOMNAME", 126, 256},
    {kFieldText, "SPACE ROOMNOSTR", 382, 32}, {kFieldText, "ROOM NAME", 560, 32},
    {kFieldText, "ROOM NUMBER", 592, 32},     {kFieldReal, "ROOM LSIZE", 624, 0},
    {kFieldReal, "ROOM AREA", 632, 0},        {kFieldReal, "ROOM PERIM", 640, 0},
    {kFieldReal, "ROOM HOLES_PERIM", 648, 0}, {kFieldReal, "ROOM WALLS_PERIM", 656, 0},
    {kFieldReal, "ROOM CORNERS", 664, 0},     {kFieldReal, "ROOM CONCAVES", 672, 0},
    {kFieldReal, "ROOM WALLS_SURF", 680, 0},  {kFieldReal, "ROOM DOORS_WIDTH", 688, 0},
    {kFieldReal, "ROOM DOORS_SURF", 696, 0},  {kFieldReal, "ROOM WINDS_WIDTH", 704, 0},
    {kFieldReal, "ROOM WINDS_SURF", 712, 0},  {kFieldReal, "ROOM BASELEVEL", 720, 0},
    {kFieldReal, "ROOM FL_THICK", 728, 0},    {kFieldReal, "ROOM HEIGHT", 736, 0},
    kEnd,
};

// Doors have no LAYERNAME row, and their INFO lies at 40 instead of 88.
const ElementFieldRow kDoor[] = {
    {kFieldText, "INFO", 40, 16},          {kFieldByte, "REVEAL", 112, 0},
    {kFieldReal, "HEAD DEPTH", 128, 0},    {kFieldReal, "SILL DEPTH", 136, 0},
    {kFieldReal, "JAMB DEPTH", 144, 0},    {kFieldReal, "JAMB DEPTH 2", 152, 0},
    {kFieldByte, "HINGE AT START", 160, 0}, {kFieldByte, "SWING TO INTERIOR", 161, 0},
    {kFieldByte, "REFSIDE", 162, 0},       kEnd,
};

// The first six rows equal the door's, but the flags lie at 176 to 178 instead of 160 to 162, and
// REFLECTED takes the place of HINGE AT START.
const ElementFieldRow kWindow[] = {
    {kFieldText, "INFO", 40, 16},          {kFieldByte, "REVEAL", 112, 0},
    {kFieldReal, "HEAD DEPTH", 128, 0},    {kFieldReal, "SILL DEPTH", 136, 0},
    {kFieldReal, "JAMB DEPTH", 144, 0},    {kFieldReal, "JAMB DEPTH 2", 152, 0},
    {kFieldByte, "REFLECTED", 178, 0},     {kFieldByte, "SWING TO INTERIOR", 176, 0},
    {kFieldByte, "REFSIDE", 177, 0},       kEnd,
};

// Ties an element type to its stored name and its table. Both lookups read the same entries, so
// what export writes under a name is read back with the same table.
struct TypeEntry {
  int32_t type;
  const char* name;
  ElementFieldTable table;
};

// The names go into the files and are the key by which import finds the table, so a changed name
// hides the properties of earlier files. Objects and lamps share a table but not a name, which
// lets import tell them apart; a zone is stored as "SPACE".
const TypeEntry kTypes[] = {
    {ElemType_Mesh, "MESH", kMesh},     {ElemType_Object, "OBJECT", kObject}, {ElemType_Lamp, "LAMP", kObject},
    {ElemType_Beam, "BEAM", kBeam},     {ElemType_Slab, "SLAB", kSlab},       {ElemType_Roof, "ROOF", kRoof},
    {ElemType_Column, "COLUMN", kColumn}, {ElemType_Wall, "WALL", kWall},     {ElemType_Zone, "SPACE", kSpace},
    {ElemType_Door, "DOOR", kDoor},     {ElemType_Window, "WINDOW", kWindow},
};

}  // namespace

// Either result pointer may be null when the caller has no use for it. On false neither is
// touched, so callers set their own starting values.
bool FieldTableOfType(int32_t elementType, const char** typeName, ElementFieldTable* table) {
  for (const TypeEntry& entry : kTypes) {
    if (entry.type != elementType) continue;
    if (typeName) *typeName = entry.name;
    if (table) *table = entry.table;
    return true;
  }
  return false;
}

// The comparison is exact: "DOOR" is found, "Door" is not. "LIBPARAM" is not in the list either,
// which is how the search for an element's fields passes over the library part's parameters.
bool FieldTableByTypeName(const char* name, int32_t* elementType, ElementFieldTable* table) {
  if (!name) return false;
  for (const TypeEntry& entry : kTypes) {
    if (std::strcmp(entry.name, name) != 0) continue;
    if (elementType) *elementType = entry.type;
    if (table) *table = entry.table;
    return true;
  }
  return false;
}
