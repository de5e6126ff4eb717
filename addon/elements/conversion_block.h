// The conversion block of an element record: the element's IFC link, and
// per element type the fields the exporters read and the importers fill, in
// the add-on's own order and units. Positions are those of the record (the
// parts shared by several types count from their own start), so the
// structures are packed and every field sits at its fixed position (checked
// below); bytes between fields keep what the record held.
#pragma once

#include <cstddef>
#include <cstdint>

#include "addon/elements/host_element.h"
#include "addon/hostapi/hostapi.h"

#pragma pack(push, 1)

// The head of every conversion block: the element's IFC link.
struct ConvLink {
  int32_t instanceNumber;  // of the IFC instance linked to the element; 0 for none
  char globalId[28];  // its GlobalId, 22 characters and a NUL
};
static_assert(offsetof(ConvLink, instanceNumber) == 0);
static_assert(offsetof(ConvLink, globalId) == 4);
static_assert(sizeof(ConvLink) == 32);

// The element head of walls, columns, beams, meshes, objects, lamps, slabs
// and roofs, at positions 32 to 103 of their conversion blocks.
struct ConvElementHead {
  int32_t index;
  int32_t uniqueId;
  int32_t headWord5;  // slabs and roofs only
  int32_t headWord6;
  int16_t story;
  int16_t layer;
  char layerName[32];  // "IFC Extra" when the layer does not exist
  uint8_t gap52[4];
  char text[16];  // the element text, its last byte 0
};
static_assert(offsetof(ConvElementHead, index) == 0);
static_assert(offsetof(ConvElementHead, uniqueId) == 4);
static_assert(offsetof(ConvElementHead, headWord5) == 8);
static_assert(offsetof(ConvElementHead, headWord6) == 12);
static_assert(offsetof(ConvElementHead, story) == 16);
static_assert(offsetof(ConvElementHead, layer) == 18);
static_assert(offsetof(ConvElementHead, layerName) == 20);
static_assert(offsetof(ConvElementHead, text) == 56);
static_assert(sizeof(ConvElementHead) == 72);

