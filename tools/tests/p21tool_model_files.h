// What the tests of p21tool's model commands share: a small model's records
// by instance number, with the owner records they all start with, written
// as a whole IFC 2x2 file, and p21tool run on it as a user runs it.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "platform/harness/test_files.h"

namespace p21tooltest {

using Records = std::map<int, std::string>;

struct Result {
  int status = -1;
  std::string out, err;
};

// The records with the owner records every small model starts with: the
// user #3 (person #1 of organisation #2), the application #4, the owner
// history #5 of the save and #6, which marks its roots deleted.
inline Records WithOwnerHistories(Records records) {
  records.insert({
      {1, "IFCPERSON($,'Doe',$,$,$,$,$,$)"},
      {2, "IFCORGANIZATION($,'Office',$,$,$)"},
      {3, "IFCPERSONANDORGANIZATION(#1,#2,$)"},
      {4, "IFCAPPLICATION(#2,'1','Other CAD','OC')"},
      {5, "IFCOWNERHISTORY(#3,#4,$,.NOCHANGE.,$,$,$,1041379200)"},
      {6, "IFCOWNERHISTORY(#3,#4,$,.DELETED.,1041379300,#3,#4,1041379200)"},
  });
  return records;
}

// The records as the DATA section of a file at the path; the path.
inline std::string WriteModel(const std::string& path, const Records& records) {
  std::string data;
  for (const auto& [number, record] : records) data += "#" + std::to_string(number) + "=" + record + ";\n";
  std::ofstream(path, std::ios::binary)
      << "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('d'),'2;1');\n"
         "FILE_NAME('n','2024-01-01T00:00:00',('a'),('o'),'p','s','z');\nFILE_SCHEMA(('IFC2X2_FINAL'));\n"
         "ENDSEC;\nDATA;\n"
      << data << "ENDSEC;\nEND-ISO-10303-21;\n";
  return path;
}

// p21tool with the arguments, its output kept in the folder.
inline Result RunP21tool(const std::string& dir, const std::string& args) {
  const std::string out = dir + "out.txt", err = dir + "err.txt";
  const int raw =
      std::system((std::string(PL_BIN_DIR) + "/p21tool " + args + " >" + out + " 2>" + err + " </dev/null").c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, pltest::Slurp(out), pltest::Slurp(err)};
}

}  // namespace p21tooltest
