// What the geometry tests share: vectors compared coordinate by coordinate,
// RapidCheck properties run from a fixed seed, so that every run checks the
// same cases, and a source of random shapes seeded from within a property.
#pragma once

#include <gtest/gtest.h>
#include <rapidcheck.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "geometry/geometry.h"

namespace geomtest {

inline void ExpectVector(const P3Vector& got, const P3Vector& want, double tol, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}

// Runs the property `runs` times from `seed`; a failure fails the running
// test with RapidCheck's report (its shrunk counterexample included).
template <class Testable>
void CheckProperty(Testable&& testable, uint64_t seed, int runs = 100) {
  rc::detail::TestMetadata metadata;
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  metadata.id = std::string(info->test_suite_name()) + "/" + info->name();
  metadata.description = info->name();
  rc::detail::TestParams params;
  params.seed = seed;
  params.maxSuccess = runs;
  const rc::detail::TestResult result = rc::detail::checkTestable(std::forward<Testable>(testable), metadata, params);
  if (!result.template is<rc::detail::SuccessResult>()) {
    std::ostringstream text;
    rc::detail::printResultMessage(result, text);
    ADD_FAILURE() << text.str();
  }
}

// Random numbers and shapes from one seed.
class Shapes {
 public:
  explicit Shapes(uint64_t seed) : engine_(seed) {}

  double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(engine_); }
  int32_t Int(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(engine_); }
  bool Coin() { return Int(0, 1) == 1; }
  P3Vector Vector(double range) { return {Uniform(-range, range), Uniform(-range, range), Uniform(-range, range)}; }
  P3Vector PlanPoint(double range) { return {Uniform(-range, range), Uniform(-range, range), 0}; }
  // A direction of length between 0.1 and 10, never near zero.
  P3Vector Direction() {
    for (;;) {
      const P3Vector v = Vector(10);
      const double length = P3Vector::Length(v);
      if (length > 0.1 && length < 10) return v;
    }
  }
  std::mt19937_64& Engine() { return engine_; }

 private:
  std::mt19937_64 engine_;
};

// An area outline of the points and arcs, of length factor 1.
inline CurveEvaluator Outline(std::vector<P3Vector> points, std::vector<PolyArc> arcs = {}) {
  CurveEvaluator c(kCurveArea, 1.0);
  c.points = std::move(points);
  c.arcs = std::move(arcs);
  return c;
}

// The transform of one frame.
inline LocalTran Frame(const P3Vector& origin, const P3Vector& axis, const P3Vector& ref) {
  const LocalPlace place(origin, axis, ref);
  return LocalTran(&place);
}

// The point hash as its chains are walked: 256 lists of nodes, a lookup
// answering the newest node of the key's chain whose key equals it.
class ChainWalk {
 public:
  void Add(const P3Vector& key, int32_t value) { chains_[CXHash<P3Vector>::HashKey(key)].push_back({key, value}); }
  int32_t Find(const P3Vector& key) const {
    const auto& chain = chains_[CXHash<P3Vector>::HashKey(key)];
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
      if (P3Vector::Equals(it->first, key)) return it->second >= 0 ? it->second : -1;
    return -1;
  }
  int32_t Count(uint8_t chain) const { return int32_t(chains_[chain].size()); }

 private:
  std::vector<std::pair<P3Vector, int32_t>> chains_[256];
};

}  // namespace geomtest
