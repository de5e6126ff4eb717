// The property handler moves the property sets of a tree node between the
// tree and the IFC instance model. Export writes the node's sets as
// IfcPropertySet instances of the node's object, reusing a set of the same
// name that the object already has; Import reads the sets the object has in
// the file, directly or through its type, into new sets of the node.
//
// Export changes a set in the file only where the node's values differ,
// and never a set or property that other objects or sets use as well: the
// object then gets a copy of its own first, so that the others keep theirs.
#pragma once

#include <cstdint>

#include "exchange/session/session.h"
#include "properties/attributes/attributed_node.h"
#include "properties/model/property_set.h"
#include "properties/model/property_set_definitions.h"
#include "step/typed/typed.h"

// How many lists of live property sets and complex properties in the file
// of the save name the property, each as often as it names it, as the
// export of the save counts them before it changes a property in place.
int32_t PropertyListUses(exchange::ExportContext& context, ifc::IfcInstance* property);

class CXPropertyHandler {
 public:
  CXPropertyHandler() = default;
  virtual ~CXPropertyHandler();
  CXPropertyHandler(const CXPropertyHandler&) = delete;
  CXPropertyHandler& operator=(const CXPropertyHandler&) = delete;

  // Nothing without an object or an export context; answers the object.
  virtual ifc::IfcObject_Hnd* Export(CXAttributedNode& node) = 0;
  virtual ifc::IfcObject_Hnd* Import(CXAttributedNode& node) = 0;
  // Whose role no caller has settled; this handler answers false.
  virtual bool Query(int32_t value) = 0;
};

class CXPropertyHandler_Tarvos : public CXPropertyHandler {
 public:
  CXPropertyHandler_Tarvos() = default;
  ~CXPropertyHandler_Tarvos() override;

  ifc::IfcObject_Hnd* Export(CXAttributedNode& node) override;
  ifc::IfcObject_Hnd* Import(CXAttributedNode& node) override;
  bool Query(int32_t value) override;

  // Set by the tree before each call; not owned.
  ifc::IfcObject_Hnd* object = nullptr;
  exchange::ExportContext* exportContext = nullptr;
  int32_t mode = 0;

  // The factory whose definitions pre-fill imported sets; the process's
  // one unless told another.
  CXPropertySetFactory* factory = nullptr;

 private:
  CXPropertySetFactory& Factory() const;
};
