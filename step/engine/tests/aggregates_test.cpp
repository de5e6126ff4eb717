#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "test_support.h"

namespace ifc::test {
namespace {

struct PersonHnd : IfcHandle {
  static constexpr int32_t kEntityIndex = 5;
  static constexpr const char* kEntityName = "IFCPERSON";
};

// Instances whose layouts hold entity 5 (persons) or entity 9 (others).
struct Instances {
  std::array<int32_t, kEntityOffsetCount> personOffsets{}, otherOffsets{};
  IfcLayout person, other;
  IfcInstance records[4];
  Instances() {
    personOffsets.fill(-1);
    otherOffsets.fill(-1);
    personOffsets[5] = 8;
    otherOffsets[9] = 8;
    person.offsets = personOffsets.data();
    other.offsets = otherOffsets.data();
    for (uint32_t i = 0; i < 4; ++i) {
      records[i].number = 10 + i;
      records[i].SetLayout(i == 2 ? &other : &person);
    }
  }
};

std::string Write(const IfcAnyAggr& a) {
  StringWriter w;
  a.WriteStep(w);
  return w.out;
}

IfcList<IfcInt> Ints(std::initializer_list<int32_t> values) {
  IfcList<IfcInt> list;
  list.EnsureList();
  for (int32_t v : values) list.Add(v);
  return list;
}

TEST(Aggregates, UnsetAndEmptyDifferEverywhere) {
  ParamPool pp;
  TableReader r;
  IfcList<IfcReal> unset, empty, empty2;
  unset.ReadStep(pp.Unset(), r);
  empty.ReadStep(pp.List({}), r);
  empty2.Clear();
  EXPECT_FALSE(unset.IsSet());
  EXPECT_EQ(Write(unset), "$");
  EXPECT_EQ(Write(empty), "()");
  EXPECT_EQ(unset.MemorySize(), 0u);
  EXPECT_EQ(empty.MemorySize(), sizeof(IfcAggrHead));
  EXPECT_EQ(unset.Compare(empty), kIfcUnknown);
  EXPECT_EQ(empty.Compare(empty2), kIfcTrue);
  EXPECT_EQ(Ints({1, 2}).Compare(Ints({1})), kIfcFalse);
  EXPECT_EQ(Ints({1, 2}).Compare(Ints({2, 1})), kIfcFalse);
  EXPECT_EQ(Ints({1, 2}).Compare(Ints({1, 2})), kIfcTrue);
}

TEST(Aggregates, SwapFormRoundTrip) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::tmpfile(), &std::fclose);
  IfcSwapStream s(f.get());
  IfcList<IfcString> strings;
  strings.Add(IfcString("a"));
  strings.Add(IfcString());
  ASSERT_TRUE(IfcList<IfcInt>().SwapOut(s));
  ASSERT_TRUE(Ints({}).SwapOut(s));
  ASSERT_TRUE(strings.SwapOut(s));
  std::rewind(f.get());
  IfcList<IfcInt> a, b;
  IfcList<IfcString> c;
  ASSERT_TRUE(a.SwapIn(s));
  ASSERT_TRUE(b.SwapIn(s));
  ASSERT_TRUE(c.SwapIn(s));
  EXPECT_FALSE(a.IsSet());
  EXPECT_TRUE(b.IsSet());
  EXPECT_EQ(b.Count(), 0u);
  ASSERT_EQ(c.Count(), 2u);
  EXPECT_EQ(Write(c), "('a')");
  EXPECT_FALSE(c.At(1)->IsSet()) << "the unset member comes back unset";
}

