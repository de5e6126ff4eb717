// The host element record as the add-on reads and writes it: the head every
// element starts with and, per element type, the fields the add-on touches.
// The layout is the host's, so the structures are packed and every field
// sits at its fixed offset (checked below); the bytes between fields are
// the host's and are kept as they are. Fields the add-on gives no meaning
// are named by their offset.
#pragma once

#include <cstddef>
#include <cstdint>

#include "addon/hostapi/hostapi.h"

#pragma pack(push, 1)

// The head that every host element starts with (64 bytes).
struct HostElementHead {
  int32_t type;  // element type code
  char kind[4];  // four characters read big-endian; 'SYST' marks a system element
  int32_t index;  // 1-based within the type
  int32_t uniqueId;
  uint8_t gap16[4];
  int32_t headWord5;  // read for grids, copied for slabs and roofs
  int32_t headWord6;
  int16_t story;
  int16_t layer;  // layer index (attribute type 2)
  uint8_t hasMemo;  // non-zero when the element has memo data
  uint8_t gap33[31];
};
static_assert(offsetof(HostElementHead, type) == 0);
static_assert(offsetof(HostElementHead, kind) == 4);
static_assert(offsetof(HostElementHead, index) == 8);
static_assert(offsetof(HostElementHead, uniqueId) == 12);
static_assert(offsetof(HostElementHead, headWord5) == 20);
static_assert(offsetof(HostElementHead, headWord6) == 24);
static_assert(offsetof(HostElementHead, story) == 28);
static_assert(offsetof(HostElementHead, layer) == 30);
static_assert(offsetof(HostElementHead, hasMemo) == 32);
static_assert(sizeof(HostElementHead) == 64);

// A wall (type 1).
struct WallElement {
  HostElementHead head;
  int16_t pen;
  int16_t field66;
  int16_t field68;
  int16_t field70;
  int16_t field72;
  int16_t fill;  // fill index, or a composite as its negated index
  int16_t material76;
  int16_t material78;
  int16_t material80;
  uint8_t field82;
  uint8_t field83;
  uint8_t gap84[4];
  int32_t geometryKind;  // 0 straight or curved, 1 trapezoid, 2 polygon
  int32_t referenceLocation;  // 0 and 2 the two faces, 1 the centre; 3 is read as 1
  double field96;
  double bottomElevation;  // above the story level
  double thickness;
  double field120;  // the trapezoid's second thickness
  double referenceOffset;  // offset of the reference line
  double secondOffset;
  uint8_t gap144[16];
  char text[16];
  uint8_t gap176[32];
  double beginX;
  double beginY;
  double endX;
  double endY;
  int32_t polygonPoints;
  int32_t polygonContours;
  int32_t polygonArcs;
  uint8_t gap252[4];
  double field256;
  double field264;
  double field272;
  double arcAngle;  // radians; 0 for a straight wall
  int32_t field288;
  int32_t firstWindow;  // the first window of the wall's chain of openings
  int32_t firstDoor;
};
static_assert(offsetof(WallElement, head) == 0);
static_assert(offsetof(WallElement, pen) == 64);
static_assert(offsetof(WallElement, field66) == 66);
static_assert(offsetof(WallElement, field68) == 68);
static_assert(offsetof(WallElement, field70) == 70);
static_assert(offsetof(WallElement, field72) == 72);
static_assert(offsetof(WallElement, fill) == 74);
static_assert(offsetof(WallElement, material76) == 76);
static_assert(offsetof(WallElement, material78) == 78);
static_assert(offsetof(WallElement, material80) == 80);
static_assert(offsetof(WallElement, field82) == 82);
static_assert(offsetof(WallElement, field83) == 83);
static_assert(offsetof(WallElement, geometryKind) == 88);
static_assert(offsetof(WallElement, referenceLocation) == 92);
static_assert(offsetof(WallElement, field96) == 96);
static_assert(offsetof(WallElement, bottomElevation) == 104);
static_assert(offsetof(WallElement, thickness) == 112);
static_assert(offsetof(WallElement, field120) == 120);
static_assert(offsetof(WallElement, referenceOffset) == 128);
static_assert(offsetof(WallElement, secondOffset) == 136);
static_assert(offsetof(WallElement, text) == 160);
static_assert(offsetof(WallElement, beginX) == 208);
static_assert(offsetof(WallElement, beginY) == 216);
static_assert(offsetof(WallElement, endX) == 224);
static_assert(offsetof(WallElement, endY) == 232);
static_assert(offsetof(WallElement, polygonPoints) == 240);
static_assert(offsetof(WallElement, polygonContours) == 244);
static_assert(offsetof(WallElement, polygonArcs) == 248);
static_assert(offsetof(WallElement, field256) == 256);
static_assert(offsetof(WallElement, field264) == 264);
static_assert(offsetof(WallElement, field272) == 272);
static_assert(offsetof(WallElement, arcAngle) == 280);
static_assert(offsetof(WallElement, field288) == 288);
static_assert(offsetof(WallElement, firstWindow) == 292);
static_assert(offsetof(WallElement, firstDoor) == 296);