// A wall's conversion block. Fields that copy a host field the add-on
// gives no meaning are named by its host element offset.
struct WallConv {
  ConvLink link;
  ConvElementHead head;
  int32_t geometryCode;  // 1 straight, 2 curved, 4 trapezoid, 5 polygon
  int32_t referenceLocation;  // 1 when the host's location is neither 0 nor 3
  double bottomElevation;
  double field96;
  double thickness;  // at least 1e-5
  double beginX;
  double beginY;
  double endX;
  double endY;
  double referenceOffset;
  double faceOffsets[3];
  double arcAngle;
  double secondThickness;  // the thickness; a trapezoid's second one
  double secondOffset;  // the reference offset; a trapezoid's second one
  int32_t polygonPoints;  // this and the five fields after it: polygon walls only, else 0
  int32_t polygonContours;
  int32_t polygonArcs;
  double field256;
  double field264;
  double field272;
  int32_t firstWindow;
  int32_t firstDoor;
  int16_t pen;
  int16_t field66;
  int16_t field68;
  int16_t fill;  // fill index, or a composite as its negated index
  int16_t field70;
  int16_t field72;
  int32_t detailCount;  // wall detail entries in the memo
  PlHandle detailList;  // the wall detail list
  uint8_t field82;
  uint8_t field83;
  uint8_t gap290[2];
  int16_t material76;
  int16_t material78;
  int16_t material80;
  char materialName76[32];
  char materialName80[32];
  char materialName78[32];
  uint8_t gap394[2];
  int32_t field288;
};
static_assert(offsetof(WallConv, link) == 0);
static_assert(offsetof(WallConv, head) == 32);
static_assert(offsetof(WallConv, geometryCode) == 104);
static_assert(offsetof(WallConv, referenceLocation) == 108);
static_assert(offsetof(WallConv, bottomElevation) == 112);
static_assert(offsetof(WallConv, field96) == 120);
static_assert(offsetof(WallConv, thickness) == 128);
static_assert(offsetof(WallConv, beginX) == 136);
static_assert(offsetof(WallConv, beginY) == 144);
static_assert(offsetof(WallConv, endX) == 152);
static_assert(offsetof(WallConv, endY) == 160);
static_assert(offsetof(WallConv, referenceOffset) == 168);
static_assert(offsetof(WallConv, faceOffsets) == 176);
static_assert(offsetof(WallConv, arcAngle) == 200);
static_assert(offsetof(WallConv, secondThickness) == 208);
static_assert(offsetof(WallConv, secondOffset) == 216);
static_assert(offsetof(WallConv, polygonPoints) == 224);
static_assert(offsetof(WallConv, polygonContours) == 228);
static_assert(offsetof(WallConv, polygonArcs) == 232);
static_assert(offsetof(WallConv, field256) == 236);
static_assert(offsetof(WallConv, field264) == 244);
static_assert(offsetof(WallConv, field272) == 252);
static_assert(offsetof(WallConv, firstWindow) == 260);
static_assert(offsetof(WallConv, firstDoor) == 264);
static_assert(offsetof(WallConv, pen) == 268);
static_assert(offsetof(WallConv, field66) == 270);
static_assert(offsetof(WallConv, field68) == 272);
static_assert(offsetof(WallConv, fill) == 274);
static_assert(offsetof(WallConv, field70) == 276);
static_assert(offsetof(WallConv, field72) == 278);
static_assert(offsetof(WallConv, detailCount) == 280);
static_assert(offsetof(WallConv, detailList) == 284);
static_assert(offsetof(WallConv, field82) == 288);
static_assert(offsetof(WallConv, field83) == 289);
static_assert(offsetof(WallConv, material76) == 292);
static_assert(offsetof(WallConv, material78) == 294);
static_assert(offsetof(WallConv, material80) == 296);
static_assert(offsetof(WallConv, materialName76) == 298);
static_assert(offsetof(WallConv, materialName80) == 330);
static_assert(offsetof(WallConv, materialName78) == 362);
static_assert(offsetof(WallConv, field288) == 396);

// A column's conversion block.
struct ColumnConv {
  ConvLink link;
  ConvElementHead head;
  uint8_t field85;
  uint8_t gap105[3];
  int32_t field88;
  double field96Outer;  // field96 + 2 x field112
  double field104Outer;  // field104 + 2 x field112
  double field120;
  double bottomElevation;
  double originX;
  double originY;
  double angle;
  double field112;
  int16_t field92;
  int16_t field94;
  int16_t pen;
  int16_t fill;
  int16_t field68;
  int16_t field70;
  int16_t field72;
  int16_t field74;
  int16_t field76;
  int16_t field78;
  int16_t field80;
  int16_t field82;
  uint8_t field84;
  uint8_t gap201[3];
  int32_t field208;
  uint8_t prepared;
};
static_assert(offsetof(ColumnConv, link) == 0);
static_assert(offsetof(ColumnConv, head) == 32);
static_assert(offsetof(ColumnConv, field85) == 104);
static_assert(offsetof(ColumnConv, field88) == 108);
static_assert(offsetof(ColumnConv, field96Outer) == 112);
static_assert(offsetof(ColumnConv, field104Outer) == 120);
static_assert(offsetof(ColumnConv, field120) == 128);
static_assert(offsetof(ColumnConv, bottomElevation) == 136);
static_assert(offsetof(ColumnConv, originX) == 144);
static_assert(offsetof(ColumnConv, originY) == 152);
static_assert(offsetof(ColumnConv, angle) == 160);
static_assert(offsetof(ColumnConv, field112) == 168);
static_assert(offsetof(ColumnConv, field92) == 176);
static_assert(offsetof(ColumnConv, field94) == 178);
static_assert(offsetof(ColumnConv, pen) == 180);
static_assert(offsetof(ColumnConv, fill) == 182);
static_assert(offsetof(ColumnConv, field68) == 184);
static_assert(offsetof(ColumnConv, field70) == 186);
static_assert(offsetof(ColumnConv, field72) == 188);
static_assert(offsetof(ColumnConv, field74) == 190);
static_assert(offsetof(ColumnConv, field76) == 192);
static_assert(offsetof(ColumnConv, field78) == 194);
static_assert(offsetof(ColumnConv, field80) == 196);
static_assert(offsetof(ColumnConv, field82) == 198);
static_assert(offsetof(ColumnConv, field84) == 200);
static_assert(offsetof(ColumnConv, field208) == 204);
static_assert(offsetof(ColumnConv, prepared) == 208);