// A list goes out as its count and then each element's own swap form in
// order, and its memory size is its block and what each element holds,
// whatever the element kind: the lists of plain values and references that
// go out as one run of bytes give the same bytes as the others.
TEST(Aggregates, SwapFormAndMemorySizeAreThoseOfTheElementsInOrder) {
  Instances in;
  auto form = [](const IfcAnyAggr& list) {
    std::string bytes;
    IfcSwapStream s(bytes);
    EXPECT_TRUE(list.SwapOut(s));
    return bytes;
  };
  auto expected = [](auto&& put, int32_t count) {
    std::string bytes;
    IfcSwapStream s(bytes);
    EXPECT_TRUE(s.PutI32(count));
    put(s);
    return bytes;
  };
  auto block = [](const IfcAnyAggr& list) {
    return sizeof(IfcAggrHead) + size_t{list.Head()->Room()} * list.Head()->elementBytes;
  };

  IfcList<IfcReal> reals;
  const std::vector<double> realValues = {1.5, -0.0, IfcReal::kUnset, 1e300, -7.25};
  for (double v : realValues) reals.Add(v);
  EXPECT_EQ(form(reals), expected(
                             [&](IfcSwapStream& s) {
                               for (double v : realValues) EXPECT_TRUE(IfcReal(v).SwapOut(s));
                             },
                             5));
  EXPECT_EQ(reals.MemorySize(), block(reals));
  EXPECT_NE(reals.Head()->Room(), reals.Count()) << "a list grown by appends counts its whole room";

  const IfcList<IfcInt> ints = Ints({7, IfcInt::kUnset, -3});
  EXPECT_EQ(form(ints), expected(
                            [](IfcSwapStream& s) {
                              for (int32_t v : {7, IfcInt::kUnset, -3}) EXPECT_TRUE(IfcInt(v).SwapOut(s));
                            },
                            3));
  EXPECT_EQ(ints.MemorySize(), block(ints));

  IfcList<PersonHnd> refs;
  const std::vector<IfcInstance*> targets = {&in.records[0], nullptr, &in.records[3], &in.records[0]};
  for (IfcInstance* t : targets) refs.Add(t);
  EXPECT_EQ(form(refs), expected(
                            [&](IfcSwapStream& s) {
                              for (IfcInstance* t : targets) EXPECT_TRUE(detail::SaveReference(t, s));
                            },
                            4));
  EXPECT_EQ(refs.MemorySize(), block(refs));

  IfcList<IfcString> strings;
  const IfcString shared("shared");
  strings.Add(IfcString("abc"));
  strings.Add(IfcString());
  strings.Add(shared);
  strings.Add(IfcString(""));
  strings.Add(shared);
  EXPECT_EQ(form(strings), expected(
                               [&](IfcSwapStream& s) {
                                 for (uint32_t i = 0; i < strings.Count(); ++i) EXPECT_TRUE(strings.At(i)->SwapOut(s));
                               },
                               5));
  EXPECT_EQ(strings.MemorySize(), block(strings) + 5 + 0 + 8 + 2 + 8)
      << "a text shared with other holders counts whole for each of them";

  EXPECT_EQ(form(IfcList<IfcReal>()), expected([](IfcSwapStream&) {}, -1));
  EXPECT_EQ(form(Ints({})), expected([](IfcSwapStream&) {}, 0));
}

TEST(Aggregates, SharingSaturatesAt255) {
  IfcList<IfcInt> source = Ints({1, 2, 3});
  std::vector<IfcList<IfcInt>> owners;
  for (int i = 0; i < 255; ++i) owners.push_back(source);
  EXPECT_EQ(source.ShareCount(), 255);
  IfcList<IfcInt> copy(source);
  EXPECT_NE(copy.Head(), source.Head());
  EXPECT_EQ(copy.ShareCount(), 0);
  EXPECT_EQ(Write(copy), "(1,2,3)");
  copy.ReleaseList();
  EXPECT_EQ(source.ShareCount(), 255);
  owners.clear();
  EXPECT_EQ(source.ShareCount(), 0);
}

// A holder that goes gives up its share of the block and leaves the values
// to the others; the last one frees the block and gives back what its
// elements hold. For each kind: plain values, references and texts.
template <class List>
void CheckHoldersGoOneByOne(List first, const std::string& written, const IfcString* text) {
  const IfcAggrHead* head = first.Head();
  const int textShares = text ? text->ShareCount() : 0;
  auto second = std::make_unique<List>(first);
  auto third = std::make_unique<List>(first);
  ASSERT_EQ(second->Head(), head);
  EXPECT_EQ(first.ShareCount(), 2);
  third.reset();
  EXPECT_EQ(first.ShareCount(), 1);
  second.reset();
  EXPECT_EQ(first.ShareCount(), 0);
  EXPECT_EQ(first.Head(), head);
  EXPECT_EQ(Write(first), written);
  if (text) {
    EXPECT_EQ(text->ShareCount(), textShares) << "the block's holders share one holder of the text";
  }
  {
    List last(std::move(first));
  }
  if (text) {
    EXPECT_EQ(text->ShareCount(), textShares - 1) << "the last holder gives the text back";
  }
}

