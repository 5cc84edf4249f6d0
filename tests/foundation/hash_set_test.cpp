/*
 * Checks a set that keeps its elements sorted through a comparer, so that an index is an element's
 * rank. The set tests add values out of order and read them back by walking the set or by index.
 * Ownership is watched through objects that record their name when freed, and the comparers are
 * then checked on their own.
 */
#include "foundation/hash_set.h"

#include <gtest/gtest.h>

#include <string>

#include "tracked_object.h"

namespace tsq {
namespace {

template <typename T>
std::vector<T> Elements(const TutlCustomHashSet<T>& set) {
  std::vector<T> result;
  for (const T& item : set) result.push_back(item);
  return result;
}

TEST(HashSet, KeepsAscendingOrderWithoutDuplicates) {
  TutlCustomHashSet<int> set(std::make_shared<TutlComparer<int>>());
  EXPECT_TRUE(set.Add(3));
  EXPECT_TRUE(set.Add(1));
  EXPECT_TRUE(set.Add(2));
  EXPECT_FALSE(set.Add(2));
  EXPECT_EQ(Elements(set), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(set.IndexOf(3), 2);
  EXPECT_EQ(set.IndexOf(7), -1);
  EXPECT_TRUE(set.Remove(2));
  EXPECT_FALSE(set.Remove(2));
  EXPECT_EQ(Elements(set), (std::vector<int>{1, 3}));
}

TEST(HashSet, SearchReportsTheInsertIndex) {
  TutlCustomHashSet<int> set(std::make_shared<TutlComparer<int>>());
  int32_t insertIndex = -7;
  // An empty set is searched from 0 to -1; the preset -7 shows that the search itself writes the
  // 0.
  EXPECT_EQ(set.SearchItem(0, -1, 5, insertIndex), -1);
  EXPECT_EQ(insertIndex, 0);
  for (int v : {10, 20, 30, 40}) set.Add(v);
  struct Case {
    int item, found, insertIndex;
  } cases[] = {{5, -1, 0}, {10, 0, -1}, {25, -1, 2}, {40, 3, -1}, {45, -1, 4}};
  // 25 belongs between 20 and 30, so its insert index is 2, the place 30 holds. The index is
  // compared only for items not found.
  for (const auto& c : cases) {
    insertIndex = -1;
    EXPECT_EQ(set.SearchItem(0, set.Count() - 1, c.item, insertIndex), c.found) << c.item;
    if (c.found < 0) {
      EXPECT_EQ(insertIndex, c.insertIndex) << c.item;
    }
  }
}

TEST(HashSet, ManyElementsStaySortedAndFindable) {
  TutlCustomHashSet<int> set(std::make_shared<TutlComparer<int>>());
  // 7919 and 1000 share no factor, so this adds each number from 0 to 999 once, in mixed order: 0,
  // 919, 838 and so on. Each value's index then equals the value.
  for (int i = 0; i < 1000; ++i) set.Add((i * 7919) % 1000);
  ASSERT_EQ(set.Count(), 1000);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(set.IndexOf(i), i);
}

TEST(HashSet, StringsSortByteWise) {
  TutlCustomHashSet<std::string> set(std::make_shared<TutlComparer<std::string>>());
  for (const char* s : {"a", "B", "ab", "", "\xC3\xA4", "A"}) set.Add(s);
  EXPECT_EQ(Elements(set), (std::vector<std::string>{"", "A", "B", "a", "ab", "\xC3\xA4"}));
}

TEST(HashSet, OwningSetFreesRemovedObjectsButNotRejectedOnes) {
  std::vector<std::string> freed;
  auto byName = std::make_shared<TutlComparerFunc<test::TTrackedObject*>>(
      [](test::TTrackedObject* a, test::TTrackedObject* b) { return CompareBytes(a->Name(), b->Name()); });
  {
    TutlCustomHashSet<test::TTrackedObject*> set(byName, true);
    set.Add(new test::TTrackedObject("x", freed));
    set.Add(new test::TTrackedObject("y", freed));
    // Declared after the set, the probe is destroyed before it, which puts "x" ahead of "y" in the
    // last check.
    test::TTrackedObject duplicate("x", freed);
    EXPECT_FALSE(set.Add(&duplicate));
    EXPECT_TRUE(set.Remove(&duplicate));  // removes the equal element, not the probe
    EXPECT_EQ(freed, (std::vector<std::string>{"x"}));
    freed.clear();
  }
  EXPECT_EQ(freed, (std::vector<std::string>{"x", "y"})) << "the probe on the stack, then the set";
}

TEST(Comparer, AnswersOnlyMinusOneZeroOrOne) {
  TutlComparer<std::string> strings;
  EXPECT_EQ(strings.Compare("B", "a"), -1);
  EXPECT_EQ(strings.Compare("a", "B"), 1);
  EXPECT_EQ(strings.Compare("ab", "abc"), -1);
  EXPECT_EQ(strings.Compare("abc", "abc"), 0);
  EXPECT_EQ(strings.Compare("\x80", "\x7F"), 1) << "bytes compare unsigned";
  TutlComparer<int> numbers;
  EXPECT_EQ(numbers.Compare(-100, 100), -1);
  EXPECT_EQ(numbers.Compare(100, -100), 1);
  // For 1 and 9 the function returns -400, which Compare must reduce to -1.
  TutlComparerFunc<int> func([](int a, int b) { return (a - b) * 50; });
  EXPECT_EQ(func.Compare(1, 9), -1);
}

}  // namespace
}  // namespace tsq