// A beam's conversion block.
struct BeamConv {
  ConvLink link;
  ConvElementHead head;
  int16_t field64;
  int16_t field66;
  int16_t field68;
  int16_t field70;
  int16_t pen;
  int16_t field74;
  int16_t field76;
  int16_t fill;
  int16_t material80;
  int16_t material82;
  int16_t material84;
  int16_t material86;
  int16_t material88;
  uint8_t gap130[2];
  uint8_t field92;
  uint8_t field93;
  uint8_t field94;
  uint8_t gap135[5];
  int32_t field100;
  int32_t field104;
  uint8_t field108;
  uint8_t gap149[3];
  double field112;
  double field120;
  double field128;
  uint8_t gap176[40];
  double field136;
  double field144;
  double field152;
  double elevation;
  double beginX;
  double beginY;
  double endX;
  double endY;
  char materialName82[32];
  char materialName88[32];
  char materialName86[32];
  char materialName80[32];
  char materialName84[32];
  char fillName[32];
  int32_t field248;
  uint8_t prepared;
};
static_assert(offsetof(BeamConv, link) == 0);
static_assert(offsetof(BeamConv, head) == 32);
static_assert(offsetof(BeamConv, field64) == 104);
static_assert(offsetof(BeamConv, field66) == 106);
static_assert(offsetof(BeamConv, field68) == 108);
static_assert(offsetof(BeamConv, field70) == 110);
static_assert(offsetof(BeamConv, pen) == 112);
static_assert(offsetof(BeamConv, field74) == 114);
static_assert(offsetof(BeamConv, field76) == 116);
static_assert(offsetof(BeamConv, fill) == 118);
static_assert(offsetof(BeamConv, material80) == 120);
static_assert(offsetof(BeamConv, material82) == 122);
static_assert(offsetof(BeamConv, material84) == 124);
static_assert(offsetof(BeamConv, material86) == 126);
static_assert(offsetof(BeamConv, material88) == 128);
static_assert(offsetof(BeamConv, field92) == 132);
static_assert(offsetof(BeamConv, field93) == 133);
static_assert(offsetof(BeamConv, field94) == 134);
static_assert(offsetof(BeamConv, field100) == 140);
static_assert(offsetof(BeamConv, field104) == 144);
static_assert(offsetof(BeamConv, field108) == 148);
static_assert(offsetof(BeamConv, field112) == 152);
static_assert(offsetof(BeamConv, field120) == 160);
static_assert(offsetof(BeamConv, field128) == 168);
static_assert(offsetof(BeamConv, field136) == 216);
static_assert(offsetof(BeamConv, field144) == 224);
static_assert(offsetof(BeamConv, field152) == 232);
static_assert(offsetof(BeamConv, elevation) == 240);
static_assert(offsetof(BeamConv, beginX) == 248);
static_assert(offsetof(BeamConv, beginY) == 256);
static_assert(offsetof(BeamConv, endX) == 264);
static_assert(offsetof(BeamConv, endY) == 272);
static_assert(offsetof(BeamConv, materialName82) == 280);
static_assert(offsetof(BeamConv, materialName88) == 312);
static_assert(offsetof(BeamConv, materialName86) == 344);
static_assert(offsetof(BeamConv, materialName80) == 376);
static_assert(offsetof(BeamConv, materialName84) == 408);
static_assert(offsetof(BeamConv, fillName) == 440);
static_assert(offsetof(BeamConv, field248) == 472);
static_assert(offsetof(BeamConv, prepared) == 476);