// A column (type 2).
struct ColumnElement {
  HostElementHead head;
  int16_t pen;
  int16_t fill;  // fill index, or a composite as its negated index
  int16_t field68;
  int16_t field70;
  int16_t field72;
  int16_t field74;
  int16_t field76;
  int16_t field78;
  int16_t field80;
  int16_t field82;
  uint8_t field84;
  uint8_t field85;
  uint8_t gap86[2];
  int32_t field88;
  int16_t field92;
  int16_t field94;
  double field96;
  double field104;
  double field112;
  double field120;  // the height of the column's body
  double bottomElevation;  // above the story level
  char text[16];
  uint8_t gap152[32];
  double originX;
  double originY;
  double angle;  // rotation in the plan (radians)
  int32_t field208;
};
static_assert(offsetof(ColumnElement, head) == 0);
static_assert(offsetof(ColumnElement, pen) == 64);
static_assert(offsetof(ColumnElement, fill) == 66);
static_assert(offsetof(ColumnElement, field68) == 68);
static_assert(offsetof(ColumnElement, field70) == 70);
static_assert(offsetof(ColumnElement, field72) == 72);
static_assert(offsetof(ColumnElement, field74) == 74);
static_assert(offsetof(ColumnElement, field76) == 76);
static_assert(offsetof(ColumnElement, field78) == 78);
static_assert(offsetof(ColumnElement, field80) == 80);
static_assert(offsetof(ColumnElement, field82) == 82);
static_assert(offsetof(ColumnElement, field84) == 84);
static_assert(offsetof(ColumnElement, field85) == 85);
static_assert(offsetof(ColumnElement, field88) == 88);
static_assert(offsetof(ColumnElement, field92) == 92);
static_assert(offsetof(ColumnElement, field94) == 94);
static_assert(offsetof(ColumnElement, field96) == 96);
static_assert(offsetof(ColumnElement, field104) == 104);
static_assert(offsetof(ColumnElement, field112) == 112);
static_assert(offsetof(ColumnElement, field120) == 120);
static_assert(offsetof(ColumnElement, bottomElevation) == 128);
static_assert(offsetof(ColumnElement, text) == 136);
static_assert(offsetof(ColumnElement, originX) == 184);
static_assert(offsetof(ColumnElement, originY) == 192);
static_assert(offsetof(ColumnElement, angle) == 200);
static_assert(offsetof(ColumnElement, field208) == 208);