TEST(Aggregates, HoldersThatGoGiveUpTheirSharesAndTheLastReleasesTheElements) {
  CheckHoldersGoOneByOne(Ints({4, 5, 6}), "(4,5,6)", nullptr);
  Instances in;
  IfcList<PersonHnd> people;
  people.Add(&in.records[0]);
  people.Add(&in.records[1]);
  CheckHoldersGoOneByOne(std::move(people), "(#10,#11)", nullptr);
  const IfcString text("a text");
  IfcList<IfcString> texts;
  texts.Add(text);
  texts.Add(IfcString("b"));
  CheckHoldersGoOneByOne(std::move(texts), "('a text','b')", &text);
}

// A plain list as a read offers it to the shares: in a block of its own
// (exact room, no holder) or in room on the stack; element i's bytes are
// 0x10 + i, or as changed.
struct PlainList {
  uint32_t count;
  uint8_t elementBytes;
  alignas(8) unsigned char room[sizeof(IfcAggrHead) + IfcListShares::kSharedListBytes] = {};
  PlainList(uint32_t n, uint8_t bytes) : count(n), elementBytes(bytes) {
    auto* head = new (room) IfcAggrHead{n, 0, bytes, 0, true};
    for (size_t i = 0; i < size_t{n} * bytes; ++i) head->Elements()[i] = static_cast<char>(0x10 + i);
  }
  IfcAggrHead& Head() { return *reinterpret_cast<IfcAggrHead*>(room); }
  size_t Bytes() const { return size_t{count} * elementBytes; }
  IfcAggrHead* NewBlock() {
    auto* block = static_cast<IfcAggrHead*>(SmallAlloc(sizeof(IfcAggrHead) + Bytes()));
    std::memcpy(static_cast<void*>(block), room, sizeof(IfcAggrHead) + Bytes());
    return block;
  }
};

// The shares answer an equal list met lately with its kept block, whatever
// the list's length (three reals or two are looked at apart), and never a
// list that differs in its first or its last byte, or holds the same bytes
// in elements of another size.
TEST(Aggregates, TheSharesTakeEqualListsOnly) {
  struct Case {
    uint32_t count;
    uint8_t elementBytes;
  };
  const Case cases[] = {{3, 8}, {2, 8}, {1, 8}, {8, 8}, {5, 4}, {3, 4}, {6, 4}, {4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " elements of " << int{c.elementBytes} << " bytes");
    IfcListShares shares;
    PlainList list(c.count, c.elementBytes);
    uint64_t hash = 0;
    EXPECT_EQ(shares.TakeEqual(list.Head(), &hash), nullptr) << "nothing kept yet";
    IfcAggrHead* kept = shares.Share(list.NewBlock());
    ASSERT_EQ(kept->share, 1) << "the shares keep the first block offered";

    PlainList lastDiffers(c.count, c.elementBytes);
    lastDiffers.Head().Elements()[lastDiffers.Bytes() - 1] ^= 1;
    PlainList firstDiffers(c.count, c.elementBytes);
    firstDiffers.Head().Elements()[0] ^= 1;
    // The same bytes as the list's.
    PlainList otherSize(c.count * 2, static_cast<uint8_t>(c.elementBytes / 2));
    for (PlainList* other : {&lastDiffers, &firstDiffers, &otherSize}) {
      EXPECT_EQ(shares.TakeEqual(other->Head(), &hash), nullptr);
    }
    EXPECT_EQ(kept->share, 1);

    // The hash answered with a miss is the one the shares keep the block by.
    uint64_t missHash = 0;
    ASSERT_EQ(shares.TakeEqual(lastDiffers.Head(), &missHash), nullptr);
    IfcAggrHead* second = lastDiffers.NewBlock();
    uint64_t sameHash = 0;
    PlainList again(c.count, c.elementBytes);
    again.Head().Elements()[again.Bytes() - 1] ^= 1;
    EXPECT_EQ(shares.Share(second, missHash), second);
    IfcAggrHead* found = shares.TakeEqual(again.Head(), &sameHash);
    EXPECT_EQ(sameHash, missHash);

    EXPECT_EQ(shares.TakeEqual(list.Head(), &hash), kept);
    EXPECT_EQ(kept->share, 2) << "the share taken for one more holder";
    // This test holds the first block twice and the second once (and once
    // more if found); the shares give up theirs.
    IfcAnyAggr::ReleasePlainBlock(kept);
    IfcAnyAggr::ReleasePlainBlock(kept);
    IfcAnyAggr::ReleasePlainBlock(found);
    IfcAnyAggr::ReleasePlainBlock(second);
    shares.Forget();
  }
}

