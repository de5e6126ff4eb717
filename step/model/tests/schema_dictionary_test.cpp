// The schema dictionary and the name tables against the figures the toolkit
// is specified with.

#include "step/model/schema_dictionary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "step/model/tests/schema_test_support.h"

namespace ifc {
namespace {

using test::IndexOf;
using test::ListLength;

// The hash rule, written out here so that the tables are checked against the
// rule and not against themselves.
uint32_t RuleHash(const char* text) {
  uint32_t h = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    // Reducing h below 134217689, which is 39 less than 2^27, keeps the product and the added byte
    // within 32 bits: at most 134217688 * 32 + 255 = 4294966271. The cast to unsigned char stops
    // bytes above 127 from being added as negative numbers.
    h = (h % 134217689u) * 32u + static_cast<unsigned char>(*p);
  }
  return h;
}

TEST(EntityDescriptors, IndicesNamesAndIdentifiers) {
  struct Row {
    int index;
    const char* name;
  };
  const Row rows[] = {{0, "IFC2DCOMPOSITECURVE"}, {1, "IFCACTIONREQUEST"}, {2, "IFCACTOR"},
                      {3, "IFCACTORROLE"},        {5, "IFCADDRESS"},       {87, "IFCCOMPOSITECURVE"},
                      {474, "IFCROOT"},           {597, "IFCTYPEPRODUCT"}, {609, "IFCWALL"},
                      {610, "IFCWALLSTANDARDCASE"}, {621, "IFCZONE"},     {622, "IFCZSHAPEPROFILEDEF"}};
  for (const Row& row : rows) {
    EXPECT_STREQ(EntityDescriptors[row.index].name, row.name) << row.index;
  }
  // The constants serve as indices into EntityDescriptors, so their values must match the table
  // positions checked above.
  EXPECT_EQ(kIfcD2CompositeCurve, 0);
  EXPECT_EQ(kIfcRoot, 474);
  EXPECT_EQ(kIfcZShapeProfileDef, 622);
  EXPECT_EQ(kUserDefinedEntity, 623);
  EXPECT_EQ(kEntityCount, 624);
  for (int e = 0; e < kEntityCount; ++e) {
    const IfcEntityDescriptor& d = EntityDescriptors[e];
    EXPECT_EQ(d.index, e);
    EXPECT_EQ(d.group, 0);
    // EXPECT_EQ on char pointers compares addresses, where EXPECT_STREQ above compares characters.
    EXPECT_EQ(d.altName, d.name) << "altName must be the very text of name";
    EXPECT_EQ(d.andorSubtypes, nullptr);
    EXPECT_EQ(d.supertypeExpr, nullptr);
    // Entry 0 has no predecessor, and the user-defined entry at 623 stands outside the order. The
    // strict comparison also rules out two equal names.
    if (e > 0 && e < kUserDefinedEntity) {
      EXPECT_LT(std::strcmp(EntityDescriptors[e - 1].name, d.name), 0)
          << "names must rise in byte order at " << e;
    }
  }
}

TEST(EntityDescriptors, UserDefinedEntityStandsLast) {
  const IfcEntityDescriptor& d = EntityDescriptors[kUserDefinedEntity];
  EXPECT_EQ(d.blockSize, kUserDefinedBlockSize);
  EXPECT_STREQ(d.name, "");
  EXPECT_EQ(d.supertypes, nullptr);
  EXPECT_EQ(d.oneofSubtypes, nullptr);
  EXPECT_EQ(d.abstractSubtypes, nullptr);
  // The breadth-first list ends with the same descriptor, so loops that stop at kUserDefinedEntity
  // leave it out in both tables.
  EXPECT_EQ(SchemaEntityList[kUserDefinedEntity], &d);
}

TEST(EntityDescriptors, ListCountsAndShapes) {
  int supertypeLists = 0;
  int oneofLists = 0;
  int abstract = 0;
  int roots = 0;
  int longestOneof = 0;
  int longestOwner = -1;
  // Addresses of the lists met so far; a failed insert means that two descriptors point to one
  // list. abstractSubtypes is not inserted, because it must equal the descriptor's own
  // oneofSubtypes and would count as a repeat.
  std::set<IfcEntityDescriptor* const*> seen;
  for (int e = 0; e < kUserDefinedEntity; ++e) {
    const IfcEntityDescriptor& d = EntityDescriptors[e];
    if (d.supertypes != nullptr) {
      ++supertypeLists;
      // ASSERT, not EXPECT, because the next line reads supertypes[0]. A length of one also lets
      // the level walks and ChainOf follow element 0 alone.
      ASSERT_EQ(ListLength(d.supertypes), 1) << d.name;
      IfcEntityDescriptor* const* siblings = d.supertypes[0]->oneofSubtypes;
      ASSERT_NE(siblings, nullptr) << d.name;
      bool found = false;
      // Searches the supertype's null-terminated list for this descriptor by address, so that
      // upward and downward links agree.
      for (int i = 0; siblings[i] != nullptr; ++i) found = found || siblings[i] == &d;
      EXPECT_TRUE(found) << d.name << " is missing from its supertype's ONEOF list";
      EXPECT_TRUE(seen.insert(d.supertypes).second) << "lists are never shared";
    } else {
      ++roots;
    }
    if (d.oneofSubtypes != nullptr) {
      ++oneofLists;
      const int n = ListLength(d.oneofSubtypes);
      EXPECT_GE(n, 1);
      // Strictly greater, so on a tie the lowest entity index stays the owner.
      if (n > longestOneof) {
        longestOneof = n;
        longestOwner = e;
      }
      EXPECT_TRUE(seen.insert(d.oneofSubtypes).second) << "lists are never shared";
    }
    if (d.abstractSubtypes != nullptr) {
      ++abstract;
      // The pointer repeats the ONEOF list, so what it adds is a flag: non-null marks the entity
      // as abstract.
      EXPECT_EQ(d.abstractSubtypes, d.oneofSubtypes) << d.name;
    }
  }
  // An entity either has a supertype list or is a root: 519 + 104 = 623.
  EXPECT_EQ(supertypeLists, 519);
  EXPECT_EQ(roots, 104);
  EXPECT_EQ(oneofLists, 158);
  EXPECT_EQ(abstract, 95);
  EXPECT_EQ(longestOneof, 26);
  EXPECT_EQ(longestOwner, IndexOf("IFCGEOMETRICREPRESENTATIONITEM"));
  EXPECT_EQ(EntityDescriptors[IndexOf("IFCRELASSOCIATESPROFILEPROPERTIES")].supertypes, nullptr);
  EXPECT_EQ(EntityDescriptors[IndexOf("IFCRELAXATION")].supertypes, nullptr);
}

TEST(EntityDescriptors, TellingEntities) {
  struct Row {
    const char* name;
    const char* supertype;
    std::vector<const char*> oneof;
    bool abstract;
  };
  const Row rows[] = {
      {"IFC2DCOMPOSITECURVE", "IFCCOMPOSITECURVE", {}, false},
      {"IFCADDRESS", nullptr, {"IFCPOSTALADDRESS", "IFCTELECOMADDRESS"}, true},
      {"IFCTYPEPRODUCT", "IFCTYPEOBJECT", {"IFCDOORSTYLE", "IFCELEMENTTYPE", "IFCWINDOWSTYLE"},
       false},
      {"IFCROOT", nullptr, {"IFCOBJECT", "IFCPROPERTYDEFINITION", "IFCRELATIONSHIP"}, true},
      {"IFCWALL", "IFCBUILDINGELEMENT", {"IFCWALLSTANDARDCASE"}, false},
  };
  for (const Row& row : rows) {
    const IfcEntityDescriptor& d = EntityDescriptors[IndexOf(row.name)];
    if (row.supertype == nullptr) {
      EXPECT_EQ(d.supertypes, nullptr) << row.name;
    } else {
      ASSERT_NE(d.supertypes, nullptr) << row.name;
      EXPECT_STREQ(d.supertypes[0]->name, row.supertype);
    }
    // ListLength counts a null list as 0, so an empty oneof in the row matches an entity without
    // subtypes. A mismatch stops the test before the loop can index past the end of the shorter
    // list.
    ASSERT_EQ(ListLength(d.oneofSubtypes), static_cast<int>(row.oneof.size())) << row.name;
    for (std::size_t i = 0; i < row.oneof.size(); ++i) {
      EXPECT_STREQ(d.oneofSubtypes[i]->name, row.oneof[i]) << row.name;
    }
    EXPECT_EQ(d.abstractSubtypes != nullptr, row.abstract) << row.name;
  }
  // Native blocks without attributes take no bytes (one in the 32-bit
  // model of the reference tables).
  EXPECT_EQ(EntityDescriptors[0].blockSize, 0);
  EXPECT_EQ(EntityDescriptors[kIfcWall].blockSize, 0);
  EXPECT_EQ(EntityDescriptors[kIfcZone].blockSize, 0);
  int empty = 0;
  for (int e = 0; e < kUserDefinedEntity; ++e) empty += EntityDescriptors[e].blockSize == 0;
  EXPECT_EQ(empty, 151);
}

TEST(SchemaEntityList, BreadthFirstLevelsAndTellingPositions) {
  // Filled for all 624 entries before the level loop starts, since that loop looks up supertypes
  // by descriptor.
  std::map<const IfcEntityDescriptor*, int> position;
  for (int i = 0; i < kEntityCount; ++i) {
    ASSERT_TRUE(position.emplace(SchemaEntityList[i], i).second) << "each descriptor once";
  }
  std::vector<int> levels;
  for (int i = 0; i < kUserDefinedEntity; ++i) {
    const IfcEntityDescriptor* d = SchemaEntityList[i];
    // The number of supertype steps up to a root: 0 for IFCROOT, 8 for IFCAIRTERMINALBOXTYPE,
    // whose chain at the end of this test has 9 entities.
    int level = 0;
    for (const IfcEntityDescriptor* s = d; s->supertypes != nullptr; s = s->supertypes[0]) ++level;
    if (static_cast<int>(levels.size()) <= level) levels.resize(static_cast<std::size_t>(level) + 1);
    ++levels[static_cast<std::size_t>(level)];
    if (d->supertypes != nullptr) {
      EXPECT_LT(position[d->supertypes[0]], i) << d->name << " stands before its supertype";
    }
    // Comparing neighbours is enough to show that the level does not fall anywhere along the list.
    if (i > 0) {
      int previous = 0;
      for (const IfcEntityDescriptor* s = SchemaEntityList[i - 1]; s->supertypes != nullptr;
           s = s->supertypes[0]) {
        ++previous;
      }
      EXPECT_LE(previous, level) << "levels are in order";
    }
  }
  // The counts add up to 623, and their running totals tell where a level starts: level 1 at 104,
  // level 2 at 182, level 3 at 265. So IFCPOSTALADDRESS at 104 opens level 1, and IFCPRODUCT at
  // 250 lies in level 2.
  EXPECT_EQ(levels, (std::vector<int>{104, 78, 83, 137, 67, 41, 36, 27, 50}));
  struct Row {
    int position;
    const char* name;
  };
  const Row rows[] = {{0, "IFCACTORROLE"},       {1, "IFCADDRESS"},
                      {75, "IFCREPRESENTATIONITEM"}, {77, "IFCROOT"},
                      {104, "IFCPOSTALADDRESS"}, {105, "IFCTELECOMADDRESS"},
                      {169, "IFCOBJECT"},        {250, "IFCPRODUCT"},
                      {345, "IFCELEMENT"},       {434, "IFCBUILDINGELEMENT"},
                      {488, "IFCWALL"},          {514, "IFCWALLSTANDARDCASE"},
                      {620, "IFCWASTETERMINALTYPE"}, {621, "IFCDUCTSILENCERTYPE"},
                      {622, "IFCFILTERTYPE"}};
  for (const Row& row : rows) {
    EXPECT_STREQ(SchemaEntityList[row.position]->name, row.name) << row.position;
  }
  // Sixteen slots are enough: the levels above end at 8, so the longest chain has 9 entities.
  int chain[16];
  EXPECT_EQ(test::ChainOf(IndexOf("IFCAIRTERMINALBOXTYPE"), chain), 9);
  EXPECT_EQ(chain[0], kIfcRoot);
}

TEST(EntityNameTables, BucketsChainsAndHashes) {
  for (const IfcEntityNameTable* table : {&EntityNameTable, &EntityAltNameTable}) {
    std::set<int> indices;
    std::set<uint32_t> hashes;
    int previousBucket = -1;
    int previousIndex = -1;
    for (const IfcEntityNameRecord& record : table->records) {
      const int index = record.descriptor->index;
      EXPECT_TRUE(indices.insert(index).second);
      EXPECT_TRUE(hashes.insert(record.hash).second) << "no two names share a hash";
      EXPECT_EQ(record.name, EntityDescriptors[index].name) << "the descriptor's very text";
      EXPECT_EQ(record.hash, RuleHash(record.name)) << record.name;
      const int bucket = static_cast<int>(record.hash & 0xFF);
      // The index has to rise only inside one bucket; it may drop when the next bucket begins.
      EXPECT_TRUE(bucket > previousBucket || (bucket == previousBucket && index > previousIndex))
          << "records grouped by bucket, then by entity index";
      previousBucket = bucket;
      previousIndex = index;
    }
    EXPECT_EQ(indices.size(), 623u);
    std::map<int, int> lengthOf;
    int used = 0;
    int singletons = 0;
    for (int b = 0; b < kNameBucketCount; ++b) {
      int n = 0;
      // Higher than any entity index, so the first record of a chain passes the comparison.
      int last = 1 << 30;
      for (const IfcEntityNameRecord* r = table->buckets[b]; r != nullptr; r = r->next) {
        EXPECT_EQ(static_cast<int>(r->hash & 0xFF), b);
        // This is the reverse of the records array, where indices rise within a bucket.
        EXPECT_LT(r->descriptor->index, last) << "chains run from the highest index down";
        last = r->descriptor->index;
        ++n;
      }
      lengthOf[b] = n;
      used += n > 0;
      singletons += n == 1;
    }
    // 108 used and 148 empty buckets make 256, the number of values the low byte of a hash can
    // take.
    EXPECT_EQ(used, 108);
    EXPECT_EQ(kNameBucketCount - used, 148);
    EXPECT_EQ(lengthOf[0], 0);
    EXPECT_EQ(singletons, 28);
    // The rule multiplies by 32 before adding a character, so the last character alone fixes the
    // low five bits of the bucket. Names ending in E (69) can only reach buckets 5, 37, 69, 101,
    // 133, 165, 197 and 229, and the six longest chains are all among these.
    const std::pair<int, int> longest[] = {{133, 34}, {37, 30}, {101, 29}, {229, 25}, {5, 24}, {69, 24}};
    for (const auto& [bucket, length] : longest) EXPECT_EQ(lengthOf[bucket], length) << bucket;
    for (const auto& [bucket, length] : lengthOf) EXPECT_LE(length, 34);
  }
}

TEST(EntityNameTables, TellingRowsAndEqualTables) {
  struct Row {
    const char* name;
    int index;
    uint32_t hash;
    int bucket;
    std::vector<int> chainHead;  // first entries of the bucket's chain
    int chainLength;
    int chainLast;
  };
  // The bucket is the low byte of the hash: 0x0ED21204 gives 0x04, bucket 4, and 0xD05CE58C gives
  // 0x8C, bucket 140. Chains run down by index, so chainLast is the lowest index in the bucket,
  // and entity 0 has to end the chain of bucket 133.
  const Row rows[] = {
      {"IFCCSGSOLID", 122, 0x0ED21204, 4, {546, 379, 212, 122}, 4, 122},
      {"IFCWALL", 609, 0xD05CE58C, 140, {609}, 1, 609},
      {"IFCWALLSTANDARDCASE", 610, 0xC9636CC5, 197, {621}, 22, 121},
      {"IFC2DCOMPOSITECURVE", 0, 0x1F88CC85, 133, {617}, 34, 0},
      {"IFCZSHAPEPROFILEDEF", 622, 0x312119C6, 198, {622, 330, 72, 26}, 4, 26},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(IndexOf(row.name), row.index);
    EXPECT_EQ(RuleHash(row.name), row.hash) << row.name;
    std::vector<int> chain;
    for (const IfcEntityNameRecord* r = EntityAltNameTable.buckets[row.bucket]; r != nullptr;
         r = r->next) {
      chain.push_back(r->descriptor->index);
    }
    // Must hold before chainHead is compared by position and before chain.back(), which needs a
    // non-empty chain.
    ASSERT_EQ(static_cast<int>(chain.size()), row.chainLength) << row.name;
    for (std::size_t i = 0; i < row.chainHead.size(); ++i) EXPECT_EQ(chain[i], row.chainHead[i]);
    EXPECT_EQ(chain.back(), row.chainLast);
  }
  // Records go by bucket and then by rising index, so the first one is the lowest index in the
  // first used bucket: 122 in bucket 4.
  EXPECT_EQ(EntityNameTable.records[0].descriptor->index, 122) << "IFCCSGSOLID comes first";
  // The rows above walk EntityAltNameTable only; this loop ties its records to those of
  // EntityNameTable, position by position.
  for (int i = 0; i < kUserDefinedEntity; ++i) {
    EXPECT_EQ(EntityNameTable.records[i].descriptor, EntityAltNameTable.records[i].descriptor);
    EXPECT_EQ(EntityNameTable.records[i].hash, EntityAltNameTable.records[i].hash);
    EXPECT_EQ(EntityNameTable.records[i].name, EntityAltNameTable.records[i].name);
  }
  // By hand: 97, then 97 * 32 + 98 = 3202, then 3202 * 32 + 99 = 102563 = 0x190A3. The values stay
  // too small for the modulus to matter.
  EXPECT_EQ(RuleHash("abc"), 0x190A3u);
}

}  // namespace
}  // namespace ifc
