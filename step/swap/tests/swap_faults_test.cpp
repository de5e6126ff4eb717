// Swap records that cannot be read back, and swap files that cannot be
// written or read: every failure is reported, a body that cannot be
// restored gets unset values without anything read past its record, and
// whatever a failing reader had made is given back.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "step/swap/tests/swap_test_support.h"

namespace ifc::test {
namespace {

constexpr const char* kRestored = "Error reading the temporary swapfile: Instance #1 is restored with default values!";

// An instance read from one record, with its swap record and its text.
class OneRecord {
 public:
  explicit OneRecord(const std::string& record) {
    (void)file_.ReadText(FileOf(record));
    for (IfcInstance* i : InstancesInOrder(file_)) {
      if (i->number == 1) instance_ = i;
    }
    if (!instance_) return;
    swapRecord_ = SwapRecordOf(*instance_);
    text_ = TextOf(*instance_);
  }
  IfcInstance* Instance() const { return instance_; }
  const std::string& SwapRecord() const { return swapRecord_; }
  const std::string& Text() const { return text_; }

  // Drops the body and reads it back from the bytes.
  bool Restore(const std::string& bytes) {
    instance_->DropData();
    IfcSwapStream source(bytes.data(), bytes.size());
    return instance_->SwapIn(source);
  }