// A beam (type 3).
struct BeamElement {
  HostElementHead head;
  int16_t field64;
  int16_t field66;
  int16_t field68;
  int16_t field70;
  int16_t pen;
  int16_t field74;
  int16_t field76;
  int16_t fill;  // fill index
  int16_t material80;
  int16_t material82;
  int16_t material84;
  int16_t material86;
  int16_t material88;
  uint8_t gap90[2];
  uint8_t field92;
  uint8_t field93;
  uint8_t field94;
  uint8_t gap95[5];
  int32_t field100;
  int32_t field104;
  uint8_t field108;
  uint8_t gap109[3];
  double field112;
  double field120;
  double field128;
  double field136;
  double field144;
  double field152;
  double elevation;  // above the story level
  char text[16];
  uint8_t gap184[32];
  double beginX;
  double beginY;
  double endX;
  double endY;
  int32_t field248;
};
static_assert(offsetof(BeamElement, head) == 0);
static_assert(offsetof(BeamElement, field64) == 64);
static_assert(offsetof(BeamElement, field66) == 66);
static_assert(offsetof(BeamElement, field68) == 68);
static_assert(offsetof(BeamElement, field70) == 70);
static_assert(offsetof(BeamElement, pen) == 72);
static_assert(offsetof(BeamElement, field74) == 74);
static_assert(offsetof(BeamElement, field76) == 76);
static_assert(offsetof(BeamElement, fill) == 78);
static_assert(offsetof(BeamElement, material80) == 80);
static_assert(offsetof(BeamElement, material82) == 82);
static_assert(offsetof(BeamElement, material84) == 84);
static_assert(offsetof(BeamElement, material86) == 86);
static_assert(offsetof(BeamElement, material88) == 88);
static_assert(offsetof(BeamElement, field92) == 92);
static_assert(offsetof(BeamElement, field93) == 93);
static_assert(offsetof(BeamElement, field94) == 94);
static_assert(offsetof(BeamElement, field100) == 100);
static_assert(offsetof(BeamElement, field104) == 104);
static_assert(offsetof(BeamElement, field108) == 108);
static_assert(offsetof(BeamElement, field112) == 112);
static_assert(offsetof(BeamElement, field120) == 120);
static_assert(offsetof(BeamElement, field128) == 128);
static_assert(offsetof(BeamElement, field136) == 136);
static_assert(offsetof(BeamElement, field144) == 144);
static_assert(offsetof(BeamElement, field152) == 152);
static_assert(offsetof(BeamElement, elevation) == 160);
static_assert(offsetof(BeamElement, text) == 168);
static_assert(offsetof(BeamElement, beginX) == 216);
static_assert(offsetof(BeamElement, beginY) == 224);
static_assert(offsetof(BeamElement, endX) == 232);
static_assert(offsetof(BeamElement, endY) == 240);
static_assert(offsetof(BeamElement, field248) == 248);

// The attributes of a mesh, host element offsets 64 to 91, which the
// conversion block keeps in the same order (flags as booleans) and the
// store copies back whole. Fields named by their host element offset.
struct MeshAttributes {
  int16_t pen;
  int16_t field66;
  int16_t field68;
  int16_t fill;  // fill index
  int16_t field72;
  int16_t field74;
  int16_t field76;
  int16_t field78;
  int16_t field80;
  int16_t field82;
  uint8_t field84;
  uint8_t field85;
  uint8_t field86;
  uint8_t field87;
  uint8_t field88;
  uint8_t field89;
  int16_t field90;
};
static_assert(offsetof(MeshAttributes, pen) == 0);
static_assert(offsetof(MeshAttributes, field66) == 2);
static_assert(offsetof(MeshAttributes, field68) == 4);
static_assert(offsetof(MeshAttributes, fill) == 6);
static_assert(offsetof(MeshAttributes, field72) == 8);
static_assert(offsetof(MeshAttributes, field74) == 10);
static_assert(offsetof(MeshAttributes, field76) == 12);
static_assert(offsetof(MeshAttributes, field78) == 14);
static_assert(offsetof(MeshAttributes, field80) == 16);
static_assert(offsetof(MeshAttributes, field82) == 18);
static_assert(offsetof(MeshAttributes, field84) == 20);
static_assert(offsetof(MeshAttributes, field85) == 21);
static_assert(offsetof(MeshAttributes, field86) == 22);
static_assert(offsetof(MeshAttributes, field87) == 23);
static_assert(offsetof(MeshAttributes, field88) == 24);
static_assert(offsetof(MeshAttributes, field89) == 25);
static_assert(offsetof(MeshAttributes, field90) == 26);
static_assert(sizeof(MeshAttributes) == 28);

