// The property-set configuration file: found as the project, the options
// or the default says, read level by level by the line scanner. Each level
// knows only its own keywords and skips every other word; a level that
// meets its enclosing level's closing tag moves back to the start of that
// line, so that the enclosing level reads it again.
#include <memory>
#include <new>
#include <string>

#include "exchange/session/session.h"
#include "properties/config/expression.h"
#include "properties/config/pset_config.h"
#include "properties/elements/xml_line_files.h"

namespace {

constexpr const char* kDefaultConfigName = "config_ifc2x2";
constexpr int16_t kCannotOpenError = 61;
constexpr int16_t kIncorrectFileError = 62;

std::unique_ptr<CXPsetConfig> g_config;

bool Is(const CXString& token, const char* word) { return token.EqualsTextNoCase(word); }

// The host element type of a library-name entry's Type word; 0 for others.
int32_t ElementTypeOfWord(const CXString& word) {
  if (Is(word, "Door")) return ElemType_Door;
  if (Is(word, "Window")) return ElemType_Window;
  if (Is(word, "Object")) return ElemType_Object;
  if (Is(word, "Zone")) return ElemType_Zone;
  return 0;
}

void Report(const std::string& text) { ReportStream().Put(text.c_str()); }

// The error alert with the list item and the path.
void AlertPath(int16_t item, const CXString& path) {
  IFCXString text;
  text.PutError(item);
  const CXString alert(exchange::FillFields(text.GetText(), {path.GetText()}).c_str());
  (void)alert.AlertError();
}

// What a row's keys gave since the row began.
struct RowState {
  enum : uint8_t { kName = 1, kType = 2, kParamName = 4, kParamType = 8, kAll = 15 };

  CXPsetConfRow row;
  uint8_t given = 0;
  bool inside = false;
};

}  // namespace

template <typename OnToken>
void CXFileXML::WalkLevel(OnToken onToken) {
  for (;;) {
    const int32_t start = Tell();
    if (!ReadNextLine()) return;
    int32_t at = 0;
    CXString token;
    while (NextToken(&at, &token)) {
      const Step step = onToken(token, &at);
      if (step == Step::kSkipLine) break;
      if (step == Step::kLeave) {
        Seek(start);
        return;
      }
    }
  }
}

CXString CXFileXML::ClosingTag(int32_t* at) {
  CXString tag;
  if (!NextToken(at, &tag)) tag.Empty();
  return tag;
}

bool CXFileXML::ReadPsetConfig(CXPsetConfig& config) {
  Seek(0);
  bool armed = false;
  bool result = false;
  WalkLevel([&](const CXString& token, int32_t* at) {
    if (token.EqualsText("/")) return Is(ClosingTag(at), "Ifc_Pset_Config") ? Step::kLeave : Step::kScan;
    if (Is(token, "Ifc_Pset_Config")) {
      armed = true;
    } else if (armed && token.EqualsText(">")) {
      result = ReadPsetConfigSections(config) || result;
      return Step::kSkipLine;
    }
    return Step::kScan;
  });
  return result;
}

bool CXFileXML::ReadPsetConfigSections(CXPsetConfig& config) {
  bool result = false;
  CXString open;
  WalkLevel([&](const CXString& token, int32_t* at) {
    if (token.EqualsText("/")) {
      const CXString tag = ClosingTag(at);
      if (open.GetLength() == 0 && Is(tag, "Ifc_Pset_Config")) return Step::kLeave;
      if (open.GetLength() > 0 && tag.EqualsNoCase(open)) open.Empty();
      return Step::kScan;
    }
    bool success = false;
    if (Is(token, "Groups")) {
      success = ReadPsetGroups(config);
    } else if (Is(token, "Link")) {
      success = ReadPsetLink(config);
    } else if (Is(token, "Mapping")) {
      (void)ReadPsetMapping(config);
    } else if (Is(token, "Usage")) {
      (void)ReadPsetUsage(config);
    } else {
      return Step::kScan;
    }
    open = token;
    result = result || success;
    return Step::kSkipLine;
  });
  return result;
}