// A mesh's conversion block.
struct MeshConv {
  ConvLink link;
  ConvElementHead head;
  MeshAttributes attributes;  // flags as booleans; 126, 128 and 129 untouched
  uint8_t gap132[4];
  double elevation;
  double field104;
  int32_t polygonPoints;
  int32_t polygonContours;
  int32_t polygonArcs;
  int32_t field176;
  int32_t field180;
  int32_t field184;
  uint8_t prepared;
};
static_assert(offsetof(MeshConv, link) == 0);
static_assert(offsetof(MeshConv, head) == 32);
static_assert(offsetof(MeshConv, attributes) == 104);
static_assert(offsetof(MeshConv, elevation) == 136);
static_assert(offsetof(MeshConv, field104) == 144);
static_assert(offsetof(MeshConv, polygonPoints) == 152);
static_assert(offsetof(MeshConv, polygonContours) == 156);
static_assert(offsetof(MeshConv, polygonArcs) == 160);
static_assert(offsetof(MeshConv, field176) == 164);
static_assert(offsetof(MeshConv, field180) == 168);
static_assert(offsetof(MeshConv, field184) == 172);
static_assert(offsetof(MeshConv, prepared) == 176);

// An object's or a lamp's conversion block.
struct ObjectConv {
  ConvLink link;
  ConvElementHead head;
  int16_t field64;
  int16_t field68;
  int16_t field66;
  int16_t fill;
  int16_t field72;
  int16_t field74;
  int16_t pen;
  int16_t mirrored;
  int16_t field86;
  int16_t field177;
  int16_t field178;
  int16_t field179;
  double angle;
  double elevation;
  double originX;
  double originY;
  uint8_t field120[16];  // four words
  double sizeA;
  double sizeB;
  int32_t libPart;
  uint8_t libPartChosen;  // set when the library part was chosen by its GUID pair
  uint8_t field84;
  uint8_t field80;
  uint8_t field81;
  uint8_t field82;
  uint8_t gap201[3];
  int32_t field200;
  int32_t field204;
  uint8_t prepared;
};
static_assert(offsetof(ObjectConv, link) == 0);
static_assert(offsetof(ObjectConv, head) == 32);
static_assert(offsetof(ObjectConv, field64) == 104);
static_assert(offsetof(ObjectConv, field68) == 106);
static_assert(offsetof(ObjectConv, field66) == 108);
static_assert(offsetof(ObjectConv, fill) == 110);
static_assert(offsetof(ObjectConv, field72) == 112);
static_assert(offsetof(ObjectConv, field74) == 114);
static_assert(offsetof(ObjectConv, pen) == 116);
static_assert(offsetof(ObjectConv, mirrored) == 118);
static_assert(offsetof(ObjectConv, field86) == 120);
static_assert(offsetof(ObjectConv, field177) == 122);
static_assert(offsetof(ObjectConv, field178) == 124);
static_assert(offsetof(ObjectConv, field179) == 126);
static_assert(offsetof(ObjectConv, angle) == 128);
static_assert(offsetof(ObjectConv, elevation) == 136);
static_assert(offsetof(ObjectConv, originX) == 144);
static_assert(offsetof(ObjectConv, originY) == 152);
static_assert(offsetof(ObjectConv, field120) == 160);
static_assert(offsetof(ObjectConv, sizeA) == 176);
static_assert(offsetof(ObjectConv, sizeB) == 184);
static_assert(offsetof(ObjectConv, libPart) == 192);
static_assert(offsetof(ObjectConv, libPartChosen) == 196);
static_assert(offsetof(ObjectConv, field84) == 197);
static_assert(offsetof(ObjectConv, field80) == 198);
static_assert(offsetof(ObjectConv, field81) == 199);
static_assert(offsetof(ObjectConv, field82) == 200);
static_assert(offsetof(ObjectConv, field200) == 204);
static_assert(offsetof(ObjectConv, field204) == 208);
static_assert(offsetof(ObjectConv, prepared) == 212);