// A mesh (type 10).
struct MeshElement {
  HostElementHead head;
  MeshAttributes attributes;
  uint8_t gap92[4];
  double elevation;  // above the story level
  double field104;
  char text[16];
  uint8_t gap128[32];
  int32_t polygonPoints;
  int32_t polygonContours;
  int32_t polygonArcs;
  uint8_t gap172[4];
  int32_t field176;
  int32_t field180;
  int32_t field184;
};
static_assert(offsetof(MeshElement, head) == 0);
static_assert(offsetof(MeshElement, attributes) == 64);
static_assert(offsetof(MeshElement, elevation) == 96);
static_assert(offsetof(MeshElement, field104) == 104);
static_assert(offsetof(MeshElement, text) == 112);
static_assert(offsetof(MeshElement, polygonPoints) == 160);
static_assert(offsetof(MeshElement, polygonContours) == 164);
static_assert(offsetof(MeshElement, polygonArcs) == 168);
static_assert(offsetof(MeshElement, field176) == 176);
static_assert(offsetof(MeshElement, field180) == 180);
static_assert(offsetof(MeshElement, field184) == 184);

// An object (type 6) or a lamp (type 7).
struct ObjectElement {
  HostElementHead head;
  int16_t field64;
  int16_t field66;
  int16_t field68;
  int16_t fill;  // fill index
  int16_t field72;
  int16_t field74;
  int16_t pen;
  uint8_t gap78[2];
  uint8_t field80;
  uint8_t field81;
  uint8_t field82;
  uint8_t mirrored;
  uint8_t field84;
  uint8_t gap85[1];
  int16_t field86;
  double angle;  // rotation (radians, 0 to 2 pi)
  double elevation;  // above the story level
  double sizeA;  // factor of the library part's default A
  double sizeB;  // factor of the library part's default B
  uint8_t field120[16];  // four words, cleared by the elevation setter
  char text[16];
  uint8_t gap152[25];
  uint8_t field177;
  uint8_t field178;
  uint8_t field179;
  uint8_t gap180[20];
  int32_t field200;
  int32_t field204;
  int32_t libPart;  // library-part index
  uint8_t gap212[4];
  double originX;
  double originY;
};
static_assert(offsetof(ObjectElement, head) == 0);
static_assert(offsetof(ObjectElement, field64) == 64);
static_assert(offsetof(ObjectElement, field66) == 66);
static_assert(offsetof(ObjectElement, field68) == 68);
static_assert(offsetof(ObjectElement, fill) == 70);
static_assert(offsetof(ObjectElement, field72) == 72);
static_assert(offsetof(ObjectElement, field74) == 74);
static_assert(offsetof(ObjectElement, pen) == 76);
static_assert(offsetof(ObjectElement, field80) == 80);
static_assert(offsetof(ObjectElement, field81) == 81);
static_assert(offsetof(ObjectElement, field82) == 82);
static_assert(offsetof(ObjectElement, mirrored) == 83);
static_assert(offsetof(ObjectElement, field84) == 84);
static_assert(offsetof(ObjectElement, field86) == 86);
static_assert(offsetof(ObjectElement, angle) == 88);
static_assert(offsetof(ObjectElement, elevation) == 96);
static_assert(offsetof(ObjectElement, sizeA) == 104);
static_assert(offsetof(ObjectElement, sizeB) == 112);
static_assert(offsetof(ObjectElement, field120) == 120);
static_assert(offsetof(ObjectElement, text) == 136);
static_assert(offsetof(ObjectElement, field177) == 177);
static_assert(offsetof(ObjectElement, field178) == 178);
static_assert(offsetof(ObjectElement, field179) == 179);
static_assert(offsetof(ObjectElement, field200) == 200);
static_assert(offsetof(ObjectElement, field204) == 204);
static_assert(offsetof(ObjectElement, libPart) == 208);
static_assert(offsetof(ObjectElement, originX) == 216);
static_assert(offsetof(ObjectElement, originY) == 224);