bool CXFileXML::ReadPsetGroups(CXPsetConfig& config) {
  bool armed = false;
  bool result = false;
  CXString groupName;
  WalkLevel([&](const CXString& token, int32_t* at) {
    if (token.EqualsText("/")) {
      const CXString tag = ClosingTag(at);
      if (Is(tag, "Groups")) return Step::kLeave;
      if (Is(tag, "Group")) armed = false;
    } else if (Is(token, "Group")) {
      armed = true;
    } else if (armed && Is(token, "Name")) {
      CXString value;
      if (ReadTextValue(at, &value)) {
        groupName = value;
        result = true;
      }
      result = ReadPsetGroupEntries(config, groupName) || result;
      return Step::kSkipLine;
    }
    return Step::kScan;
  });
  return result;
}

bool CXFileXML::ReadPsetGroupEntries(CXPsetConfig& config, const CXString& groupName) {
  bool any = false;
  CXString type;
  CXString name;
  WalkLevel([&](const CXString& token, int32_t* at) {
    if (token.EqualsText("/")) return ClosingTag(at).EqualsText(">") ? Step::kScan : Step::kLeave;
    CXString value;
    if (Is(token, "LibName")) {
      type.Empty();
      name.Empty();
    } else if (Is(token, "Type")) {
      if (ReadTextValue(at, &value)) {
        type = value;
        any = true;
      }
    } else if (Is(token, "Name")) {
      if (ReadTextValue(at, &value)) {
        name = value;
        any = true;
        const int32_t elementType = ElementTypeOfWord(type);
        if (elementType != 0 && name.GetLength() > 0)
          (void)config.AddLibName(groupName.GetText(), elementType, name.GetText());
      }
    }
    return Step::kScan;
  });
  return any;
}

bool CXFileXML::ReadPsetLink(CXPsetConfig& config) { return ReadPsetMappingGroup(config, 0, -1); }

bool CXFileXML::ReadPsetMapping(CXPsetConfig& config) {
  bool armed = false;
  WalkLevel([&](const CXString& token, int32_t* at) {
    if (token.EqualsText("/")) {
      const CXString tag = ClosingTag(at);
      if (Is(tag, "Command")) armed = false;
      else if (!armed && Is(tag, "Mapping")) return Step::kLeave;
      return Step::kScan;
    }
    if (!armed) {
      armed = Is(token, "Command");
      return Step::kScan;
    }
    const int32_t command = Is(token, "Save") ? kPsetSave : Is(token, "Load") ? kPsetLoad
                          : Is(token, "Update") ? kPsetUpdate : 0;
    if (command == 0) return Step::kScan;
    (void)ReadPsetCommand(config, command);
    return Step::kSkipLine;
  });
  return false;
}

bool CXFileXML::ReadPsetCommand(CXPsetConfig& config, int32_t command) {
  bool armed = false;
  WalkLevel([&](const CXString& token, int32_t* at) {
    if (token.EqualsText("/")) {
      const CXString tag = ClosingTag(at);
      if (Is(tag, "Group")) armed = false;
      else if (!armed && Is(tag, "Command")) return Step::kLeave;
    } else if (Is(token, "Group")) {
      armed = true;
    } else if (armed && Is(token, "Name")) {
      CXString name;
      if (!ReadTextValue(at, &name)) return Step::kScan;
      const int32_t group = config.FindGroup(name.GetText());
      if (group >= 0)
        (void)ReadPsetMappingGroup(config, command, group);
      else
        Report(std::string("Error: undefined type'") + name.GetText() + "'\n");
      return Step::kSkipLine;
    }
    return Step::kScan;
  });
  return false;
}

