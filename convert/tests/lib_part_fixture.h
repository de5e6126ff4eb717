// Library parts over the stand-in host: the services installed, a fresh
// collection of part names, and entry 0 an object of the host's defaults.
#pragma once

#include "addon/elements/tests/element_fixture.h"
#include "convert/convert.h"

class LibPartTest : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    convert::RegisterLibPartServices(shapes::TheLibPartServices());
    convert::CXLibNameCollection::Free();
  }
  void TearDown() override {
    convert::CXLibNameCollection::Free();
    ElementTest::TearDown();
  }
  void Object(int32_t type = ElemType_Object) {
    ElemRec_FreeMemo(records, 0);
    ElemRec_Clear(records, 0);
    ASSERT_TRUE(ElemRec_LoadDefaults(records, 0, type, false));
  }
};
