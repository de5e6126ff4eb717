// The surface models of the real IFC 2x2 file read into boundary
// representations: one shell per connected face set, every face of the file
// a face of the shells.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/harness/test_files.h"
#include "shapes/tests/shapes_fixture.h"

namespace shapes::test {
namespace {

using namespace ifc;

// Loads a shared IFC file from disk, turns each shape representation that holds a face-based
// surface model into a CXBrep and adds up shells, faces and faces with holes. The totals are fixed
// numbers for that one file, so a reader that drops, merges or splits faces shifts them. Without
// the file the test is skipped, not failed.
class DiskFile : public IfcFile {
 public:
  DiskFile() : IfcFile(nullptr, 0, 0) {}
};

class BrepRealFileTest : public ShapesTest {};

TEST_F(BrepRealFileTest, TheSurfaceModelsOfTheRealFile) {
  const std::filesystem::path path = std::filesystem::path(PL_SHARED_DIR) / "ifc/2x2/revit2011-testfile.ifc";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is absent";
  DiskFile file;
  {
    // The log is captured for this block only, so the checks below run with normal logging.
    ifc::test::CapturedLog reading;
    (void)file.ReadFile(path.string().c_str(), false);
  }
  std::vector<IfcInstance*> models, representations;
  for (IfcInstance* i : ifc::test::InstancesInOrder(file)) {
    if (!IsLiveInstance(i)) continue;
    if (i->HasEntity(IfcFaceBasedSurfaceModel_Hnd::kEntityIndex)) models.push_back(i);
    if (i->HasEntity(IfcShapeRepresentation_Hnd::kEntityIndex)) representations.push_back(i);
  }
  EXPECT_EQ(models.size(), 40u);
  int32_t shells = 0, faces = 0, holed = 0, read = 0;
  for (IfcInstance* r : representations) {
    bool hasModel = false;
    const IfcRepresentation_Hnd rep(r);
    for (const IfcAggrNode* n = rep.GetItems().First(); n; n = rep.GetItems().Next(n))
      hasModel = hasModel || IfcHandle(IfcSet<IfcRepresentationItem_Hnd>::ValueOf(n)).instance->HasEntity(
                                 IfcFaceBasedSurfaceModel_Hnd::kEntityIndex);
    // Representations without a surface model are left out of the totals.
    if (!hasModel) continue;
    CXBrep brep(rep);
    ASSERT_TRUE(brep.ReadRepresentation()) << "#" << r->number;
    ++read;
    shells += brep.ShellCount();
    faces += brep.FaceCount();
    for (int32_t k = 0; k < brep.FaceCount(); ++k) {
      const int32_t s = brep.faceStarts[size_t(k)];
      // Walks one face from its start to its -2. The first -1 marks a hole and ends the walk, so a
      // face with several holes counts once: 0 1 2 3 -1 4 5 6 -2 adds one.
      for (size_t i = size_t(s); i < brep.faces.size() && brep.faces[i] != -2; ++i)
        if (brep.faces[i] == -1) {
          ++holed;
          break;
        }
    }
  }
  EXPECT_EQ(read, 40) << "each model is the body of one representation";
  EXPECT_EQ(shells, 235);
  EXPECT_EQ(holed, 60);
  EXPECT_EQ(faces, 4486) << "no face of the file collapses or is triangulated";
}

}  // namespace
}  // namespace shapes::test