// What windows and doors share of their conversion blocks, at positions 36
// to 123.
struct ConvOpeningBody {
  int32_t libPart;
  char text[16];  // windows: its last byte 0; doors: left by the preparation
  double width;
  double height;
  double start;  // position of the opening's start along the wall
  double alwaysZero;  // the preparation writes 0
  double field96;
  uint8_t gap60[16];
  uint8_t field85;
  uint8_t gap77[7];
  double field112;
  double field120;
  double field128;
  double field136;
  double field144;
};
static_assert(offsetof(ConvOpeningBody, libPart) == 0);
static_assert(offsetof(ConvOpeningBody, text) == 4);
static_assert(offsetof(ConvOpeningBody, width) == 20);
static_assert(offsetof(ConvOpeningBody, height) == 28);
static_assert(offsetof(ConvOpeningBody, start) == 36);
static_assert(offsetof(ConvOpeningBody, alwaysZero) == 44);
static_assert(offsetof(ConvOpeningBody, field96) == 52);
static_assert(offsetof(ConvOpeningBody, field85) == 76);
static_assert(offsetof(ConvOpeningBody, field112) == 84);
static_assert(offsetof(ConvOpeningBody, field120) == 92);
static_assert(offsetof(ConvOpeningBody, field128) == 100);
static_assert(offsetof(ConvOpeningBody, field136) == 108);
static_assert(offsetof(ConvOpeningBody, field144) == 116);
static_assert(sizeof(ConvOpeningBody) == 124);

// A window's conversion block.
struct WindowConv {
  ConvLink link;
  int32_t uniqueId;
  ConvOpeningBody opening;
  uint8_t gap160[16];
  uint8_t side245Clear;  // 1 when the host's side245 is 0
  uint8_t side246;
  uint8_t mirrored;
  uint8_t gap179[45];
  double field152;
  uint8_t gap232[8];
  uint8_t field247;
  uint8_t gap241[3];
  int32_t field248;
  int32_t field252;
};
static_assert(offsetof(WindowConv, link) == 0);
static_assert(offsetof(WindowConv, uniqueId) == 32);
static_assert(offsetof(WindowConv, opening) == 36);
static_assert(offsetof(WindowConv, side245Clear) == 176);
static_assert(offsetof(WindowConv, side246) == 177);
static_assert(offsetof(WindowConv, mirrored) == 178);
static_assert(offsetof(WindowConv, field152) == 224);
static_assert(offsetof(WindowConv, field247) == 240);
static_assert(offsetof(WindowConv, field248) == 244);
static_assert(offsetof(WindowConv, field252) == 248);

// A door's conversion block: a window's without the unique id, whose place
// keeps what it held.
struct DoorConv {
  ConvLink link;
  uint8_t gap32[4];
  ConvOpeningBody opening;
  uint8_t sidesEqual;  // 1 when the host's mirrored and side245 are equal
  uint8_t side245Clear;  // 1 when the host's side245 is 0
  uint8_t side246;
  uint8_t gap163[45];
  double field152;
  uint8_t gap216[8];
  uint8_t field247;
  uint8_t gap225[3];
  int32_t field248;
  int32_t field252;
};
static_assert(offsetof(DoorConv, link) == 0);
static_assert(offsetof(DoorConv, opening) == 36);
static_assert(offsetof(DoorConv, sidesEqual) == 160);
static_assert(offsetof(DoorConv, side245Clear) == 161);
static_assert(offsetof(DoorConv, side246) == 162);
static_assert(offsetof(DoorConv, field152) == 208);
static_assert(offsetof(DoorConv, field247) == 224);
static_assert(offsetof(DoorConv, field248) == 228);
static_assert(offsetof(DoorConv, field252) == 232);

