// The three entities of the Part 21 header section.
#pragma once

#include <functional>
#include <string_view>

#include "step/engine/aggregates.h"

namespace ifc {

class IfcReadFileBase;
class IfcWriteFileBase;
class StepParam;

using IfcStringList = IfcList<IfcString>;

// Clock of the FILE_NAME time stamp; tests fix it.
struct IfcLocalTime {
  int year, month, day, hour, minute, second;
};
using IfcClock = IfcLocalTime (*)();
IfcClock SetHeaderClock(IfcClock clock);

class IfcHeaderName {
 public:
  static constexpr std::string_view kVersionSuffix = " - Vireo Version 2X2 (7. May 2003)";

  IfcHeaderName() = default;
  // The export's values; the time stamp is the current local time and the
  // preprocessor version gets the toolkit's suffix.
  IfcHeaderName(const IfcString& name, const IfcStringList& author, const IfcStringList& organization,
                const IfcString& preprocessorVersion, const IfcString& originatingSystem,
                const IfcString& authorisation);

  void WriteStep(IfcWriteFileBase& writer) const;
  void ReadStep(const StepParam* first, IfcReadFileBase& reader);
  bool Check() const;

  IfcString name;
  IfcString timeStamp;
  IfcStringList author;
  IfcStringList organization;
  IfcString preprocessorVersion;
  IfcString originatingSystem;
  IfcString authorisation;
};

class IfcHeaderDescription {
 public:
  void WriteStep(IfcWriteFileBase& writer) const;
  void ReadStep(const StepParam* first, IfcReadFileBase& reader);
  bool Check() const;

  IfcStringList description;
  IfcString implementationLevel;
};

class IfcHeaderSchema {
 public:
  void WriteStep(IfcWriteFileBase& writer) const;
  void ReadStep(const StepParam* first, IfcReadFileBase& reader);
  bool Check() const;

  IfcStringList schemaIdentifiers;
};

// Unset: 20052; more than 256 characters: 20053.
bool CheckHeaderString(std::string_view entity, std::string_view attribute, const IfcString& value);
// Unset: 20052; empty: 20054; else every element is checked.
bool CheckHeaderStringList(std::string_view entity, std::string_view attribute, const IfcStringList& list);

}  // namespace ifc
