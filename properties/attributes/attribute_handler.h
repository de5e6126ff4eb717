// The attribute handler moves attribute values between a tree node's
// attribute set and the IFC instance the node stands for: reading fills the
// texts and value flags from the instance, writing sets the instance's
// attributes from the present attributes of the set. Each kind's operation
// walks the node's set and hands the nested Root, Object and Product groups
// to the group operations, all working on the instance the caller names.
// Writing only reads the set; reading writes each leaf through the set's
// own copy, and a kind's read ends with the node's empty leaves shared.
#pragma once

#include <cstdint>

#include "properties/attributes/attribute.h"
#include "properties/attributes/attributed_node.h"
#include "step/typed/typed.h"

class CXAttributeHandler {
 public:
  CXAttributeHandler() = default;
  virtual ~CXAttributeHandler();
  CXAttributeHandler(const CXAttributeHandler&) = delete;
  CXAttributeHandler& operator=(const CXAttributeHandler&) = delete;

  virtual void WriteRootAttributes(const CXAttributeSet& group) = 0;
  virtual void ReadRootAttributes(CXAttributeSet& group) = 0;
  virtual void WriteObjectAttributes(const CXAttributeSet& group) = 0;
  virtual void ReadObjectAttributes(CXAttributeSet& group) = 0;
  // The owner history's groups, which hold nothing to move.
  virtual void WriteOwnerHistoryAttributes(const CXAttributeSet& group) = 0;
  virtual void ReadOwnerHistoryAttributes(CXAttributeSet& group) = 0;
  virtual void WriteApplicationAttributes(const CXAttributeSet& group) = 0;
  virtual void ReadApplicationAttributes(CXAttributeSet& group) = 0;
  virtual void WritePersonAttributes(const CXAttributeSet& group) = 0;
  virtual void ReadPersonAttributes(CXAttributeSet& group) = 0;
  virtual void WriteOrganizationAttributes(const CXAttributeSet& group) = 0;
  virtual void ReadOrganizationAttributes(CXAttributeSet& group) = 0;
  virtual void WritePersonAndOrganizationAttributes(const CXAttributeSet& group) = 0;
  virtual void ReadPersonAndOrganizationAttributes(CXAttributeSet& group) = 0;
  virtual void WriteProductAttributes(const CXAttributeSet& group) = 0;
  virtual void ReadProductAttributes(CXAttributeSet& group) = 0;

  virtual void WriteElementNotHandledAttributes(CXAttributedNode& node) = 0;
  virtual void WritePropertySetNodeAttributes(CXAttributedNode& node) = 0;
  virtual void WriteCoveringAttributes(CXAttributedNode& node) = 0;
  virtual void WriteDoorAttributes(CXAttributedNode& node) = 0;
  virtual void WriteWindowAttributes(CXAttributedNode& node) = 0;
  virtual void WriteColumnAttributes(CXAttributedNode& node) = 0;
  virtual void WriteBeamAttributes(CXAttributedNode& node) = 0;
  virtual void WriteWallAttributes(CXAttributedNode& node) = 0;
  virtual void WriteRampFlightAttributes(CXAttributedNode& node) = 0;
  virtual void WriteRampAttributes(CXAttributedNode& node) = 0;
  virtual void WriteSlabAttributes(CXAttributedNode& node) = 0;
  virtual void WriteStairFlightAttributes(CXAttributedNode& node) = 0;
  virtual void WriteStairAttributes(CXAttributedNode& node) = 0;
  virtual void WriteGroupAttributes(CXAttributedNode& node) = 0;
  virtual void WriteZoneAttributes(CXAttributedNode& node) = 0;
  virtual void WriteSpaceAttributes(CXAttributedNode& node) = 0;
  virtual void WriteBuildingStoreyAttributes(CXAttributedNode& node) = 0;
  virtual void WriteBuildingAttributes(CXAttributedNode& node) = 0;
  virtual void WriteSiteAttributes(CXAttributedNode& node) = 0;
  virtual void WriteProjectAttributes(CXAttributedNode& node) = 0;

  virtual void ReadElementNotHandledAttributes(CXAttributedNode& node) = 0;
  virtual void ReadPropertySetNodeAttributes(CXAttributedNode& node) = 0;
  virtual void ReadCoveringAttributes(CXAttributedNode& node) = 0;
  virtual void ReadDoorAttributes(CXAttributedNode& node) = 0;
  virtual void ReadWindowAttributes(CXAttributedNode& node) = 0;
  virtual void ReadColumnAttributes(CXAttributedNode& node) = 0;
  virtual void ReadBeamAttributes(CXAttributedNode& node) = 0;
  virtual void ReadWallAttributes(CXAttributedNode& node) = 0;
  virtual void ReadRampFlightAttributes(CXAttributedNode& node) = 0;
  virtual void ReadRampAttributes(CXAttributedNode& node) = 0;
  virtual void ReadSlabAttributes(CXAttributedNode& node) = 0;
  virtual void ReadStairFlightAttributes(CXAttributedNode& node) = 0;
  virtual void ReadStairAttributes(CXAttributedNode& node) = 0;
  virtual void ReadGroupAttributes(CXAttributedNode& node) = 0;
  virtual void ReadZoneAttributes(CXAttributedNode& node) = 0;
  virtual void ReadSpaceAttributes(CXAttributedNode& node) = 0;
  virtual void ReadBuildingStoreyAttributes(CXAttributedNode& node) = 0;
  virtual void ReadBuildingAttributes(CXAttributedNode& node) = 0;
  virtual void ReadSiteAttributes(CXAttributedNode& node) = 0;
  virtual void ReadProjectAttributes(CXAttributedNode& node) = 0;
};

