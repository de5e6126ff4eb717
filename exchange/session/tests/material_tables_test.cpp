// The material and fill tables of a save and the lookup of an IfcTable by
// its name.
#include "exchange/session/tests/exchange_fixture.h"

namespace exchange::test {
namespace {

using MaterialTablesTest = ExchangeTest;

TEST_F(MaterialTablesTest, TablesAnswerTheirDefaultRowUntilInUse) {
  CXMatTable materials;
  CXFillTable fills;
  EXPECT_EQ(materials.RowCount(), 0);
  EXPECT_EQ(materials.ColumnCount(), 0);
  EXPECT_FALSE(materials.IsComplete());
  // A table without rows still answers any index asked here from its default row, so a caller gets
  // values without checking RowCount() first.
  EXPECT_EQ(materials.GetRow(0).values[1], 0.5);
  EXPECT_STREQ(fills.GetRow(3).name.GetText(), "IfcInvalid");
  EXPECT_EQ(fills.GetRowAt(7).pattern[2], 130);
  CXMaterialRec row;
  row.name.Assign("Brick");
  EXPECT_STREQ(materials.AddRow(row).name.GetText(), "") << "not in use: the default row";
  EXPECT_EQ(materials.RowCount(), 0);
  // The names stay empty, so completeness here turns on how many columns there are and on the
  // in-use argument, not on what the columns are called.
  std::vector<CXString> three(3), four(4), ten(10);
  for (const auto& [columns, complete] : {std::pair{&three, false}, std::pair{&four, true}}) {
    materials.SetColumns(*columns, 1);
    EXPECT_EQ(materials.IsComplete(), complete) << columns->size();
  }
  materials.SetColumns(four, 0);
  EXPECT_FALSE(materials.IsComplete()) << "four columns, not in use";
  // Four columns complete the material table but not this one; ten do.
  fills.SetColumns(four, 1);
  EXPECT_FALSE(fills.IsComplete());
  fills.SetColumns(ten, 1);
  EXPECT_TRUE(fills.IsComplete());
  // Puts the table back in use after the 0 above; otherwise AddRow would again answer the default
  // row and keep nothing.
  materials.SetColumns(four, 1);
  row.firstFlag = 1;
  EXPECT_STREQ(materials.AddRow(row).name.GetText(), "Brick");
  EXPECT_EQ(materials.GetRowFirstFlag(0), 1);
  // The single row has index 0, so 1 is the first index past the end; SetRow does not append
  // there.
  EXPECT_STREQ(materials.SetRow(1, row).name.GetText(), "") << "beyond the rows: the default row";
  EXPECT_EQ(materials.RowCount(), 1);
  EXPECT_STREQ(materials.GetColumnName(9).GetText(), "");
}

TEST_F(MaterialTablesTest, TablesOfAFileByName) {
  FI2File& file = ReadData("#1=IFCTABLE('Surface-Material Table',());\n"
                           "#2=IFCTABLE('Fill-Material Table',());\n"
                           "#3=IFCTABLE('Fill-Material Table',());\n");
  ifc::IfcTable_Hnd table;
  // The 2 is no count of matches: the surface table, present once, answers 2 as well, and a name
  // not found answers 0.
  EXPECT_EQ(FindIfcTableByName(file, "Fill-Material Table", &table), 2);
  EXPECT_EQ(table.instance, Instance(3)) << "the first in instance-list order, from its most recent end";
  EXPECT_EQ(FindIfcTableByName(file, "surface-material table", nullptr), 0) << "compared with case";
  EXPECT_EQ(FindIfcTableByName(file, "Surface-Material Table", nullptr), 2);
  FI2File& empty = ReadData("#1=IFCMATERIAL('brick');\n");
  EXPECT_EQ(FindIfcTableByName(empty, "Fill-Material Table", nullptr), 0);
}

}  // namespace
}  // namespace exchange::test