TEST(Aggregates, ChangesCopyASharedListFirst) {
  IfcList<IfcInt> a = Ints({1, 2});
  IfcList<IfcInt> b(a);
  b.Add(3);
  EXPECT_EQ(Write(a), "(1,2)");
  EXPECT_EQ(Write(b), "(1,2,3)");
  IfcList<IfcInt> c(a);
  IfcAggrNode* removed = c.RemoveNode(a.NodeAt(1));
  c.FreeNode(removed);
  EXPECT_EQ(Write(a), "(1,2)");
  EXPECT_EQ(Write(c), "(1)");
  IfcList<IfcInt> d;
  d.Clear();
  d.AppendAll(a);
  EXPECT_EQ(d.Head(), a.Head());
  d.AppendAll(b);
  EXPECT_EQ(Write(d), "(1,2,1,2,3)");
  EXPECT_EQ(Write(a), "(1,2)");
}

TEST(Aggregates, IndexedAccessInBothDirections) {
  IfcList<IfcInt> list;
  for (int32_t i = 0; i < 1000; ++i) list.Add(i);
  for (uint32_t i = 0; i < 1000; ++i) ASSERT_EQ(list.At(i)->Value(), static_cast<int32_t>(i));
  for (uint32_t i = 1000; i-- > 0;) ASSERT_EQ(list.At(i)->Value(), static_cast<int32_t>(i));
  list.FreeNode(list.RemoveNode(list.NodeAt(500)));
  EXPECT_EQ(list.At(500)->Value(), 501);
  EXPECT_EQ(list.At(499)->Value(), 499);
  EXPECT_EQ(list.At(999), nullptr);
  IfcAggrNode* front = list.PopFront();
  list.FreeNode(front);
  EXPECT_EQ(list.At(0)->Value(), 1);
}

// The block behind the head: a list read whole has room for exactly its
// elements, appends grow it to powers of two, taking an element out of an
// exact block keeps the rule, and a node taken out lives on as a cell of its
// own until it is freed or appended.
TEST(Aggregates, TheBlockHasRoomForWhatItHolds) {
  ParamPool pp;
  TableReader r;
  IfcList<IfcReal> read;
  read.ReadStep(pp.List({pp.Real(1.), pp.Real(2.), pp.Real(3.)}), r);
  ASSERT_EQ(read.Count(), 3u);
  EXPECT_EQ(read.Head()->Room(), 3u);
  EXPECT_EQ(read.MemorySize(), sizeof(IfcAggrHead) + 3 * sizeof(double));
  read.Add(IfcReal(4.));
  EXPECT_EQ(read.Head()->Room(), 4u);
  read.Add(IfcReal(5.));
  EXPECT_EQ(read.Head()->Room(), 8u);
  EXPECT_EQ(Write(read), "(1.,2.,3.,4.,5.)");

  IfcList<IfcReal> exact;
  exact.ReadStep(pp.List({pp.Real(1.), pp.Real(2.), pp.Real(3.)}), r);
  IfcAggrNode* middle = exact.RemoveNode(exact.NodeAt(1));
  EXPECT_EQ(exact.Head()->Room(), 2u);
  EXPECT_EQ(Write(exact), "(1.,3.)");
  EXPECT_EQ(IfcList<IfcReal>::ValueOf(middle).Value(), 2.);
  exact.Append(middle);
  EXPECT_EQ(Write(exact), "(1.,3.,2.)");
  IfcAggrNode* back = exact.PopBack();
  IfcAggrNode* front = exact.PopFront();
  EXPECT_EQ(Write(exact), "(3.)");
  EXPECT_EQ(IfcList<IfcReal>::ValueOf(front).Value(), 1.);
  EXPECT_EQ(IfcList<IfcReal>::ValueOf(back).Value(), 2.);
  exact.FreeNode(front);
  exact.FreeNode(back);

  // Walks in both directions, and the index of a node.
  IfcList<IfcInt> walked = Ints({4, 5, 6, 7});
  std::vector<int32_t> forward, backward;
  for (const IfcAggrNode* n = walked.First(); n; n = walked.Next(n)) forward.push_back(walked.ValueOf(n).Value());
  for (const IfcAggrNode* n = walked.Last(); n; n = walked.Prev(n)) backward.push_back(walked.ValueOf(n).Value());
  EXPECT_EQ(forward, (std::vector<int32_t>{4, 5, 6, 7}));
  EXPECT_EQ(backward, (std::vector<int32_t>{7, 6, 5, 4}));
  EXPECT_EQ(walked.IndexOf(walked.NodeAt(2)), 2u);
}