// A window (type 4) or a door (type 5).
struct OpeningElement {
  HostElementHead head;
  uint8_t gap64[21];
  uint8_t field85;
  uint8_t gap86[2];
  double width;  // size A
  double field96;
  double height;  // size B
  double field112;
  double field120;
  double field128;
  double field136;
  double field144;
  double field152;
  char text[16];
  uint8_t gap176[32];
  int32_t libPart;  // library-part index
  uint8_t gap212[4];
  double centre;  // position of the opening's centre along the wall axis
  int32_t wall;  // index of the wall that holds the opening
  uint8_t gap228[4];
  int32_t nextOpening;  // the next opening of the type in the wall's chain; 0 ends it
  uint8_t gap236[8];
  uint8_t mirrored;
  uint8_t side245;  // side flags set by the opening builder
  uint8_t side246;
  uint8_t field247;
  int32_t field248;
  int32_t field252;
};
static_assert(offsetof(OpeningElement, head) == 0);
static_assert(offsetof(OpeningElement, field85) == 85);
static_assert(offsetof(OpeningElement, width) == 88);
static_assert(offsetof(OpeningElement, field96) == 96);
static_assert(offsetof(OpeningElement, height) == 104);
static_assert(offsetof(OpeningElement, field112) == 112);
static_assert(offsetof(OpeningElement, field120) == 120);
static_assert(offsetof(OpeningElement, field128) == 128);
static_assert(offsetof(OpeningElement, field136) == 136);
static_assert(offsetof(OpeningElement, field144) == 144);
static_assert(offsetof(OpeningElement, field152) == 152);
static_assert(offsetof(OpeningElement, text) == 160);
static_assert(offsetof(OpeningElement, libPart) == 208);
static_assert(offsetof(OpeningElement, centre) == 216);
static_assert(offsetof(OpeningElement, wall) == 224);
static_assert(offsetof(OpeningElement, nextOpening) == 232);
static_assert(offsetof(OpeningElement, mirrored) == 244);
static_assert(offsetof(OpeningElement, side245) == 245);
static_assert(offsetof(OpeningElement, side246) == 246);
static_assert(offsetof(OpeningElement, field247) == 247);
static_assert(offsetof(OpeningElement, field248) == 248);
static_assert(offsetof(OpeningElement, field252) == 252);

// The attributes of slabs and roofs, host element offsets 64 to 87. Fields
// named by their host element offset.
struct PlaneAttributes {
  int16_t field64;
  uint8_t gap2[2];
  int16_t fill;  // fill index, or a composite as its negated index
  int16_t field70;
  int16_t field72;
  int16_t pen;
  uint8_t field76;
  uint8_t field77;
  int16_t material78;
  int16_t material80;
  int16_t material82;
  uint8_t field84;
  uint8_t field85;
  uint8_t field86;
  uint8_t gap23[1];
};
static_assert(offsetof(PlaneAttributes, field64) == 0);
static_assert(offsetof(PlaneAttributes, fill) == 4);
static_assert(offsetof(PlaneAttributes, field70) == 6);
static_assert(offsetof(PlaneAttributes, field72) == 8);
static_assert(offsetof(PlaneAttributes, pen) == 10);
static_assert(offsetof(PlaneAttributes, field76) == 12);
static_assert(offsetof(PlaneAttributes, field77) == 13);
static_assert(offsetof(PlaneAttributes, material78) == 14);
static_assert(offsetof(PlaneAttributes, material80) == 16);
static_assert(offsetof(PlaneAttributes, material82) == 18);
static_assert(offsetof(PlaneAttributes, field84) == 20);
static_assert(offsetof(PlaneAttributes, field85) == 21);
static_assert(offsetof(PlaneAttributes, field86) == 22);
static_assert(sizeof(PlaneAttributes) == 24);

// A slab (type 8).
struct SlabElement {
  HostElementHead head;
  PlaneAttributes attributes;
  double thickness;
  double elevation;  // above the story level
  char text[16];
  uint8_t gap120[32];
  int32_t polygonPoints;
  int32_t polygonContours;
  int32_t polygonArcs;
  uint8_t gap164[4];
  int32_t field168;
};
static_assert(offsetof(SlabElement, head) == 0);
static_assert(offsetof(SlabElement, attributes) == 64);
static_assert(offsetof(SlabElement, thickness) == 88);
static_assert(offsetof(SlabElement, elevation) == 96);
static_assert(offsetof(SlabElement, text) == 104);
static_assert(offsetof(SlabElement, polygonPoints) == 152);
static_assert(offsetof(SlabElement, polygonContours) == 156);
static_assert(offsetof(SlabElement, polygonArcs) == 160);
static_assert(offsetof(SlabElement, field168) == 168);

