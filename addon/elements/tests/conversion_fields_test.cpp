// The conversion block by element type: elements built in the host's
// project, loaded, prepared, and written back through the write-backs.
#include <cmath>
#include <cstring>

#include "addon/elements/tests/element_fixture.h"

namespace {

using ConversionTest = ElementTest;

// Builds a host wall by writing into the default element at fixed byte positions. Its reference
// line runs from (1, 2) to (5, 2), so it is 4 long and parallel to the x axis in every test that
// uses it.
planora::ElementBytes Wall(int32_t kind, int32_t location, double thickness, double offset,
                           double arc) {
  planora::ElementBytes w = planora::DefaultElement(1);
  PutField<int32_t>(w.data(), 88, kind);
  PutField<int32_t>(w.data(), 92, location);
  PutField<double>(w.data(), 112, thickness);
  PutField<double>(w.data(), 128, offset);
  PutField<double>(w.data(), 280, arc);
  PutField<double>(w.data(), 208, 1.0);
  PutField<double>(w.data(), 216, 2.0);
  PutField<double>(w.data(), 224, 5.0);
  PutField<double>(w.data(), 232, 2.0);
  return w;
}

TEST_F(ConversionTest, WallGeometryCodeFollowsKindAndArc) {
  // The arc test uses the size of the angle, not its sign, and 1e-12 already counts as curved:
  // 1e-13 gives code 1, while 1e-12 and -0.5 give 2. The rows with another kind carry no arc, so
  // their code comes from the kind.
  const struct {
    int32_t kind;
    double arc;
    int32_t code; // 0: the preparation fails
  } cases[] = {{0, 1e-13, 1}, {0, 1e-12, 2}, {0, -0.5, 2}, {1, 0.0, 4}, {2, 0.0, 5}, {3, 0.0, 0}};
  for (const auto& c : cases) {
    Load(1, Add(Wall(c.kind, 1, 0.3, 0.0, c.arc)));
    // The fill comes after the load and before the preparation, so a byte still holding 0xAB
    // afterwards was not written by the preparation.
    std::memset(conv(), 0xAB, 752);
    PLElemRecord* r = ElemRec_PrepareWall(records, 0, 1.0, 1.0);
    EXPECT_EQ(r != nullptr, c.code != 0) << c.kind;
    if (!r) {
      EXPECT_EQ(conv()[104], 0xAB) << "a failed preparation changes nothing";
      continue;
    }
    EXPECT_EQ(RecordView(conv()).i32(104), c.code) << c.kind << " " << c.arc;
  }
}

TEST_F(ConversionTest, WallFaceOffsetsByReferenceLineAndHostRelease) {
  // H is the offset and Ht the thickness. Locations 1 and 3 centre the wall and expect -0.15 three
  // times, without the offset. Location 0 expects -0.4, -0.1, 0.1 on the older host and -0.2, 0.1,
  // -0.1 on the newer one, so the offset's sign turns with the host.
  const double H = 0.1, Ht = 0.3;
  const struct {
    int32_t location;
    bool older;
    double f0, f1, f2;
  } cases[] = {
      {1, false, -0.5 * Ht, -0.5 * Ht, -0.5 * Ht}, {3, true, -0.5 * Ht, -0.5 * Ht, -0.5 * Ht},
      {0, true, -(H + Ht), -H, H},                  {0, false, H - Ht, H, -H},
      {2, true, -(H + Ht), -(H + Ht), H},           {2, false, -H, -H, H - Ht},
  };
  for (const auto& c : cases) {
    // The older host has the higher release number, 4 against 2, so comparing the release alone
    // would pick the wrong rule. Both fields must be set before the preparation, whose offsets
    // depend on them.
    h.host().Config().mainVersion = c.older ? 1 : 4;
    h.host().Config().release = c.older ? 4 : 2;
    Load(1, Add(Wall(0, c.location, Ht, H, 0.0)));
    ASSERT_NE(ElemRec_PrepareWall(records, 0, 1.0, 1.0), nullptr);
    const RecordView v(conv());
    EXPECT_DOUBLE_EQ(v.f64(176), c.f0) << c.location << c.older;
    EXPECT_DOUBLE_EQ(v.f64(184), c.f1) << c.location << c.older;
    EXPECT_DOUBLE_EQ(v.f64(192), c.f2) << c.location << c.older;
    EXPECT_EQ(v.i32(108), c.location == 0 || c.location == 3 ? 0 : 1);
  }
}

TEST_F(ConversionTest, WallFieldsScaleNameAndFloor) {
  planora::ElementBytes w = Wall(2, 0, 0.0, 0.25, 0.0);
  PutField<int16_t>(w.data(), 76, 1);
  PutField<int16_t>(w.data(), 78, 9);
  PutField<int32_t>(w.data(), 240, 6);
  PutField<double>(w.data(), 264, 4.5);
  // The 20 bytes go past the 16 of the text field and bring no ending zero, so the block's copy
  // has to cut the text itself: 15 characters stay and byte 16 becomes 0.
  std::memcpy(w.data() + 160, "WallTextLongerThan16", 20);
  Load(1, Add(w));
  ASSERT_NE(ElemRec_PrepareWall(records, 0, 2.0, 1.0), nullptr);
  const RecordView v(conv());
  EXPECT_EQ(v.i32(32), 1);
  EXPECT_EQ(v.text(52, 32), "Base Layer");
  EXPECT_EQ(v.text(88, 16), "WallTextLongerT") << "16 bytes, the last made 0";
  // The factor here is 2.0, yet the result is 1e-5 and not 2e-5, so the floor itself is not
  // scaled.
  EXPECT_EQ(v.f64(128), 1e-5) << "thickness 0 floored";
  EXPECT_EQ(v.f64(208), 1e-5);
  EXPECT_DOUBLE_EQ(v.f64(136), 2.0) << "lengths times the factor";
  EXPECT_DOUBLE_EQ(v.f64(168), 0.5);
  // The offset 0.25 becomes 0.5 and the floored thickness is taken from it. This is the newer
  // host's rule for location 0; the older one would give -(0.5 + 1e-5).
  EXPECT_DOUBLE_EQ(v.f64(176), 0.5 - 1e-5) << "H - Ht from the floored thickness";
  EXPECT_EQ(v.i32(224), 6) << "polygon counts copied";
  EXPECT_EQ(v.f64(244), 4.5);
  EXPECT_EQ(v.text(298, 32), "Generic") << "material 1 named";
  EXPECT_EQ(v.text(362, 32), "") << "a missing material has no name";
  PutField<int16_t>(host(), 30, 5);
  ASSERT_NE(ElemRec_PrepareWall(records, 0, 1.0, 1.0), nullptr);
  EXPECT_EQ(RecordView(conv()).text(52, 32), "IFC Extra") << "a missing layer";
}

TEST_F(ConversionTest, OpeningsAndTheirWriteBacksRoundTrip) {
  h.project().addLibPart(planora::MakeLibPart(3, "Door 1"));
  planora::ElementBytes d = planora::DefaultElement(5);
  PutField<int32_t>(d.data(), 208, 1);
  PutField<double>(d.data(), 88, 0.8);
  PutField<double>(d.data(), 216, 3.0);
  PutField<double>(d.data(), 152, 0.05);
  d[244] = 1;
  d[245] = 0;
  d[246] = 1;
  d[247] = 7;
  Load(5, Add(d));
  // Filled so that positions the door preparation leaves alone can be told from ones it sets;
  // window blocks do use 32 and 40, for the unique id and the text.
  std::memset(conv(), 0x5A, 64);
  ASSERT_EQ(ElemRec_PrepareWindow(records, 0, 1.0), nullptr) << "a door is no window";
  ASSERT_NE(ElemRec_PrepareDoor(records, 0, 1.0), nullptr);
  const RecordView v(conv());
  EXPECT_EQ(v.i32(32), 0x5A5A5A5A) << "doors keep position 32";
  EXPECT_EQ(v.u8(40), 0x5A) << "and 40 to 55";
  EXPECT_EQ(v.i32(36), 1);
  // The element holds the opening's centre, 3.0, and its width, 0.8; the block holds where it
  // begins, so half the width comes off: 2.6.
  EXPECT_DOUBLE_EQ(v.f64(72), 3.0 - 0.4) << "the opening's start";
  EXPECT_EQ(v.u8(160), 0) << "E+244 and E+245 differ";
  EXPECT_EQ(v.u8(161), 1);
  EXPECT_EQ(v.u8(162), 1);
  EXPECT_EQ(v.f64(208), 0.05);
  EXPECT_EQ(v.u8(224), 7);

  // Back into a host element of another record: the same fields.
  std::memcpy(ElemRec_At(records, 1), ElemRec_At(records, 0), sizeof(PLElemRecord));
  // The copied record already has the right host fields, so bytes 80 to 279 are cleared first; the
  // values compared below can then come only from the write-back.
  std::memset(host(1) + 80, 0, 200);
  ASSERT_TRUE(ElemRec_StoreDoor(records, 1));
  EXPECT_FALSE(ElemRec_StoreWindow(records, 1));
  for (int at : {88, 104, 96, 112, 144, 152, 216})
    EXPECT_EQ(RecordView(host(1)).f64(size_t(at)), RecordView(host()).f64(size_t(at))) << at;
  for (int at : {244, 245, 246, 247}) EXPECT_EQ(host(1)[at], host()[at]) << at;
}

TEST_F(ConversionTest, WindowFieldsFromTheElement) {
  h.project().addLibPart(planora::MakeLibPart(2, "Window 1"));
  planora::ElementBytes w = planora::DefaultElement(4);
  PutField<int32_t>(w.data(), 208, 1);
  std::memcpy(w.data() + 160, "Window text here!", 17);
  w[245] = 0;
  w[244] = 1;
  Load(4, Add(w));
  ASSERT_NE(ElemRec_PrepareWindow(records, 0, 2.0), nullptr);
  const RecordView v(conv());
  EXPECT_EQ(v.i32(32), ElemRec_GetUniqueId(records, 0));
  EXPECT_EQ(v.text(40, 16), "Window text her");
  EXPECT_DOUBLE_EQ(v.f64(56), 1.8);
  EXPECT_EQ(v.u8(176), 1);
  EXPECT_EQ(v.u8(178), 1);
}

TEST_F(ConversionTest, SlabsRoofsAndMeshes) {
  planora::ElementBytes s = planora::DefaultElement(8);
  PutField<double>(s.data(), 88, -1.0);
  PutField<int32_t>(s.data(), 20, 11);
  Load(8, Add(s));
  ASSERT_NE(ElemRec_PrepareSlab(records, 0, 1.0), nullptr);
  EXPECT_EQ(RecordView(conv()).f64(112), 1e-5) << "a negative thickness floored";
  EXPECT_EQ(RecordView(conv()).i32(40), 11) << "slabs copy head word 5";
  EXPECT_EQ(conv()[244], 1);

  planora::ElementBytes r = planora::DefaultElement(9);
  PutField<double>(r.data(), 104, 0.4);
  PutField<double>(r.data(), 112, 0.5);
  r[216] = 0;
  Load(9, Add(r));
  ASSERT_NE(ElemRec_PrepareRoof(records, 0, 1.0), nullptr);
  // The thickness 0.4 is multiplied by the cosine of the 0.5 radian slope, giving about 0.351.
  EXPECT_DOUBLE_EQ(RecordView(conv()).f64(112), std::cos(0.5) * 0.4);
  EXPECT_EQ(RecordView(conv()).f64(120), -0.5) << "slope negated when E+216 is clear";
  EXPECT_EQ(conv()[308], 1);

  planora::ElementBytes m = planora::DefaultElement(10);
  PutField<int32_t>(m.data(), 160, 5);
  PutField<double>(m.data(), 96, 1.25);
  m[84] = 9;
  Load(10, Add(m));
  ASSERT_NE(ElemRec_PrepareMesh(records, 0), nullptr);
  EXPECT_EQ(RecordView(conv()).i32(152), 5);
  EXPECT_EQ(conv()[124], 1) << "flag bytes become booleans";
  ElemRec_StoreMesh(records, 0, 12, 3, 4, 2.5);
  const RecordView e(host());
  EXPECT_EQ(e.i32(160), 12);
  EXPECT_EQ(e.i32(164), 1);
  EXPECT_EQ(e.f64(104), 2.5);
  EXPECT_EQ(e.f64(96), 1.25);
  EXPECT_EQ(e.i32(176), 3);
}

TEST_F(ConversionTest, ObjectFlagsApplyBack) {
  h.project().addLibPart(planora::MakeLibPart(4, "Chair"));
  planora::ElementBytes o = planora::DefaultElement(6);
  PutField<int32_t>(o.data(), 208, 1);
  PutField<double>(o.data(), 88, 1.5);
  Load(6, Add(o));
  EXPECT_FALSE(ElemRec_ApplyObjectFlags(records, 0)) << "not prepared yet";
  ASSERT_NE(ElemRec_PrepareObject(records, 0), nullptr);
  EXPECT_EQ(RecordView(conv()).f64(128), 1.5);
  // The block is edited after the preparation, which fills it from the element and could overwrite
  // earlier edits. Position 110 goes back to E+70 and 176 to E+104.
  PutField<int16_t>(conv(), 110, 4);
  PutField<int16_t>(conv(), 118, 1);
  PutField<int16_t>(conv(), 124, 1);
  PutField<double>(conv(), 176, 2.0);
  conv()[196] = 1;
  ASSERT_TRUE(ElemRec_ApplyObjectFlags(records, 0));
  EXPECT_EQ(RecordView(host()).i16(70), 4);
  EXPECT_EQ(host()[83], 1) << "mirrored once the part was chosen";
  EXPECT_EQ(host()[178], 1);
  EXPECT_EQ(RecordView(host()).f64(104), 2.0);
}

TEST_F(ConversionTest, ZoneStampParametersLeaveMissingOnesAlone) {
  h.project().addLibPart(planora::MakeLibPart(6, "Zone Stamp With A Name Longer Than Thirty"));
  planora::StoredMemo memo;
  memo.hasParams = true;
  planora::AddParam(memo.params, planora::MakeParam("ROOM_NAME", 12, 0, "Kitchen"));
  planora::AddParam(memo.params, planora::MakeParam("room_height", 2, 2.75));
  planora::ElementBytes z = planora::DefaultElement(17);
  PutField<int32_t>(z.data(), 440, 1);
  std::strcpy(reinterpret_cast<char*>(z.data() + 88), "Zone name");
  PutField<double>(z.data(), 376, 0.5);
  Load(17, Add(z, memo));
  // The stamp parameters live in the memo, so it must be loaded before the zone is prepared.
  ASSERT_TRUE(ElemRec_LoadMemo(records, 0));
  PutField<double>(conv(), 632, 99.0);
  ASSERT_NE(ElemRec_PrepareZone(records, 0, 2.0), nullptr);
  const RecordView v(conv());
  EXPECT_EQ(v.text(560, 32), "Kitchen");
  // The parameter value is copied as it stands: 2.75 stays 2.75 under the factor 2.0, while the
  // 0.5 at E+376 becomes 1.0.
  EXPECT_EQ(v.f64(736), 2.75) << "names compared in upper case";
  EXPECT_EQ(v.f64(632), 99.0) << "no ROOM_AREA: position 632 unchanged";
  EXPECT_EQ(v.text(126, 256), "Zone name");
  // The field takes 31 bytes, 30 characters and the ending zero; the cut falls just after a space,
  // which is kept.
  EXPECT_EQ(v.text(468, 31), std::string("Zone Stamp With A Name Longer Than Thirty").substr(0, 30));
  EXPECT_EQ(v.i32(500), 6);
  EXPECT_EQ(v.f64(416), 1.0);
  EXPECT_EQ(v.text(68, 32), "Base Layer");
  EXPECT_EQ(conv()[744], 1);
  EXPECT_EQ(ElemRec_PrepareWall(records, 0, 1.0, 1.0), nullptr);
}

TEST_F(ConversionTest, ColumnsAndBeams) {
  planora::ElementBytes c = planora::DefaultElement(2);
  PutField<double>(c.data(), 96, 1.0);
  PutField<double>(c.data(), 112, 0.1);
  Load(2, Add(c));
  ASSERT_NE(ElemRec_PrepareColumn(records, 0, 2.0), nullptr);
  // The 0.1 counts on both sides before scaling: (1.0 + 2 * 0.1) * 2.0 = 2.4.
  EXPECT_DOUBLE_EQ(RecordView(conv()).f64(112), 2.0 + 0.4);
  EXPECT_EQ(conv()[208], 1);
  planora::ElementBytes b = planora::DefaultElement(3);
  PutField<int16_t>(b.data(), 78, 8);
  Load(3, Add(b));
  ASSERT_NE(ElemRec_PrepareBeam(records, 0), nullptr);
  // A missing fill is named with its number, where a missing wall material gets an empty name.
  EXPECT_EQ(RecordView(conv()).text(440, 32), "Missing Fill (8)");
  EXPECT_EQ(conv()[476], 1);
}

} // namespace