// A mapping group's property sets, or with command 0 those of the link.
bool CXFileXML::ReadPsetMappingGroup(CXPsetConfig& config, int32_t command, int32_t group) {
  const bool link = command == 0;
  bool armed = false;
  bool result = false;
  WalkLevel([&](const CXString& token, int32_t* at) {
    if (token.EqualsText("/")) {
      const CXString tag = ClosingTag(at);
      if (Is(tag, "IfcPropertySet")) armed = false;
      else if ((link && Is(tag, "Link")) || (!link && !armed && Is(tag, "Group"))) return Step::kLeave;
    } else if (Is(token, "IfcPropertySet")) {
      armed = true;
    } else if (armed && Is(token, "Name")) {
      CXString setName;
      if (!ReadTextValue(at, &setName)) return Step::kScan;
      result = true;
      (void)ReadPsetRows(config, setName, command, group, link);
      return Step::kSkipLine;
    }
    return Step::kScan;
  });
  return result;
}

bool CXFileXML::ReadPsetRows(CXPsetConfig& config, const CXString& setName, int32_t command, int32_t group,
                             bool link) {
  RowState state;
  bool result = false;
  const bool save = command == kPsetSave;
  const auto complete = [&]() {
    if ((state.given & RowState::kAll) != RowState::kAll) {
      // A row without its four required keys would carry the texts of the
      // row before it: it is reported and dropped.
      Report("Error: Bad config line!\n");
    } else if (link) {
      (void)config.SetLinkRow(setName.GetText(), state.row);
    } else {
      (void)config.AddRow(command, group, setName.GetText(), state.row);
    }
    state.row.conversion = CXPsetConfRow::kNoConversion;
    state.row.optional = 0;
    state.inside = false;
    result = true;
  };
  const auto formula = [&](int32_t* at, const char* variable, const char* otherKey) {
    CXString value;
    if (!ReadTextValue(at, &value)) return;
    state.row.formula = value;
    CXString check = value;
    (void)ReplaceWord(check, variable, "1.0");
    if (!EvaluateFormula(check.GetText(), nullptr)) {
      Report(std::string("Error: Parsing function failed:'") + value.GetText() + "'\n");
      state.row.formula.Empty();
    }
    const bool wantsOther = std::string(otherKey) == "CalcPLVal" ? !save : save;
    if (wantsOther)
      Report(std::string("Warning: ") + otherKey + " required:'" + state.row.formula.GetText() + "'\n");
  };
  WalkLevel([&](const CXString& token, int32_t* at) {
    if (token.EqualsText("/")) {
      // Inside a row the word after "/" is left for the scan.
      if (!state.inside) {
        const CXString tag = ClosingTag(at);
        if (tag.GetLength() == 0) return Step::kSkipLine;
        if (Is(tag, "IfcPropertySet")) return Step::kLeave;
      }
      complete();
      return Step::kScan;
    }
    if (Is(token, "IfcSimpleProperty")) {
      // A row never closed (its line lost a token too long to deliver)
      // is as incomplete as one without its keys.
      if (state.inside) Report("Error: Bad config line!\n");
      state.inside = true;
      state.given = 0;
      // A formula is the row's own: one left from the row before would
      // convert a value that its row never asked to convert.
      state.row.formula.Empty();
      state.row.conversion = CXPsetConfRow::kNoConversion;
      state.row.optional = 0;
      return Step::kScan;
    }
    if (!state.inside) return Step::kScan;
    CXString value;
    if (Is(token, "Name")) {
      if (ReadTextValue(at, &value)) state.row.name = value, state.given |= RowState::kName;
    } else if (Is(token, "Type")) {
      if (ReadTextValue(at, &value)) state.row.type = value, state.given |= RowState::kType;
    } else if (Is(token, "PLPARAMNAME")) {
      if (ReadTextValue(at, &value)) state.row.paramName = value, state.given |= RowState::kParamName;
    } else if (Is(token, "PLPARAMTYPE")) {
      if (ReadTextValue(at, &value)) state.row.paramType = value, state.given |= RowState::kParamType;
    } else if (Is(token, "OPTIONAL")) {
      uint8_t flag = 0;
      if (ReadBoolValue(at, &flag)) state.row.optional = flag;
    } else if (Is(token, "CONVERSION")) {
      if (!ReadTextValue(at, &value)) return Step::kScan;
      const int32_t kind = Is(value, "Length") ? CXPsetConfRow::kLength
                         : Is(value, "Angle")  ? CXPsetConfRow::kAngle
                         : Is(value, "Area")   ? CXPsetConfRow::kArea
                         : Is(value, "Volume") ? CXPsetConfRow::kVolume : 0;
      if (kind)
        state.row.conversion = kind;
      else
        Report("Error: Length, Angle, Area or Volume allowed\n");
    } else if (Is(token, "CalcIfcVal")) {
      formula(at, "PLParam", "CalcPLVal");
    } else if (Is(token, "CalcPLVal")) {
      formula(at, "IfcParam", "CalcIfcVal");
    }
    return Step::kScan;
  });
  return result;
}