// A roof (type 9).
struct RoofElement {
  HostElementHead head;
  PlaneAttributes attributes;
  int32_t kind;  // roof kind: 0, 1 or 3
  uint8_t gap92[4];
  double elevation;  // above the story level
  double thickness;
  double slopeAngle;  // radians
  char text[16];
  uint8_t gap136[32];
  int32_t polygonPoints;
  int32_t polygonContours;
  int32_t polygonArcs;
  uint8_t gap180[4];
  double lineBeginX;  // the line the roof slopes from
  double lineBeginY;
  double lineEndX;
  double lineEndY;
  uint8_t field216;  // non-zero: the slope rises to the line's left
  uint8_t gap217[3];
  int32_t field220;
};
static_assert(offsetof(RoofElement, head) == 0);
static_assert(offsetof(RoofElement, attributes) == 64);
static_assert(offsetof(RoofElement, kind) == 88);
static_assert(offsetof(RoofElement, elevation) == 96);
static_assert(offsetof(RoofElement, thickness) == 104);
static_assert(offsetof(RoofElement, slopeAngle) == 112);
static_assert(offsetof(RoofElement, text) == 120);
static_assert(offsetof(RoofElement, polygonPoints) == 168);
static_assert(offsetof(RoofElement, polygonContours) == 172);
static_assert(offsetof(RoofElement, polygonArcs) == 176);
static_assert(offsetof(RoofElement, lineBeginX) == 184);
static_assert(offsetof(RoofElement, lineBeginY) == 192);
static_assert(offsetof(RoofElement, lineEndX) == 200);
static_assert(offsetof(RoofElement, lineEndY) == 208);
static_assert(offsetof(RoofElement, field216) == 216);
static_assert(offsetof(RoofElement, field220) == 220);

// A zone (type 17).
struct ZoneElement {
  HostElementHead head;
  int16_t pen;
  int16_t field66;
  uint8_t field68;
  uint8_t field69;
  uint8_t field70;
  uint8_t gap71[1];
  char text[16];
  char name[256];
  char number[32];
  double field376;  // the base of the zone's body
  double field384;  // the height of the zone's body
  double field392;
  double field400;
  uint8_t gap408[32];
  int32_t stampLibPart;  // library-part index of the zone stamp
  uint8_t gap444[4];
  int32_t polygonPoints;
  int32_t polygonContours;
  int32_t polygonArcs;
  uint8_t gap460[4];
  double field464;
  double field472;
  double field480;
  double field488;
};
static_assert(offsetof(ZoneElement, head) == 0);
static_assert(offsetof(ZoneElement, pen) == 64);
static_assert(offsetof(ZoneElement, field66) == 66);
static_assert(offsetof(ZoneElement, field68) == 68);
static_assert(offsetof(ZoneElement, field69) == 69);
static_assert(offsetof(ZoneElement, field70) == 70);
static_assert(offsetof(ZoneElement, text) == 72);
static_assert(offsetof(ZoneElement, name) == 88);
static_assert(offsetof(ZoneElement, number) == 344);
static_assert(offsetof(ZoneElement, field376) == 376);
static_assert(offsetof(ZoneElement, field384) == 384);
static_assert(offsetof(ZoneElement, field392) == 392);
static_assert(offsetof(ZoneElement, field400) == 400);
static_assert(offsetof(ZoneElement, stampLibPart) == 440);
static_assert(offsetof(ZoneElement, polygonPoints) == 448);
static_assert(offsetof(ZoneElement, polygonContours) == 452);
static_assert(offsetof(ZoneElement, polygonArcs) == 456);
static_assert(offsetof(ZoneElement, field464) == 464);
static_assert(offsetof(ZoneElement, field472) == 472);
static_assert(offsetof(ZoneElement, field480) == 480);
static_assert(offsetof(ZoneElement, field488) == 488);

// The 600 bytes of a host element, by its type.
union HostElement {
  uint8_t bytes[600];
  HostElementHead head;
  WallElement wall;
  ColumnElement column;
  BeamElement beam;
  OpeningElement window;
  OpeningElement door;
  ObjectElement object;  // objects and lamps
  SlabElement slab;
  RoofElement roof;
  MeshElement mesh;
  ZoneElement zone;
};
static_assert(sizeof(HostElement) == 600);

#pragma pack(pop)
