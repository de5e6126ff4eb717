// Placements and transforms: the frame of one placement, chains, the
// composition and inversion rules with their flags, and the inverse proven
// against Eigen's on random transforms and long chains.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <memory>

#include "geometry/geometry.h"
#include "geometry/tests/geometry_test_support.h"

namespace {

using geomtest::ExpectVector;

// The expected flags, in this order: singular, inverse current, valid. {false, false, true} means
// usable with an inverse still to be computed; {true, false, true} means the forward part can be
// used but has no inverse; {true, false, false} is what a refused chain leaves.
struct Flags {
  bool singular, current, valid;
};

void ExpectFlags(const LocalTran& t, Flags f, const char* what) {
  EXPECT_EQ(t.Singular, f.singular) << what;
  EXPECT_EQ(t.InverseCurrent, f.current) << what;
  EXPECT_EQ(t.Valid, f.valid) << what;
}

// A chain of n frames built from the head outward; the caller owns the head.
std::unique_ptr<LocalPlace> Chain(int32_t n, const P3Vector& location) {
  auto head = std::make_unique<LocalPlace>(location, GlobalZAxis, GlobalXAxis);
  LocalPlace* tail = head.get();
  for (int32_t i = 1; i < n; ++i) {
    tail->Next = new LocalPlace(location, GlobalZAxis, GlobalXAxis);
    tail = tail->Next;
  }
  return head;
}

TEST(LocalTranTest, TheFrameOfOnePlacementIsOrthonormal) {
  // Z is the normalized axis, X the reference without its part along Z, and Y is Z x X. So (3, 0,
  // 0.5) against Z loses its 0.5 and becomes (1, 0, 0), and the quarter turn gives Y = (0, 0, 1) x
  // (0, 1, 0) = (-1, 0, 0). With a parallel reference nothing is left for X; Y then stays (0, 1,
  // 0) and X is Y x Z = (0, 0, -1).
  const struct {
    const char* what;
    P3Vector axis, ref, x, y, z;
  } cases[] = {
      {"zero axis keeps the identity", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"lengths and skew removed", {0, 0, 2}, {3, 0, 0.5}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"reference parallel to the axis keeps Y", {1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
      {"a quarter turn about Z", {0, 0, 1}, {0, 1, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    P3Vector x, y, z;
    PlaceFrameAxes(LocalPlace(GlobalOrigin, c.axis, c.ref), x, y, z);
    ExpectVector(x, c.x, 1e-15, c.what);
    ExpectVector(y, c.y, 1e-15, c.what);
    ExpectVector(z, c.z, 1e-15, c.what);
  }
}

TEST(LocalTranTest, AChainMapsFromItsHeadOutward) {
  LocalPlace head({1, 0, 0}, {0, 0, 1}, {0, 1, 0});
  head.Next = new LocalPlace({0, 0, 5}, GlobalZAxis, GlobalXAxis);
  const LocalTran t(&head);
  ExpectFlags(t, {false, false, true}, "a chain applied leaves the inverse stale");
  ExpectFlags(LocalTran(static_cast<const LocalPlace*>(nullptr)), {false, true, true}, "a null chain");
  ExpectVector(t.TransformPoint({1, 0, 0}), {1, 1, 5}, 1e-15, "(1, 0, 0) turned, moved by (1, 0, 0) and (0, 0, 5)");
  ExpectVector(t.TransformDirection({1, 0, 0}), {0, 1, 0}, 1e-15, "directions are not moved");
  const LocalPlace copy(head);
  ASSERT_NE(copy.Next, nullptr);
  EXPECT_NE(copy.Next, head.Next) << "a deep copy";
  EXPECT_EQ(copy.Next->Location.z, 5.0);
}

TEST(LocalTranTest, ChainsOfMoreThanTenThousandFramesAreRefused) {
  const auto exact = Chain(10000, {1, 0, 0});
  const LocalTran applied(exact.get());
  EXPECT_TRUE(applied.Valid);
  EXPECT_DOUBLE_EQ(applied.Translation.x, 10000.0);

  // One frame over the limit. The result is reset instead of keeping the sum of the frames before
  // it, so a partial placement is not mistaken for the whole.
  const auto longer = Chain(10001, {1, 0, 0});
  LocalTran refused(longer.get());
  ExpectFlags(refused, {true, false, false}, "10001 frames");
  EXPECT_EQ(refused.Translation.x, 0.0) << "reset to the identity";
  // Preset so that a write would show: an invalid transform must not touch the output, while a
  // valid but singular one writes the zero vector.
  P3Vector out(7, 7, 7);
  EXPECT_FALSE(refused.InverseTransformPoint({1, 2, 3}, &out));
  ExpectVector(out, {7, 7, 7}, 0, "an invalid transform leaves the output alone");
}

TEST(LocalTranTest, DestroyingAVeryLongChainDoesNotRecurse) {
  auto head = Chain(100000, GlobalOrigin);
  // A destructor that freed Next recursively would need one nested call per frame, and 100000 of
  // them can exhaust the stack and end the process before SUCCEED. The limit of 10000 binds
  // applying a chain, not building one.
  head.reset();
  SUCCEED();
}

TEST(LocalTranTest, ASingularMatrixInvertsToZeroOnceAndIsNotRecomputed) {
  LocalTran t({1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {1, 2, 3});
  ExpectFlags(t, {false, false, true}, "built from rows");
  P3Vector out(7, 7, 7);
  EXPECT_FALSE(t.InverseTransformPoint({4, 5, 6}, &out));
  ExpectVector(out, {0, 0, 0}, 0, "the zero inverse applied");
  ExpectFlags(t, {true, false, true}, "singular");
  // The matrix is now the identity and could be inverted, but a direct write to Rows clears no
  // flag. The forward part must be changed through a method such as ApplyAxes for the inverse to
  // be computed again.
  t.Rows[1] = GlobalYAxis;  // changed behind its back: the flag still holds
  out = P3Vector(7, 7, 7);
  EXPECT_FALSE(t.InverseTransformPoint({4, 5, 6}, &out));
  ExpectVector(out, {0, 0, 0}, 0, "no recomputation while singular");
  // Applying the global axes changes no number, yet marks the inverse stale. The translation (1,
  // 2, 3) is still there, so (4, 5, 6) maps back to (3, 3, 3).
  t.ApplyAxes(GlobalXAxis, GlobalYAxis, GlobalZAxis);
  EXPECT_TRUE(t.InverseTransformPoint({4, 5, 6}, &out)) << "a change of the forward part clears the flag";
  ExpectVector(out, {3, 3, 3}, 1e-15, "");
}

TEST(LocalTranTest, ARowOfRoundingResidueIsSingularNotAHugeInverse) {
  // The second row is the first scaled and disturbed by 1e-14: no exact zero
  // anywhere, yet the elimination leaves a pivot of 1e-14 against entries of 1.
  const struct {
    const char* what;
    P3Vector r0, r1, r2;
    bool invertible;
  } cases[] = {
      {"dependent rows with residue", {1, 1, 0}, {2, 2 + 1e-14, 0}, {0, 0, 1}, false},
      {"a pivot of 1e-13 against 1", {1, 0, 0}, {0, 1e-13, 0}, {0, 0, 1}, false},
      {"uniformly small entries are no fault", {1e-13, 0, 0}, {0, 1e-13, 0}, {0, 0, 1e-13}, true},
      {"a pivot of 1e-11 against 1 inverts", {1, 0, 0}, {0, 1e-11, 0}, {0, 0, 1}, true},
      {"mirrored and scaled", {-2, 0, 0}, {0, 3, 0}, {0, 0, 0.5}, true},
  };
  // The pivot is judged relative to the size of the entries: 1e-13 against 1 is refused and 1e-11
  // accepted, while pivots of 1e-13 among entries no larger than that pass. An absolute limit that
  // refused the first would refuse the last too. LocalTran and RotationMatrix must give the same
  // verdict.
  for (const auto& c : cases) {
    LocalTran t(c.r0, c.r1, c.r2, GlobalOrigin);
    EXPECT_EQ(t.ComputeInverse(), c.invertible) << c.what;
    RotationMatrix m;
    m.SetIdentity();
    const P3Vector rows[3] = {c.r0, c.r1, c.r2};
    for (int i = 0; i < 3; ++i) {
      m.m[i][0] = rows[i].x;
      m.m[i][1] = rows[i].y;
      m.m[i][2] = rows[i].z;
    }
    RotationMatrix inverse;
    EXPECT_EQ(RotationMatrix::Invert(m, inverse), c.invertible) << c.what << " (host matrix)";
  }
}

TEST(LocalTranTest, CompositionsFollowTheirOperandsValidity) {
  const LocalTran moved(GlobalXAxis, GlobalYAxis, GlobalZAxis, {1, 2, 3});
  LocalTran invalid;
  invalid.Valid = false;
  LocalTran out;
  moved.Compose(out, invalid);
  EXPECT_TRUE(out.Valid) << "an invalid second operand gives a valid copy of the first";
  EXPECT_TRUE(out == moved);

  const auto longer = Chain(10001, GlobalOrigin);
  // The first operand's forward part is kept here, hence y = 2, and only Valid tells of the
  // failure. ComposedWith below gives the reset identity instead, x = 0, so Valid must be checked
  // before the numbers are used.
  moved.FromLocalPlaceUnder(out, longer.get());
  EXPECT_FALSE(out.Valid) << "a failing chain gives an invalid copy";
  EXPECT_EQ(out.Translation.y, 2.0);

  const LocalTran singular({1, 0, 0}, {0, 0, 0}, {0, 0, 1}, GlobalOrigin);
  moved.ComposeInverse(out, singular);
  EXPECT_FALSE(out.Valid);

  const LocalTran composed = LocalTran::ComposedWith(moved, longer.get());
  EXPECT_FALSE(composed.Valid) << "the invalid identity left by the chain";
  EXPECT_EQ(composed.Translation.x, 0.0);
}

TEST(LocalTranTest, EqualityComparesTheForwardPartsStrictly) {
  LocalTran a(GlobalXAxis, GlobalYAxis, GlobalZAxis, {1, 2, 3});
  LocalTran b(a);
  EXPECT_TRUE(a.ComputeInverse());
  EXPECT_TRUE(a == b) << "the cached inverse is not compared";
  // 2e-12 is already a difference, so whatever slack the comparison has must be smaller than that.
  b.Translation.x += 2e-12;
  EXPECT_TRUE(a != b);
  LocalTran c(a);
  c.Valid = false;
  EXPECT_FALSE(a == c) << "the valid flags must agree";
}

TEST(LocalTranTest, ToLocalPlaceGivesTheFrameBack) {
  LocalPlace place({1, 2, 3}, {0, 1, 0}, {1, 0, 0});
  const LocalTran t(&place);
  LocalPlace back;
  // Hung here to show that ToLocalPlace drops it: a leftover frame would be applied after the one
  // written, and back would no longer describe t alone.
  back.Next = new LocalPlace();
  EXPECT_TRUE(t.ToLocalPlace(back));
  EXPECT_EQ(back.Next, nullptr) << "no parent";
  const LocalTran again(&back);
  EXPECT_TRUE(t == again);
}

// Eigen's view of a transform: the 4x4 affine matrix.
Eigen::Matrix4d ToEigen(const LocalTran& t) {
  // The identity supplies the bottom row 0 0 0 1. With Rows as rows and the translation as last
  // column, m * (p, 1) equals TransformPoint(p).
  Eigen::Matrix4d m = Eigen::Matrix4d::Identity();
  const P3Vector* rows = t.Rows;
  for (int i = 0; i < 3; ++i) {
    m(i, 0) = rows[i].x;
    m(i, 1) = rows[i].y;
    m(i, 2) = rows[i].z;
  }
  m(0, 3) = t.Translation.x;
  m(1, 3) = t.Translation.y;
  m(2, 3) = t.Translation.z;
  return m;
}

// A random placement frame; lengths and skew of the vectors are left in.
LocalPlace* RandomFrame(geomtest::Shapes& s, double range) {
  return new LocalPlace(s.Vector(range), s.Direction(), s.Direction());
}

TEST(LocalTranTest, InversesAgreeWithEigensOnRandomTransforms) {
  geomtest::CheckProperty(
      [](uint64_t seed) {
        geomtest::Shapes s(seed);
        // Rows of any shape: mirrored, scaled and skewed matrices, not only frames.
        LocalTran t(s.Vector(5), s.Vector(5), s.Vector(5), s.Vector(100));
        const Eigen::Matrix4d m = ToEigen(t);
        // The condition number: Eigen sorts singular values in decreasing order, so this is the
        // largest over the smallest. Rounding errors in an inverse grow with it, hence its place
        // in the tolerances below; matrices of 1e6 and more are discarded, as are singular ones,
        // whose ratio is infinite.
        const double condition = m.topLeftCorner<3, 3>().jacobiSvd().singularValues()(0) /
                                 m.topLeftCorner<3, 3>().jacobiSvd().singularValues()(2);
        RC_PRE(condition < 1e6);
        RC_ASSERT(t.ComputeInverse());
        const Eigen::Matrix4d inverse = m.inverse();
        for (int i = 0; i < 3; ++i) {
          const double got[4] = {t.InverseRows[i].x, t.InverseRows[i].y, t.InverseRows[i].z,
                                 i == 0 ? t.InverseTranslation.x : i == 1 ? t.InverseTranslation.y
                                                                          : t.InverseTranslation.z};
          for (int j = 0; j < 4; ++j) {
            RC_ASSERT(std::fabs(got[j] - inverse(i, j)) <= 1e-9 * (1 + std::fabs(inverse(i, j))) * condition);
          }
        }
        const P3Vector p = s.Vector(100);
        P3Vector back;
        RC_ASSERT(t.InverseTransformPoint(t.TransformPoint(p), &back));
        RC_ASSERT(P3Vector::Length(P3Vector::Subtract(back, p)) <= 1e-9 * condition * (1 + P3Vector::Length(p)));
      },
      0x51ed270b7a3c4f11u, 300);
}

TEST(LocalTranTest, ChainsUpToTenThousandFramesInvertLikeEigen) {
  geomtest::CheckProperty(
      [](uint64_t seed) {
        geomtest::Shapes s(seed);
        const int32_t lengths[] = {1, 2, 3, 10, 100, 1000, 9999, 10000};
        const int32_t frames = lengths[s.Int(0, 7)];
        std::unique_ptr<LocalPlace> head(RandomFrame(s, 10));
        LocalPlace* tail = head.get();
        for (int32_t i = 1; i < frames; ++i) tail = tail->Next = RandomFrame(s, 10);
        LocalTran t(head.get());
        RC_ASSERT(t.Valid);
        // The chain through Eigen, frame by frame.
        Eigen::Matrix4d m = Eigen::Matrix4d::Identity();
        for (const LocalPlace* f = head.get(); f; f = f->Next) {
          // A copy without Next, so that LocalTran applies this frame alone and not the rest of
          // the chain too. Multiplying on the left puts each later frame after the earlier ones,
          // which is the order from the head outward.
          LocalPlace one(f->Location, f->Axis, f->RefDirection);
          m = ToEigen(LocalTran(&one)) * m;
        }
        const Eigen::Matrix4d forward = ToEigen(t);
        // The bound grows with the largest entry, since translations can add up along a chain of
        // thousands of frames.
        RC_ASSERT((forward - m).cwiseAbs().maxCoeff() <= 1e-9 * (1 + m.cwiseAbs().maxCoeff()));
        const P3Vector p = s.Vector(10);
        const Eigen::Vector4d q = m.inverse() * Eigen::Vector4d(p.x, p.y, p.z, 1);
        P3Vector got;
        RC_ASSERT(t.InverseTransformPoint(p, &got));
        const double scale = 1 + std::fabs(q(0)) + std::fabs(q(1)) + std::fabs(q(2));
        RC_ASSERT(std::fabs(got.x - q(0)) <= 1e-9 * scale);
        RC_ASSERT(std::fabs(got.y - q(1)) <= 1e-9 * scale);
        RC_ASSERT(std::fabs(got.z - q(2)) <= 1e-9 * scale);
        P3Vector back;
        RC_ASSERT(t.InverseTransformPoint(t.TransformPoint(p), &back));
        RC_ASSERT(P3Vector::Length(P3Vector::Subtract(back, p)) <= 1e-9 * scale);
      },
      0x2b992ddfa23249d6u, 40);
}

TEST(LocalTranTest, HostMatricesInvertLikeEigen) {
  geomtest::CheckProperty(
      [](uint64_t seed) {
        geomtest::Shapes s(seed);
        RotationMatrix a;
        a.SetRotationZ(s.Uniform(-50, 50), s.Uniform(-50, 50), s.Uniform(-5, 5), s.Uniform(-7, 7));
        // Columns scaled and mirrored: never singular, seldom orthonormal.
        for (int j = 0; j < 3; ++j) {
          // The rotation has determinant 1 and each factor a size from 0.5 to 2, so the
          // determinant stays between 0.125 and 8 in size. The fourth column, the translation, is
          // not scaled.
          const double f = s.Uniform(0.5, 2) * (s.Coin() ? 1 : -1);
          for (int i = 0; i < 3; ++i) a.m[i][j] *= f;
        }
        RotationMatrix inverse, identity;
        RC_ASSERT(RotationMatrix::Invert(a, inverse));
        Eigen::Matrix4d e = Eigen::Matrix4d::Identity();
        for (int i = 0; i < 3; ++i) {
          for (int j = 0; j < 4; ++j) e(i, j) = a.m[i][j];
        }
        const Eigen::Matrix4d ei = e.inverse();
        for (int i = 0; i < 3; ++i) {
          for (int j = 0; j < 4; ++j) RC_ASSERT(std::fabs(inverse.m[i][j] - ei(i, j)) <= 1e-9 * (1 + std::fabs(ei(i, j))));
        }
        // The inverse of a times a must be the identity, translation included, whatever the
        // scaling, so this check needs no reference from Eigen.
        RC_ASSERT(RotationMatrix::InverseTimes(a, a, identity));
        for (int i = 0; i < 3; ++i) {
          for (int j = 0; j < 4; ++j) RC_ASSERT(std::fabs(identity.m[i][j] - (i == j ? 1.0 : 0.0)) <= 1e-9);
        }
      },
      0x7f4a7c15d8e3b2a9u, 200);
}

}  // namespace
