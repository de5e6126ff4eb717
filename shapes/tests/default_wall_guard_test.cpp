// The guard of the host's wall defaults: the three fields changed while it
// lives and put back after, the rest of the default wall untouched; without
// defaults to read it changes nothing and restores nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "addon/elements/tests/element_fixture.h"
#include "shapes/shapes.h"

namespace {

class DefaultWallGuardTest : public ElementTest {
 protected:
  planora::ElementBytes& wall() { return model().elements.Default(ElemType_Wall).bytes; }
  template <typename T>
  T At(size_t offset) {
    T v;
    std::memcpy(&v, wall().data() + offset, sizeof v);
    return v;
  }
  template <typename T>
  void Put(size_t offset, T v) {
    std::memcpy(wall().data() + offset, &v, sizeof v);
  }
  size_t DefaultsChanges() {
    size_t n = 0;
    for (const planora::CallEntry& e : h.calls().Entries()) n += e.name == "ElemChangeDefaults";
    return n;
  }
};

TEST_F(DefaultWallGuardTest, ChangesThreeFieldsWhileItLivesAndRestoresThem) {
  Put<int32_t>(88, 7);
  Put<double>(112, 2.5);
  Put<double>(120, 3.5);
  Put<double>(104, 0.25);
  const planora::ElementBytes before = wall();
  {
    const shapes::DefaultWallGuard guard;
    EXPECT_TRUE(guard.Changed());
    EXPECT_EQ(At<int32_t>(88), 1);
    EXPECT_EQ(At<double>(112), 1.0);
    EXPECT_EQ(At<double>(120), 1.0);
    EXPECT_EQ(At<double>(104), 0.25) << "a field between them stays";
  }
  EXPECT_EQ(wall(), before);
  EXPECT_EQ(DefaultsChanges(), 2u);
}

TEST_F(DefaultWallGuardTest, WithoutDefaultsItOnlyFreesItsRecord) {
  h.emptySlot(PlSlot_ElemGetDefaults);
  hostapi::InstallHostTable(&h.host().Table());
  Put<int32_t>(88, 7);
  const planora::ElementBytes before = wall();
  h.calls().Clear();
  {
    const shapes::DefaultWallGuard guard;
    EXPECT_FALSE(guard.Changed());
  }
  EXPECT_EQ(wall(), before);
  EXPECT_EQ(DefaultsChanges(), 0u) << "a record that holds no defaults is never applied";
}

}  // namespace
