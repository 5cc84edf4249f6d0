/*
 * Checks the list classes: index checks and their messages, the order of elements, who frees the
 * objects held, walks over a list that changes, and equality by a custom comparer. Ownership is
 * followed through objects that append their name to a vector when they are destroyed, so the
 * vector shows both what was freed and in which order. An owning list frees what it deletes or
 * replaces, while extracting an object, or popping it without freeing, hands it to the caller.
 */
#include "foundation/list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tracked_object.h"

namespace tsq {
namespace {

using test::TTrackedObject;

// Runs the call and compares the whole message, so a wrong index or range fails too. An exception
// of another type is not caught here and fails the test that called.
void ExpectOutOfRange(const std::function<void()>& call, const std::string& message) {
  try {
    call();
    ADD_FAILURE() << "no EOutOfRange, expected: " << message;
  } catch (const EOutOfRange& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

// The upper bound in the message is Count - 1, which gives (0:-1) for an empty list. Last and
// PopLast ask for that same index, so on an empty list they report -1 where First and PopFirst
// report 0.
TEST(List, BadIndicesReportTheRangeZeroToCountMinusOne) {
  TutlList<int> empty;
  TutlList<int> three;
  for (int v : {10, 20, 30}) three.Add(v);
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {"GetItem on empty", [&] { empty.GetItem(0); }, "index (0) out of range (0:-1)"},
      {"First on empty", [&] { empty.First(); }, "index (0) out of range (0:-1)"},
      {"Last on empty", [&] { empty.Last(); }, "index (-1) out of range (0:-1)"},
      {"PopFirst on empty", [&] { empty.PopFirst(true); }, "index (0) out of range (0:-1)"},
      {"PopLast on empty", [&] { empty.PopLast(true); }, "index (-1) out of range (0:-1)"},
      {"PopLast unfreed on empty", [&] { empty.PopLast(false); }, "index (-1) out of range (0:-1)"},
      {"Delete on empty", [&] { empty.Delete(0); }, "index (0) out of range (0:-1)"},
      {"GetItem past the end", [&] { three.GetItem(3); }, "index (3) out of range (0:2)"},
      {"GetItem negative", [&] { three.GetItem(-1); }, "index (-1) out of range (0:2)"},
      {"SetItem past the end", [&] { three.SetItem(3, 1); }, "index (3) out of range (0:2)"},
      {"Delete past the end", [&] { three.Delete(5); }, "index (5) out of range (0:2)"},
      {"Extract past the end", [&] { three.Extract(3); }, "index (3) out of range (0:2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectOutOfRange(c.call, c.message);
  }
  // The refused calls must have left the list as it was, or the later rows would also have met
  // another range.
  EXPECT_EQ(three.Count(), 3);
  // Insert takes one index more than the other calls: with three elements 3 is valid and 4 is not.
  EXPECT_THROW(three.Insert(4, 1), EOutOfRange);
  three.Insert(3, 40);  // inserting at Count appends
  EXPECT_EQ(three.Last(), 40);
}

TEST(List, OperationsKeepOrder) {
  TutlList<std::string> list;
  EXPECT_EQ(list.Add("b"), 0);
  EXPECT_EQ(list.Add("c"), 1);
  list.PushFirst("a");
  list.PushLast("d");
  // The list is a, b, c, d by now, so "x" at index 2 goes between b and c.
  list.Insert(2, "x");
  std::string joined;
  for (const std::string& s : list) joined += s;
  EXPECT_EQ(joined, "abxcd");
  EXPECT_EQ(list.IndexOf("x"), 2);
  EXPECT_EQ(list.Remove("x"), 2);
  EXPECT_EQ(list.Remove("x"), -1);
  EXPECT_EQ(list.IndexOf("zz"), -1);
  EXPECT_EQ(list.PopFirst(false), "a");
  EXPECT_EQ(list.PopLast(false), "d");
  // Only b and c are left before this call, which removes c.
  EXPECT_EQ(list.PopLast(true), "") << "a popped and deleted element yields the empty value";
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.First(), "b");
}

TEST(List, OwningListFreesWhatItRemovesAndReplaces) {
  std::vector<std::string> freed;
  // The list owns this object from SetItem until Extract gives it back, so the test itself deletes
  // it at the end.
  auto* kept = new TTrackedObject("kept", freed);
  {
    TutlList<TTrackedObject*> list(true);
    for (const char* name : {"a", "b", "c", "d", "e"}) list.Add(new TTrackedObject(name, freed));
    list.Delete(0);
    EXPECT_EQ(freed, (std::vector<std::string>{"a"}));
    TTrackedObject* popped = list.PopLast(false);
    EXPECT_EQ(popped->Name(), "e");
    EXPECT_EQ(freed.size(), 1u) << "PopLast without freeItem hands the object out";
    delete popped;
    // The object is freed by the call, so the result is null instead of a pointer to freed memory.
    EXPECT_EQ(list.PopFirst(true), nullptr);
    EXPECT_EQ(freed.back(), "b");
    list.SetItem(0, kept);  // replaces "c"
    EXPECT_EQ(freed.back(), "c");
    EXPECT_EQ(list.Extract(0), kept);
    // Forgets the names so far, so that the check after the block sees only what the list's
    // destructor frees.
    freed.clear();
  }  // "d" is left and goes with the list
  EXPECT_EQ(freed, (std::vector<std::string>{"d"}));
  delete kept;
}

TEST(List, SettingTheObjectAlreadyHeldIsANoOp) {
  // Declared before the list, because the object still writes its name here when the list is
  // destroyed.
  std::vector<std::string> freed;
  TutlList<TTrackedObject*> list(true);
  auto* object = new TTrackedObject("same", freed);
  list.Add(object);
  // Freeing the old element before storing the new one would leave the list holding a dead
  // pointer, as both are the same object.
  list.SetItem(0, object);
  EXPECT_TRUE(freed.empty());
  EXPECT_EQ(list[0]->Name(), "same");  // still alive: ASan would report a use after free
}

TEST(List, DestructorFreesFromLastToFirst) {
  std::vector<std::string> freed;
  {
    TutlSimpleList<TTrackedObject*> list(true);
    for (const char* name : {"1", "2", "3"}) list.Add(new TTrackedObject(name, freed));
  }
  EXPECT_EQ(freed, (std::vector<std::string>{"3", "2", "1"}));
}

TEST(List, NonOwningListNeverFrees) {
  std::vector<std::string> freed;
  // These live on the stack and outlast the list, so a name in freed could only come from the list
  // deleting one of them.
  TTrackedObject a("a", freed), b("b", freed);
  {
    TutlList<TTrackedObject*> list(false);
    list.Add(&a);
    list.Add(&b);
    list.Delete(0);
    list.SetItem(0, &a);
    EXPECT_EQ(list.Remove(&a), 0);
    // Leaves an element in the list, so that its destructor is tested as well.
    list.Add(&b);
  }
  EXPECT_TRUE(freed.empty());
}

TEST(List, EnumeratorsReadTheListAsItIsAtEachStep) {
  TutlList<int> list;
  for (int v : {1, 2, 3}) list.Add(v);
  auto forward = list.GetEnumerator();
  std::vector<int> seen;
  // An enumerator starts before the first element, so MoveNext comes before the first Current.
  while (forward.MoveNext()) {
    seen.push_back(forward.Current());
    if (forward.Current() == 1) list.Delete(list.Count() - 1);  // the walk no longer sees 3
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));

  auto reverse = list.GetReverseEnumerator();
  seen.clear();
  while (reverse.MoveNext()) seen.push_back(reverse.Current());
  EXPECT_EQ(seen, (std::vector<int>{2, 1}));

  seen.clear();
  // A range-for evaluates its end only once, so the 9 is reached only if the end iterator follows
  // the list's current count.
  for (int v : list) {
    seen.push_back(v);
    if (v == 1) list.Add(9);  // range-for sees an element added during the walk
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 9}));
}

TEST(List, CustomComparerDecidesWhatIsEqual) {
  auto sameLength = std::make_shared<TutlEqualityComparerFunc<std::string>>(
      [](const std::string& a, const std::string& b) { return a.size() == b.size(); });
  TutlCustomList<std::string> list(sameLength);
  list.Add("one");
  list.Add("three");
  // "abcde" and "three" both have five characters, so the comparer calls them equal.
  EXPECT_EQ(list.IndexOf("abcde"), 1);
  EXPECT_THROW(TutlCustomList<int>(nullptr), EArgumentNil);
}

}  // namespace
}  // namespace tsq
