// geomcheck as a user runs it: what it lists of a small file's products, its
// report lines and exit status, and the project's sample.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/harness/test_files.h"

namespace {

// Status stays -1 unless the command exits normally; out holds standard output and standard error
// together.
struct Result {
  int status = -1;
  std::string out;
};

// Wraps the given records in a complete IFC 2x2 file, so callers pass only the lines of the DATA
// section. The stream is a temporary that closes at the end of its statement, which means the file
// is fully written before its path is returned.
std::string Write(const std::string& name, const std::string& data) {
  const std::string path = pltest::TestFolder("geomcheck_") + name;
  std::ofstream(path, std::ios::binary)
      << "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('d'),'2;1');\n"
         "FILE_NAME('n','2024-01-01T00:00:00',('a'),('o'),'p','s','z');\nFILE_SCHEMA(('IFC2X2_FINAL'));\n"
         "ENDSEC;\nDATA;\n"
      << data << "\nENDSEC;\nEND-ISO-10303-21;\n";
  return path;
}

Result Geomcheck(const std::string& path) {
  // Every run writes to this same file, so its text must be read back before the next run replaces
  // it.
  const std::string out = pltest::TestFolder("geomcheck_") + "out.txt";
  // The order of the redirections matters: standard error is joined after standard output has been
  // sent to the file, so both land there. Input from /dev/null keeps the tool from waiting on a
  // terminal.
  const std::string cmd = std::string(PL_BIN_DIR) + "/geomcheck " + path + " >" + out + " 2>&1 </dev/null";
  const int raw = std::system(cmd.c_str());
  // std::system returns a wait status and not the exit code, so the code has to be taken out with
  // the macros.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, pltest::Slurp(out)};
}

// Units of metres and degrees; a proxy #30 placed at (1, 2, 3), extruded
// from a profile whose outline is a quarter disc.
const char* kProxy =
    "#1=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n"
    "#2=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.);\n"
    "#3=IFCDIMENSIONALEXPONENTS(0,0,0,0,0,0,0);\n"
    "#4=IFCMEASUREWITHUNIT(IFCPLANEANGLEMEASURE(0.017453292519943295),#2);\n"
    "#5=IFCCONVERSIONBASEDUNIT(#3,.PLANEANGLEUNIT.,'DEGREE',#4);\n"
    "#6=IFCUNITASSIGNMENT((#1,#5));\n"
    "#10=IFCCARTESIANPOINT((0.,0.));\n#11=IFCCARTESIANPOINT((1.,0.));\n#12=IFCCARTESIANPOINT((0.,1.));\n"
    "#13=IFCPOLYLINE((#12,#10,#11));\n#14=IFCAXIS2PLACEMENT2D(#10,$);\n#15=IFCCIRCLE(#14,1.);\n"
    "#16=IFCTRIMMEDCURVE(#15,(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(90.)),.T.,.PARAMETER.);\n"
    "#17=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#13);\n#18=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#16);\n"
    "#19=IFCCOMPOSITECURVE((#17,#18),.F.);\n#20=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#19);\n"
    "#21=IFCCARTESIANPOINT((0.,0.,0.));\n#22=IFCAXIS2PLACEMENT3D(#21,$,$);\n#23=IFCDIRECTION((0.,0.,1.));\n"
    "#24=IFCEXTRUDEDAREASOLID(#20,#22,#23,3.);\n"
    "#25=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#22,$);\n"
    "#26=IFCSHAPEREPRESENTATION(#25,'Body','SweptSolid',(#24));\n"
    "#27=IFCPRODUCTDEFINITIONSHAPE($,$,(#26));\n"
    "#28=IFCCARTESIANPOINT((1.,2.,3.));\n#29=IFCAXIS2PLACEMENT3D(#28,$,$);\n#31=IFCLOCALPLACEMENT($,#29);\n"
    "#30=IFCBUILDINGELEMENTPROXY('0123456789012345678901',$,$,$,$,#31,#27,$,$);\n";

TEST(Geomcheck, ListsPlacementRepresentationAndOutline) {
  const Result r = Geomcheck(Write("proxy.ifc", kProxy));
  EXPECT_EQ(r.status, 0) << r.out;
  // The figures are file units per metre and per radian: a degree is 0.01745 radian, and 1 /
  // 0.017453292519943295 is 57.2957795.
  EXPECT_NE(r.out.find("units: length 1, angle 57.295779513082323"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("#30 IFCBUILDINGELEMENTPROXY placement (1 2 3) z (0 0 1) x (1 0 0)\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  representation #26 'Body' kind 4 items 1: #24 IFCEXTRUDEDAREASOLID\n"), std::string::npos);
  // The polyline gives (0,1), (0,0), (1,0) and the arc leads back to (0,1). That makes four
  // points, the last repeating the first.
  EXPECT_NE(r.out.find("    outline 4 points 1 arcs closed arbitrary\n"), std::string::npos) << r.out;
  // Points count from 0, so the arc runs from point 2 at (1,0) to point 3 at (0,1). Its 90 degrees
  // are listed as 1.57079633 radians; a trim value taken as radians would give another angle.
  EXPECT_NE(r.out.find("      arcs 2-3 1.57079633\n"), std::string::npos) << "the trimmed circle in degrees";
  EXPECT_NE(r.out.find("products 1, profiles 1, kinds 4:1\n"), std::string::npos);
  EXPECT_NE(r.out.find("  extrusion arbitrary depth 3 direction (0 0 1) voids 0 cuts 0 opening bodies 0\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("extrusions 1: arbitrary 1, with voids 0, clipped 0, cuts 0\n"), std::string::npos);
  EXPECT_EQ(r.out.find("report:"), std::string::npos) << "nothing reported";
}

TEST(Geomcheck, AnErrorLineGivesStatusOne) {
  // #40 is placed relative to #41 and #41 relative to #40, so following the parents never ends by
  // itself. The new proxy has a GlobalId of its own, and the sound proxy #30 stays in the file.
  const std::string cyclic = std::string(kProxy) + "#40=IFCLOCALPLACEMENT(#41,#29);\n#41=IFCLOCALPLACEMENT(#40,#29);\n" +
                             "#42=IFCBUILDINGELEMENTPROXY('1123456789012345678901',$,$,$,$,#40,#27,$,$);\n";
  const Result r = Geomcheck(Write("cyclic.ifc", cyclic));
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("report: Error:   Too deep or circular LocalPlacement references!"), std::string::npos)
      << r.out;
  // Status 2 is for a file that cannot be opened, apart from the 1 of a file that was read and
  // drew an error.
  EXPECT_EQ(Geomcheck("/nonexistent/file.ifc").status, 2);
}

TEST(Geomcheck, TheSampleIsExtrudedRectanglesBrepsAndMappedItemsInMillimetres) {
  const Result r = Geomcheck(PL_SOURCE_DIR "/samples/two_storey_building.ifc");
  EXPECT_NE(r.out.find("units: length 1000, angle 1\n"), std::string::npos) << r.out;
  // The kinds add up to the products, 5 + 6 + 22 = 33, and the 22 of kind 4 match the 22
  // extrusions below.
  EXPECT_NE(r.out.find("products 33, profiles 28, kinds 2:5 3:6 4:22\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("extrusions 22: rectangle 22, with voids 0, clipped 0, cuts 0\n"), std::string::npos) << r.out;
  // geomcheck places products without the converters, which resolve grid
  // placements: the column on the grid is all it may report.
  std::istringstream lines(r.out);
  // rfind with position 0 can match only at the start of the line, so it serves as a prefix test.
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("report: ", 0) == 0) {
      EXPECT_NE(line.find("Invalid Grid Placement"), std::string::npos) << line;
    }
  // The grid placement report may raise the status to 1, but 2 would mean that the sample was not
  // read.
  EXPECT_LE(r.status, 1) << r.out;
}

}  // namespace