 private:
  MemoryFile file_;
  IfcInstance* instance_ = nullptr;
  std::string swapRecord_;
  std::string text_;
};

// A property with two texts, a list of select values and a reference; its
// swap record, behind the 8-byte memory size: Name at 8 (length, then 6
// bytes), Description at 18, the list's count at 22, the first value's tag
// at 26 and its text length at 27, the second value's tag at 34.
constexpr const char* kProperty = "#1=IFCPROPERTYENUMERATEDVALUE('Colour',$,(IFCLABEL('red'),IFCREAL(2.5)),#1);";
constexpr const char* kPropertyUnset = "#1=IFCPROPERTYENUMERATEDVALUE($,$,$,$);\n";

void PutI32At(std::string& bytes, size_t at, int32_t value) { std::memcpy(bytes.data() + at, &value, sizeof value); }

struct Damage {
  const char* what;
  std::function<void(std::string&)> apply;
};

class DamagedRecords : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedRecords, AreReportedAndLeaveEveryAttributeUnset) {
  CapturedLog quiet;
  OneRecord property(kProperty);
  ASSERT_NE(property.Instance(), nullptr);
  ASSERT_EQ(property.SwapRecord().size(), 51u);
  std::string bytes = property.SwapRecord();
  GetParam().apply(bytes);
  CapturedLog log;
  EXPECT_FALSE(property.Restore(bytes));
  EXPECT_EQ(log.Codes(), (std::vector<int32_t>{20056}));
  if (!log.Lines().empty()) {
    EXPECT_EQ(log.Text(0), kRestored);
  }
  EXPECT_EQ(TextOf(*property.Instance()), kPropertyUnset);
  EXPECT_EQ(property.Instance()->Head()->memorySize, 0u);
  // The record in the file is what counts: read whole, it gives the body back.
  EXPECT_TRUE(property.Restore(property.SwapRecord()));
  EXPECT_EQ(TextOf(*property.Instance()), property.Text());
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedRecords,
    ::testing::Values(
        Damage{"TextLongerThanTheRecord", [](std::string& b) { PutI32At(b, 8, 0x7FFFFFF0); }},
        Damage{"NegativeTextLength", [](std::string& b) { PutI32At(b, 8, -5); }},
        Damage{"ListLongerThanTheRecord", [](std::string& b) { PutI32At(b, 22, 0x7FFFFFFF); }},
        Damage{"NegativeListCount", [](std::string& b) { PutI32At(b, 22, -2); }},
        Damage{"ListShorterThanWritten", [](std::string& b) { PutI32At(b, 22, 1); }},
        Damage{"ListLongerThanWrittenWithinTheRecord", [](std::string& b) { PutI32At(b, 22, 20); }},
        Damage{"TagBeyondTheSelect", [](std::string& b) { b[26] = static_cast<char>(200); }},
        Damage{"EntityTagInASelectWithoutEntities", [](std::string& b) { b[34] = 0; }},
        Damage{"TagOfAWiderMember", [](std::string& b) { b[26] = 24; }},
        Damage{"AByteTooMany", [](std::string& b) { b.push_back('\0'); }}),
    [](const ::testing::TestParamInfo<Damage>& p) { return std::string(p.param.what); });

struct Source {
  const char* what;
  const char* record;
  const char* unset;  // the record once every block is rebuilt
};

class CutRecords : public ::testing::TestWithParam<Source> {};

// A record cut at any byte, inside the memory size, inside any block or
// any value, restores nothing: the whole body is rebuilt unset.
TEST_P(CutRecords, AtEveryLengthAreReportedAndLeaveEveryAttributeUnset) {
  CapturedLog quiet;
  OneRecord one(GetParam().record);
  ASSERT_NE(one.Instance(), nullptr);
  const std::string whole = one.SwapRecord();
  for (size_t n = 0; n < whole.size(); ++n) {
    CapturedLog log;
    EXPECT_FALSE(one.Restore(whole.substr(0, n))) << n;
    EXPECT_EQ(log.Codes(), (std::vector<int32_t>{20056})) << n;
    EXPECT_EQ(TextOf(*one.Instance()), GetParam().unset) << n;
    EXPECT_EQ(one.Instance()->Head()->memorySize, 0u) << n;
  }
  EXPECT_TRUE(one.Restore(whole));
  EXPECT_EQ(TextOf(*one.Instance()), one.Text());
}

INSTANTIATE_TEST_SUITE_P(
    Records, CutRecords,
    ::testing::Values(
        Source{"Property", kProperty, kPropertyUnset},
        Source{"SiteOfFiveBlocks",
               "#1=IFCSITE('0123456789012345678901',$,'Site',$,$,$,$,$,.ELEMENT.,(52,30,15),$,12.5,'LT',$);",
               "#1=IFCSITE($,$,$,$,$,$,$,$,$,$,$,$,$,$);\n"},
        Source{"QuantityCount", "#1=IFCQUANTITYCOUNT('Count',$,$,7.);",
               "#1=IFCQUANTITYCOUNT($,$,$,$);\n"},
        Source{"ValueWithAComplexNumber", "#1=IFCPROPERTYSINGLEVALUE('Z',$,IFCCOMPLEXNUMBER((1.,2.)),$);",
               "#1=IFCPROPERTYSINGLEVALUE($,$,$,$);\n"},
        // The block's construction makes a record "UNNAMED"; every swap-in
        // gives it back before it reads.
        Source{"UserDefined", "#1=!VENDORTHING('a',(1,2.5,'b'),#1,.X.,$,*);", "#1=!UNNAMED();\n"}),
    [](const ::testing::TestParamInfo<Source>& p) { return std::string(p.param.what); });

// Enough records of varied kinds that the limits are passed many times.
std::string ManyRecords() {
  std::string data = "#1=IFCCARTESIANPOINT((0.,0.,0.));\n";
  uint32_t number = 2;
  for (int copy = 0; copy < 5000; ++copy) {
    data += "#" + std::to_string(number++) + "=IFCPROPERTYENUMERATEDVALUE('Colour " + std::to_string(copy) +
            "',$,(IFCLABEL('red'),IFCREAL(2.5)),#1);\n";
    data += RecordText(number++, kIfcSite, Filling::kValues, copy);
    data += RecordText(number++, kIfcWallStandardCase, Filling::kValues, copy);
    data += RecordText(number++, kIfcPropertySet, Filling::kValues, copy);
  }
  return FileOf(data);
}

std::string WrittenWithoutPaging(const std::string& text) {
  MemoryFile file;
  (void)file.ReadText(text);
  EXPECT_TRUE(file.Write());
  return file.output;
}

size_t CountOf(const std::vector<int32_t>& codes, int32_t code) {
  return static_cast<size_t>(std::count(codes.begin(), codes.end(), code));
}

// A swap file that cannot grow past a size (the process's file size
// limit, as a full disk would stop it): the first batch of records that
// does not fit is refused, which is reported once and turns paging off;
// the bodies of that batch stay in memory, those written before come back
// from the file when they are used, and the file is written as without
// paging.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : oldHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldHandler_)(int);
};

class FullSwapFile : public ::testing::TestWithParam<rlim_t> {};

TEST_P(FullSwapFile, IsReportedOnceAndLosesNoBody) {
  CapturedLog quiet;
  const std::string text = ManyRecords();
  const std::string expected = WrittenWithoutPaging(text);
  CapturedLog log;
  MemoryFile file(nullptr, 1, 1);
  {
    FileSizeLimit limit(GetParam());
    (void)file.ReadText(text);
  }
  EXPECT_FALSE(file.SwappingOn());
  const std::vector<int32_t> codes = log.Codes();
  ASSERT_EQ(CountOf(codes, 20056), 1u);
  const size_t at = static_cast<size_t>(std::find(codes.begin(), codes.end(), 20056) - codes.begin());
  EXPECT_EQ(log.Text(at), "Error writing the temporary swapfile!");
  // The batches the file took before it was full.
  struct stat st;
  ASSERT_EQ(fstat(fileno(file.SwapFile()), &st), 0);
  EXPECT_EQ(st.st_size > 0, GetParam() > 0) << st.st_size;
  EXPECT_TRUE(file.Write());
  EXPECT_EQ(file.output, expected);
  EXPECT_EQ(CountOf(log.Codes(), 20056), 1u);
}