bool CXFileXML::ReadPsetUsage(CXPsetConfig& config) {
  WalkLevel([&](const CXString& token, int32_t* at) {
    if (token.EqualsText("/")) return Is(ClosingTag(at), "Usage") ? Step::kLeave : Step::kScan;
    if (Is(token, "AbsentWarning")) {
      CXString next;
      CXString value;
      if (NextToken(at, &next) && Is(next, "Value") && ReadTextValue(at, &value) && Is(value, "On"))
        config.absentWarning = 1;
    }
    return Step::kScan;
  });
  return false;
}

namespace {

// Whether the options name the configuration: the project's own setting
// first, then the options' flag and path. A host that never saved options
// has no options record of the user's: the default file of the XML folder
// is read then.
enum class ConfigSource { kNone, kNamed, kDefault };

ConfigSource SourceOfConfig(std::string* path) {
  const exchange::OptionsRecord* options = exchange::GetOptions();
  if (!options) return ConfigSource::kDefault;
  if (exchange::GetProjectPsetConfigFile(path)) return path->empty() ? ConfigSource::kNone : ConfigSource::kNamed;
  char named[sizeof options->image.psetConfigPath + 1] = {};
  if (exchange::GetPsetConfigFile(named)) {
    path->assign(named);
    return ConfigSource::kNamed;
  }
  return options->fromFile ? ConfigSource::kNone : ConfigSource::kDefault;
}

// The path the configuration is read from: false when none is used. A
// named path that the file object refuses leaves its path empty, so that
// opening fails with the alert. The default file is used only when it is
// there: a user who never chose a configuration is not told on every
// import and export that there is none.
bool ConfiguredPath(CXFileXML& file, bool* named) {
  std::string path;
  *named = false;
  switch (SourceOfConfig(&path)) {
    case ConfigSource::kNone: return false;
    case ConfigSource::kNamed:
      *named = true;
      (void)file.SetPath(path.c_str());
      return true;
    case ConfigSource::kDefault: (void)file.SetFileName(kDefaultConfigName); return true;
  }
  return false;
}

}  // namespace

bool CXPsetConfig::Load() {
  CXFileXML file;
  bool named = false;
  if (!ConfiguredPath(file, &named)) return false;
  if (!file.OpenRead()) {
    if (named) AlertPath(kCannotOpenError, file.Path());
    return false;
  }
  const bool read = file.ReadPsetConfig(*this);
  (void)file.DiskFile().Close();
  if (!read) AlertPath(kIncorrectFileError, file.Path());
  return read;
}

bool HasPsetConfigFile() {
  std::string path;
  switch (SourceOfConfig(&path)) {
    case ConfigSource::kNone: return false;
    case ConfigSource::kNamed: return true;
    case ConfigSource::kDefault: {
      CXFileXML file;
      return file.SetFileName(kDefaultConfigName) && file.OpenRead() && file.DiskFile().Close();
    }
  }
  return false;
}

bool AcquirePsetConfig(int32_t command) {
  if (g_config) return g_config->HasRows(command);
  std::unique_ptr<CXPsetConfig> config(new (std::nothrow) CXPsetConfig);
  if (!config) return false;
  g_config = std::move(config);
  return g_config->Load() && g_config->HasRows(command);
}

void ReleasePsetConfig() { g_config.reset(); }

CXPsetConfig* CurrentPsetConfig() { return g_config.get(); }