// A node kept across the copy that makes a shared list the changer's own is
// the same place in the copy.
TEST(Aggregates, AKeptNodeFollowsIntoTheCopyOfASharedList) {
  IfcList<IfcString> a;
  for (const char* t : {"x", "y", "z"}) a.Add(IfcString(t));
  IfcList<IfcString> b(a);
  IfcAggrNode* kept = b.MakeUniqueKeeping(a.NodeAt(2));
  EXPECT_NE(b.Head(), a.Head());
  EXPECT_EQ(b.IndexOf(kept), 2u);
  EXPECT_EQ(IfcList<IfcString>::ValueOf(kept).View(), "z");
  EXPECT_EQ(a.ShareCount(), 0);
  EXPECT_EQ(IfcList<IfcString>::ValueOf(a.NodeAt(2)).ShareCount(), 1) << "the copy shares the text";
}

TEST(Aggregates, ReadingKeepsUnreadableElementsUnset) {
  ParamPool pp;
  Instances inst;
  TableReader r;
  r.instances = {{10, &inst.records[0]}, {11, &inst.records[1]}};
  CapturedLog log;
  IfcList<PersonHnd> people;
  people.ReadStep(pp.List({pp.Ref(10), pp.Unset(), pp.Int(4), pp.Ref(11)}), r);
  EXPECT_EQ(people.Count(), 4u);
  EXPECT_EQ(Write(people), "(#10,#11)") << "no \"$\" inside an aggregate";
  EXPECT_EQ(log.Codes(), (std::vector<int32_t>{20004}));
  IfcList<IfcReal> reals;
  reals.ReadStep(pp.Enum("X"), r);
  EXPECT_FALSE(reals.IsSet());
  EXPECT_EQ(log.Codes(), (std::vector<int32_t>{20004, 20007}));
  EXPECT_EQ(log.Text(1), "Instance #0, attribute 0: Expecting a list, but found <.X.>!");
}

// Members that would be written "$" (unset, deleted, or numbers whose
// record never came) are left out; the list keeps them, and the ones
// written keep their order and separators.
TEST(Aggregates, MembersTheFileCannotHoldAreLeftOutOfTheWrittenList) {
  Instances inst;
  inst.records[1].flags |= kInstancePlaceholder;
  inst.records[3].flags |= kInstanceDeleted;
  IfcSet<PersonHnd> people;
  people.Add(nullptr);
  for (IfcInstance& i : inst.records) people.Add(&i);
  people.Add(nullptr);
  EXPECT_EQ(Write(people), "(#10,#12)");
  EXPECT_EQ(people.Count(), 6u);
  IfcSet<PersonHnd> dropped;
  dropped.Add(&inst.records[1]);
  EXPECT_EQ(Write(dropped), "()");
  IfcList<IfcString> texts;
  texts.EnsureList();
  texts.Add(IfcString());
  texts.Add(IfcString("a"));
  texts.Add(IfcString());
  EXPECT_EQ(Write(texts), "('a')");
  IfcList<IfcReal> reals;
  reals.EnsureList();
  reals.Add(IfcReal(1.5));
  reals.Add(IfcReal());
  reals.Add(IfcReal(-2.0));
  EXPECT_EQ(Write(reals), "(1.5,-2.)");
}