class CXAttributeHandler_Tarvos : public CXAttributeHandler {
 public:
  ~CXAttributeHandler_Tarvos() override;

  void WriteRootAttributes(const CXAttributeSet& group) override;
  void ReadRootAttributes(CXAttributeSet& group) override;
  void WriteObjectAttributes(const CXAttributeSet& group) override;
  void ReadObjectAttributes(CXAttributeSet& group) override;
  void WriteOwnerHistoryAttributes(const CXAttributeSet& group) override;
  void ReadOwnerHistoryAttributes(CXAttributeSet& group) override;
  void WriteApplicationAttributes(const CXAttributeSet& group) override;
  void ReadApplicationAttributes(CXAttributeSet& group) override;
  void WritePersonAttributes(const CXAttributeSet& group) override;
  void ReadPersonAttributes(CXAttributeSet& group) override;
  void WriteOrganizationAttributes(const CXAttributeSet& group) override;
  void ReadOrganizationAttributes(CXAttributeSet& group) override;
  void WritePersonAndOrganizationAttributes(const CXAttributeSet& group) override;
  void ReadPersonAndOrganizationAttributes(CXAttributeSet& group) override;
  void WriteProductAttributes(const CXAttributeSet& group) override;
  void ReadProductAttributes(CXAttributeSet& group) override;

  void WriteElementNotHandledAttributes(CXAttributedNode& node) override;
  void WritePropertySetNodeAttributes(CXAttributedNode& node) override;
  void WriteCoveringAttributes(CXAttributedNode& node) override;
  void WriteDoorAttributes(CXAttributedNode& node) override;
  void WriteWindowAttributes(CXAttributedNode& node) override;
  void WriteColumnAttributes(CXAttributedNode& node) override;
  void WriteBeamAttributes(CXAttributedNode& node) override;
  void WriteWallAttributes(CXAttributedNode& node) override;
  void WriteRampFlightAttributes(CXAttributedNode& node) override;
  void WriteRampAttributes(CXAttributedNode& node) override;
  void WriteSlabAttributes(CXAttributedNode& node) override;
  void WriteStairFlightAttributes(CXAttributedNode& node) override;
  void WriteStairAttributes(CXAttributedNode& node) override;
  void WriteGroupAttributes(CXAttributedNode& node) override;
  void WriteZoneAttributes(CXAttributedNode& node) override;
  void WriteSpaceAttributes(CXAttributedNode& node) override;
  void WriteBuildingStoreyAttributes(CXAttributedNode& node) override;
  void WriteBuildingAttributes(CXAttributedNode& node) override;
  void WriteSiteAttributes(CXAttributedNode& node) override;
  void WriteProjectAttributes(CXAttributedNode& node) override;

  void ReadElementNotHandledAttributes(CXAttributedNode& node) override;
  void ReadPropertySetNodeAttributes(CXAttributedNode& node) override;
  void ReadCoveringAttributes(CXAttributedNode& node) override;
  void ReadDoorAttributes(CXAttributedNode& node) override;
  void ReadWindowAttributes(CXAttributedNode& node) override;
  void ReadColumnAttributes(CXAttributedNode& node) override;
  void ReadBeamAttributes(CXAttributedNode& node) override;
  void ReadWallAttributes(CXAttributedNode& node) override;
  void ReadRampFlightAttributes(CXAttributedNode& node) override;
  void ReadRampAttributes(CXAttributedNode& node) override;
  void ReadSlabAttributes(CXAttributedNode& node) override;
  void ReadStairFlightAttributes(CXAttributedNode& node) override;
  void ReadStairAttributes(CXAttributedNode& node) override;
  void ReadGroupAttributes(CXAttributedNode& node) override;
  void ReadZoneAttributes(CXAttributedNode& node) override;
  void ReadSpaceAttributes(CXAttributedNode& node) override;
  void ReadBuildingStoreyAttributes(CXAttributedNode& node) override;
  void ReadBuildingAttributes(CXAttributedNode& node) override;
  void ReadSiteAttributes(CXAttributedNode& node) override;
  void ReadProjectAttributes(CXAttributedNode& node) override;

  // The caller's handle of the instance to read or write; null when idle.
  ifc::IfcHandle* current = nullptr;
  // Length units of the file per metre for the door and window sizes; 0
  // takes the current unit factor of the exchange.
  double lengthFactor = 0.0;

 private:
  double LengthFactor() const;
  // The kind's own attributes and its group, walked on the caller's
  // instance.
  void WriteKind(CXAttributedNode& node, int32_t kindOperation);
  void ReadKind(CXAttributedNode& node, int32_t kindOperation);
};

// The current length factor of the exchange (IFC length units per metre):
// what the attribute handler uses for door and window sizes unless told
// another.
double CurrentLengthFactor();