// The attributes of slabs and roofs in their conversion blocks.
struct ConvPlaneAttributes {
  int16_t field64;
  int16_t field70;
  int16_t field72;
  int16_t pen;
  uint8_t field76;
  uint8_t field77;
  int16_t fill;
  int16_t material78;
  int16_t material80;
  int16_t material82;
  char materialName78[32];
  char materialName80[32];
  char materialName82[32];
};
static_assert(offsetof(ConvPlaneAttributes, field64) == 0);
static_assert(offsetof(ConvPlaneAttributes, field70) == 2);
static_assert(offsetof(ConvPlaneAttributes, field72) == 4);
static_assert(offsetof(ConvPlaneAttributes, pen) == 6);
static_assert(offsetof(ConvPlaneAttributes, field76) == 8);
static_assert(offsetof(ConvPlaneAttributes, field77) == 9);
static_assert(offsetof(ConvPlaneAttributes, fill) == 10);
static_assert(offsetof(ConvPlaneAttributes, material78) == 12);
static_assert(offsetof(ConvPlaneAttributes, material80) == 14);
static_assert(offsetof(ConvPlaneAttributes, material82) == 16);
static_assert(offsetof(ConvPlaneAttributes, materialName78) == 18);
static_assert(offsetof(ConvPlaneAttributes, materialName80) == 50);
static_assert(offsetof(ConvPlaneAttributes, materialName82) == 82);
static_assert(sizeof(ConvPlaneAttributes) == 114);

// Three flag bytes of slabs and roofs, zero-extended.
struct ConvPlaneFlags {
  int16_t field85;
  int16_t field84;
  int16_t field86;
};
static_assert(offsetof(ConvPlaneFlags, field85) == 0);
static_assert(offsetof(ConvPlaneFlags, field84) == 2);
static_assert(offsetof(ConvPlaneFlags, field86) == 4);
static_assert(sizeof(ConvPlaneFlags) == 6);

// A slab's conversion block.
struct SlabConv {
  ConvLink link;
  ConvElementHead head;
  double elevation;
  double thickness;  // at least 1e-5
  ConvPlaneAttributes attributes;
  ConvPlaneFlags flags;
  int32_t field168;
  uint8_t prepared;
};
static_assert(offsetof(SlabConv, link) == 0);
static_assert(offsetof(SlabConv, head) == 32);
static_assert(offsetof(SlabConv, elevation) == 104);
static_assert(offsetof(SlabConv, thickness) == 112);
static_assert(offsetof(SlabConv, attributes) == 120);
static_assert(offsetof(SlabConv, flags) == 234);
static_assert(offsetof(SlabConv, field168) == 240);
static_assert(offsetof(SlabConv, prepared) == 244);

// A roof's conversion block.
struct RoofConv {
  ConvLink link;
  ConvElementHead head;
  double elevation;
  double verticalThickness;  // thickness x cos(slope), at least 1e-5
  double slopeAngle;  // negative when the slope rises to the line's right
  double lineBeginX;
  double lineBeginY;
  double lineBeginZ;  // 0
  double lineEndX;
  double lineEndY;
  double lineEndZ;  // 0
  ConvPlaneAttributes attributes;
  uint8_t gap290[2];
  int32_t kind;
  ConvPlaneFlags flags;
  uint8_t gap302[2];
  int32_t field220;
  uint8_t prepared;
};
static_assert(offsetof(RoofConv, link) == 0);
static_assert(offsetof(RoofConv, head) == 32);
static_assert(offsetof(RoofConv, elevation) == 104);
static_assert(offsetof(RoofConv, verticalThickness) == 112);
static_assert(offsetof(RoofConv, slopeAngle) == 120);
static_assert(offsetof(RoofConv, lineBeginX) == 128);
static_assert(offsetof(RoofConv, lineBeginY) == 136);
static_assert(offsetof(RoofConv, lineBeginZ) == 144);
static_assert(offsetof(RoofConv, lineEndX) == 152);
static_assert(offsetof(RoofConv, lineEndY) == 160);
static_assert(offsetof(RoofConv, lineEndZ) == 168);
static_assert(offsetof(RoofConv, attributes) == 176);
static_assert(offsetof(RoofConv, kind) == 292);
static_assert(offsetof(RoofConv, flags) == 296);
static_assert(offsetof(RoofConv, field220) == 304);
static_assert(offsetof(RoofConv, prepared) == 308);

