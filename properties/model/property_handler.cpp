/*
 * Refuses every query and picks the factory that property sets come from.
 */
#include "properties/model/property_handler.h"

CXPropertyHandler::~CXPropertyHandler() = default;

CXPropertyHandler_Tarvos::~CXPropertyHandler_Tarvos() = default;

bool CXPropertyHandler_Tarvos::Query(int32_t) { return false; }

CXPropertySetFactory& CXPropertyHandler_Tarvos::Factory() const {
  // When factory is null, GetPropertySetFactory() must not return null.
  return factory ? *factory : *GetPropertySetFactory();
}