// Refused at once, and after some batches went out.
INSTANTIATE_TEST_SUITE_P(Limits, FullSwapFile, ::testing::Values(rlim_t{0}, rlim_t{600000}, rlim_t{(1 << 20) + 1}));

// One swap-out of two batches whose second the file refuses: the bodies of
// the batch the file took are out already, the others stay, and every body
// reads back as it was read.
TEST(FullSwapFile, KeepsTheBatchesItTookOutOfMemory) {
  CapturedLog quiet;
  const std::string text = ManyRecords();
  const std::string expected = WrittenWithoutPaging(text);
  CapturedLog log;
  MemoryFile file(nullptr, 100000, 2u << 20);
  {
    FileSizeLimit limit((rlim_t{1} << 20) + (rlim_t{1} << 17));
    (void)file.ReadText(text);
  }
  EXPECT_FALSE(file.SwappingOn());
  EXPECT_EQ(CountOf(log.Codes(), 20056), 1u);
  size_t out = 0, in = 0;
  for (IfcInstance* i : InstancesInOrder(file)) ++((i->flags & kInstanceSwappedOut) ? out : in);
  EXPECT_GT(out, 0u) << "the first batch left memory once the file had it";
  EXPECT_GT(in, 0u);
  EXPECT_TRUE(file.Write());
  EXPECT_EQ(file.output, expected);
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t from = 0; from < text.size();) {
    const size_t end = text.find('\n', from);
    lines.push_back(text.substr(from, end - from));
    from = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// "#n=KEYWORD($,...,$);": a record whose attributes are all unset.
bool IsUnsetRecord(const std::string& line) {
  const size_t open = line.find('(');
  if (line.empty() || line[0] != '#' || open == std::string::npos || line.size() < open + 3) return false;
  return line.compare(line.size() - 2, 2, ");") == 0 &&
         line.find_first_not_of("$,", open + 1) == line.size() - 2;
}

// The numbers of the instances that messages 20056 name, in order.
std::vector<uint32_t> RestoredWithDefaults(const CapturedLog& log, size_t from) {
  std::vector<uint32_t> numbers;
  const std::vector<int32_t> codes = log.Codes();
  for (size_t i = from; i < codes.size(); ++i) {
    if (codes[i] != 20056) continue;
    const std::string text = log.Text(i);
    const size_t at = text.find("Instance #");
    if (at != std::string::npos) numbers.push_back(static_cast<uint32_t>(std::stoul(text.substr(at + 10))));
  }
  return numbers;
}

// The lines of two outputs that differ, each of which must be a record
// with every attribute unset in the second.
size_t LinesNowUnset(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  EXPECT_EQ(after.size(), before.size());
  size_t unset = 0;
  for (size_t i = 0; i < after.size() && i < before.size(); ++i) {
    if (after[i] == before[i]) continue;
    EXPECT_TRUE(IsUnsetRecord(after[i])) << after[i] << " in place of " << before[i];
    ++unset;
  }
  return unset;
}

// A swap file cut short after the bodies went out: each body whose record
// cannot be read whole any more is reported and written with unset values;
// every other body comes back as it was.
TEST(SwapFileFaults, BodiesPastACutInTheFileAreReportedAndTheOthersComeBack) {
  CapturedLog quiet;
  const std::string text = ManyRecords();
  const std::vector<std::string> expected = LinesOf(WrittenWithoutPaging(text));
  MemoryFile file(nullptr, 1, 1);
  (void)file.ReadText(text);
  ASSERT_TRUE(file.SwappingOn());
  const int fd = fileno(file.SwapFile());
  struct stat st;
  ASSERT_EQ(fstat(fd, &st), 0);
  ASSERT_EQ(ftruncate(fd, st.st_size / 2), 0);
  CapturedLog log;
  EXPECT_TRUE(file.Write());
  const std::vector<std::string> first = LinesOf(file.output);
  const std::vector<uint32_t> lost = RestoredWithDefaults(log, 0);
  EXPECT_GT(lost.size(), 0u);
  EXPECT_EQ(LinesNowUnset(expected, first), lost.size());
  // A body rebuilt unset is that instance's body from then on: paged out,
  // it is written anew, so the next write does not read the cut record
  // again. Bodies whose records the read-ahead had served the first time
  // may be lost now, and each of them is reported in turn.
  const size_t firstCodes = log.Codes().size();
  EXPECT_TRUE(file.Write());
  const std::vector<uint32_t> lostLater = RestoredWithDefaults(log, firstCodes);
  for (uint32_t n : lostLater) EXPECT_EQ(std::count(lost.begin(), lost.end(), n), 0) << n;
  EXPECT_EQ(LinesNowUnset(first, LinesOf(file.output)), lostLater.size());
}

}  // namespace
}  // namespace ifc::test