TEST(Aggregates, BoundsAndElementChecks) {
  Instances inst;
  CapturedLog log;
  struct Case {
    IfcAggrBounds bounds;
    std::vector<int32_t> values;
    const char* text;
  } cases[] = {
      {{2, IfcAggrBounds::kOpen, nullptr, 0}, {1}, "The aggregation shall contain at least 2 elements but it contains 1!"},
      {{2, 2, nullptr, IfcAggrBounds::kExact}, {1, 2, 3}, "The aggregation shall contain exactly 2 elements but it contains 3!"},
      {{1, 1, nullptr, 0}, {1, 2}, "The aggregation shall contain at most 1 element but it contains 2!"},
  };
  for (const Case& c : cases) {
    IfcList<IfcInt> list;
    list.EnsureList();
    for (int32_t v : c.values) list.Add(v);
    IfcAttributeContext ctx{&c.bounds, 3, 1, nullptr};
    size_t before = log.Log().LineCount();
    EXPECT_FALSE(list.CheckBounds(ctx));
    ASSERT_EQ(log.Log().LineCount(), before + 1);
    EXPECT_EQ(log.Text(before), std::string("Instance #3, attribute 1: ") + c.text);
  }
  static const int kRefCheck = 0;
  IfcAggrBounds refs{0, IfcAggrBounds::kOpen, &kRefCheck, 0};
  IfcList<PersonHnd> people;
  people.Add(&inst.records[0]);
  people.Add(nullptr);
  people.Add(&inst.records[2]);
  IfcAttributeContext ctx{&refs, 9, 2, nullptr};
  size_t before = log.Log().LineCount();
  EXPECT_FALSE(people.CheckBounds(ctx));
  EXPECT_EQ(log.Codes().back(), 20047);
  EXPECT_EQ(log.Codes()[before], 20049);
  EXPECT_EQ(log.Text(before + 1),
            "Instance #9, attribute 2: Expecting a reference to an instance of type <IFCPERSON>; #12 is not of the "
            "required type!");
  // A list's members that share a layout are type-checked once, yet every
  // member that fails is reported, in the list's order, and a layout that
  // passed lets its later members pass.
  struct Members {
    std::vector<int> records;
    bool ok;
    size_t wrongType;
  } lists[] = {
      {{0, 2, 1, 2, 3}, false, 2},
      {{2, 2, 0}, false, 2},
      {{0, 1, 3, 0}, true, 0},
  };
  for (const Members& m : lists) {
    IfcList<PersonHnd> list;
    for (int i : m.records) list.Add(&inst.records[i]);
    before = log.Log().LineCount();
    EXPECT_EQ(list.CheckBounds(ctx), m.ok);
    ASSERT_EQ(log.Log().LineCount(), before + m.wrongType);
    for (size_t k = 0; k < m.wrongType; ++k) {
      EXPECT_EQ(log.Codes()[before + k], 20047);
      EXPECT_NE(log.Text(before + k).find("#12 is not of the required type"), std::string::npos);
    }
  }
}

TEST(Aggregates, IteratorsOverCopyAndSource) {
  Instances inst;
  IfcList<PersonHnd> people;
  for (IfcInstance& i : inst.records) people.Add(&i);
  {
    IfcItBag<PersonHnd> it(people);
    ASSERT_TRUE(it.Find(&inst.records[1]));
    people.FreeNode(it.RemoveCurrent());
  }
  EXPECT_EQ(people.Count(), 4u);
  IfcCItBag<PersonHnd> cit(people);
  ASSERT_TRUE(cit.Find(&inst.records[1]));
  people.FreeNode(cit.RemoveCurrent());
  EXPECT_EQ(Write(people), "(#10,#12,#13)");
  inst.records[3].flags = kInstanceDeleted;
  EXPECT_FALSE(cit.Find(&inst.records[3]));
  EXPECT_EQ(people.Count(), 3u);
  EXPECT_EQ(Write(people), "(#10,#12)");
}

}  // namespace
}  // namespace ifc::test
