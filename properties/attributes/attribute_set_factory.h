// The attribute-set factory: for each IFC kind the tree distinguishes, and
// for property sets and properties, the attributes an owner's set holds, in
// an order and nesting that mirror the IFC supertypes (a Root group inside an
// Object group inside a Product group, then the kind's own attributes). A
// stored set is merged into a set built here, so that it takes the current
// layout of its kind. Each build appends; each is called once, on a new owner.
#pragma once

#include "properties/attributes/attribute.h"
#include "properties/attributes/attributed_node.h"

class CXProperty;
class CXPropertySet;

class CXAttributeSetFactory {
 public:
  CXAttributeSetFactory() = default;
  virtual ~CXAttributeSetFactory();
  CXAttributeSetFactory(const CXAttributeSetFactory&) = delete;
  CXAttributeSetFactory& operator=(const CXAttributeSetFactory&) = delete;

  // Groups: each appends a nested set of its id to the set it is given.
  virtual void BuildRootAttributes(CXAttributeSet& set) = 0;
  virtual void BuildObjectAttributes(CXAttributeSet& set) = 0;
  virtual void BuildOwnerHistoryAttributes(CXAttributeSet& set) = 0;
  // Groups of the owner history that hold nothing.
  virtual void BuildApplicationAttributes(CXAttributeSet& set) = 0;
  virtual void BuildPersonAttributes(CXAttributeSet& set) = 0;
  virtual void BuildOrganizationAttributes(CXAttributeSet& set) = 0;
  virtual void BuildPersonAndOrganizationAttributes(CXAttributeSet& set) = 0;
  virtual void BuildAddressAttributes(CXAttributeSet& set) = 0;
  virtual void BuildProductAttributes(CXAttributeSet& set) = 0;
  // Kinds: each fills the owner's own set.
  virtual void BuildElementNotHandledAttributes(CXAttributedNode& node) = 0;
  virtual void BuildPropertySetNodeAttributes(CXAttributedNode& node) = 0;
  virtual void BuildCoveringAttributes(CXAttributedNode& node) = 0;
  virtual void BuildWindowAttributes(CXAttributedNode& node) = 0;
  virtual void BuildDoorAttributes(CXAttributedNode& node) = 0;
  virtual void BuildBeamAttributes(CXAttributedNode& node) = 0;
  virtual void BuildColumnAttributes(CXAttributedNode& node) = 0;
  virtual void BuildWallAttributes(CXAttributedNode& node) = 0;
  virtual void BuildRampFlightAttributes(CXAttributedNode& node) = 0;
  virtual void BuildRampAttributes(CXAttributedNode& node) = 0;
  virtual void BuildSlabAttributes(CXAttributedNode& node) = 0;
  virtual void BuildStairFlightAttributes(CXAttributedNode& node) = 0;
  virtual void BuildStairAttributes(CXAttributedNode& node) = 0;
  virtual void BuildPropertySetAttributes(CXPropertySet& set) = 0;
  virtual void BuildComplexPropertyAttributes(CXProperty& property) = 0;
  virtual void BuildPropertyAttributes(CXProperty& property) = 0;
  virtual void BuildGroupAttributes(CXAttributedNode& node) = 0;
  virtual void BuildZoneAttributes(CXAttributedNode& node) = 0;
  virtual void BuildSpaceAttributes(CXAttributedNode& node) = 0;
  virtual void BuildBuildingStoreyAttributes(CXAttributedNode& node) = 0;
  virtual void BuildBuildingAttributes(CXAttributedNode& node) = 0;
  virtual void BuildSiteAttributes(CXAttributedNode& node) = 0;
  virtual void BuildProjectAttributes(CXAttributedNode& node) = 0;
};

class CXAttributeSetFactoryHardCoded : public CXAttributeSetFactory {
 public:
  void BuildRootAttributes(CXAttributeSet& set) override;
  void BuildObjectAttributes(CXAttributeSet& set) override;
  void BuildOwnerHistoryAttributes(CXAttributeSet& set) override;
  void BuildApplicationAttributes(CXAttributeSet& set) override;
  void BuildPersonAttributes(CXAttributeSet& set) override;
  void BuildOrganizationAttributes(CXAttributeSet& set) override;
  void BuildPersonAndOrganizationAttributes(CXAttributeSet& set) override;
  void BuildAddressAttributes(CXAttributeSet& set) override;
  void BuildProductAttributes(CXAttributeSet& set) override;
  void BuildElementNotHandledAttributes(CXAttributedNode& node) override;
  void BuildPropertySetNodeAttributes(CXAttributedNode& node) override;
  void BuildCoveringAttributes(CXAttributedNode& node) override;
  void BuildWindowAttributes(CXAttributedNode& node) override;
  void BuildDoorAttributes(CXAttributedNode& node) override;
  void BuildBeamAttributes(CXAttributedNode& node) override;
  void BuildColumnAttributes(CXAttributedNode& node) override;
  void BuildWallAttributes(CXAttributedNode& node) override;
  void BuildRampFlightAttributes(CXAttributedNode& node) override;
  void BuildRampAttributes(CXAttributedNode& node) override;
  void BuildSlabAttributes(CXAttributedNode& node) override;
  void BuildStairFlightAttributes(CXAttributedNode& node) override;
  void BuildStairAttributes(CXAttributedNode& node) override;
  void BuildPropertySetAttributes(CXPropertySet& set) override;
  void BuildComplexPropertyAttributes(CXProperty& property) override;
  void BuildPropertyAttributes(CXProperty& property) override;
  void BuildGroupAttributes(CXAttributedNode& node) override;
  void BuildZoneAttributes(CXAttributedNode& node) override;
  void BuildSpaceAttributes(CXAttributedNode& node) override;
  void BuildBuildingStoreyAttributes(CXAttributedNode& node) override;
  void BuildBuildingAttributes(CXAttributedNode& node) override;
  void BuildSiteAttributes(CXAttributedNode& node) override;
  void BuildProjectAttributes(CXAttributedNode& node) override;
};

// The one factory of the process, made on first use.
CXAttributeSetFactory* GetAttributeSetFactory();