// A zone's conversion block.
struct ZoneConv {
  ConvLink link;
  int32_t index;
  int32_t uniqueId;
  uint8_t gap40[12];
  int16_t story;
  int16_t layer;
  uint8_t gap56[12];
  char layerName[32];  // "IFC Extra" when the layer does not exist
  uint8_t gap100[2];
  int16_t pen;
  int16_t field66;
  uint8_t field68;
  uint8_t field69;
  uint8_t field70;
  uint8_t gap109[1];
  char text[16];  // its last byte 0
  char name[256];  // its last byte 0
  char number[32];  // its last byte 0
  uint8_t gap414[2];
  double field376;
  double field384;
  double field392;
  double field400;
  uint8_t gap448[20];
  char stampFileName[32];  // the zone stamp's library part, at most 30 characters
  int32_t stampType;  // its library-part type
  uint8_t gap504[8];
  int32_t polygonPoints;
  int32_t polygonContours;
  int32_t polygonArcs;
  uint8_t gap524[4];
  double field464;
  double field472;
  double field480;
  double field488;
  char roomName[32];  // the stamp's "ROOM_NAME"
  char roomNumber[32];  // the stamp's "ROOM_NUMBER"
  double stampNumbers[15];  // the stamp's numbers, "ROOM_LSIZE" to "ROOM_HEIGHT"
  uint8_t prepared;
};
static_assert(offsetof(ZoneConv, link) == 0);
static_assert(offsetof(ZoneConv, index) == 32);
static_assert(offsetof(ZoneConv, uniqueId) == 36);
static_assert(offsetof(ZoneConv, story) == 52);
static_assert(offsetof(ZoneConv, layer) == 54);
static_assert(offsetof(ZoneConv, layerName) == 68);
static_assert(offsetof(ZoneConv, pen) == 102);
static_assert(offsetof(ZoneConv, field66) == 104);
static_assert(offsetof(ZoneConv, field68) == 106);
static_assert(offsetof(ZoneConv, field69) == 107);
static_assert(offsetof(ZoneConv, field70) == 108);
static_assert(offsetof(ZoneConv, text) == 110);
static_assert(offsetof(ZoneConv, name) == 126);
static_assert(offsetof(ZoneConv, number) == 382);
static_assert(offsetof(ZoneConv, field376) == 416);
static_assert(offsetof(ZoneConv, field384) == 424);
static_assert(offsetof(ZoneConv, field392) == 432);
static_assert(offsetof(ZoneConv, field400) == 440);
static_assert(offsetof(ZoneConv, stampFileName) == 468);
static_assert(offsetof(ZoneConv, stampType) == 500);
static_assert(offsetof(ZoneConv, polygonPoints) == 512);
static_assert(offsetof(ZoneConv, polygonContours) == 516);
static_assert(offsetof(ZoneConv, polygonArcs) == 520);
static_assert(offsetof(ZoneConv, field464) == 528);
static_assert(offsetof(ZoneConv, field472) == 536);
static_assert(offsetof(ZoneConv, field480) == 544);
static_assert(offsetof(ZoneConv, field488) == 552);
static_assert(offsetof(ZoneConv, roomName) == 560);
static_assert(offsetof(ZoneConv, roomNumber) == 592);
static_assert(offsetof(ZoneConv, stampNumbers) == 624);
static_assert(offsetof(ZoneConv, prepared) == 744);

// A storey record's conversion block (record type 51).
struct StoreyConv {
  ConvLink link;
  double elevation;
  uint8_t gap40[24];
  char name[688];  // NUL-terminated, at most 687 characters
};
static_assert(offsetof(StoreyConv, link) == 0);
static_assert(offsetof(StoreyConv, elevation) == 32);
static_assert(offsetof(StoreyConv, name) == 64);

#pragma pack(pop)
