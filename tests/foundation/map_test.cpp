/*
 * Checks who frees the pointers stored in a TutlMap and in what order the map walks its keys. The
 * OwningMap fixture joins a map built with true to a list of names: each tracked object enters its
 * name in the list when it is freed, so a test compares that list with what should have been freed
 * so far. The free-standing tests cover a map built with false, key order, and access by index.
 */
#include "foundation/map.h"

#include <gtest/gtest.h>

#include <string>

#include "tracked_object.h"

namespace tsq {
namespace {

using test::TTrackedObject;

class OwningMap : public ::testing::Test {
protected:
  TTrackedObject* Make(const char* name) { return new TTrackedObject(name, freed_); }

  // Declared before map_ so that it is destroyed after it: values still held at the end of a test
  // write their names here while the map goes down.
  std::vector<std::string> freed_;
  TutlMap<std::string, TTrackedObject*> map_{true};
};

TEST_F(OwningMap, MissingKeyIsNoErrorForGetValue) {
  EXPECT_EQ(map_.GetValue("nothing"), nullptr);
  // Starts non-null, so the false result has to come from the missing key and not from an empty
  // pointer.
  TTrackedObject* value = Make("never stored");
  EXPECT_FALSE(map_.TryGetValue("nothing", value));
  delete value;
}

TEST_F(OwningMap, ErrorsLeaveTheOldValueInPlace) {
  map_.Add("k", Make("old"));
  // Lives on the stack, so a map that freed it after refusing it would delete memory that never
  // came from new. Its own name reaches freed_ only when the test body ends, after the checks.
  TTrackedObject rejected("rejected", freed_);
  try {
    map_.Add("k", &rejected);
    FAIL() << "adding an existing key must raise";
  } catch (const EutlMapKeyAlreadyExists& e) {
    EXPECT_STREQ(e.ClassName(), "EutlMapKeyAlreadyExists");
  }
  EXPECT_EQ(map_.GetValue("k")->Name(), "old");
  EXPECT_TRUE(freed_.empty()) << "neither the held nor the rejected value is freed";

  try {
    map_.SetValue("absent", &rejected);
    FAIL() << "setting a missing key must raise";
  } catch (const EutlMap& e) {
    // A missing key in SetValue raises the base class itself, while Delete raises
    // EutlMapKeyNotFound.
    EXPECT_EQ(e.Message(), "key not found");
    EXPECT_STREQ(e.ClassName(), "EutlMap");
  }
  EXPECT_THROW(map_.Delete("absent"), EutlMapKeyNotFound);
  EXPECT_EQ(map_.Count(), 1);
  EXPECT_EQ(map_.GetValue("k")->Name(), "old");
  EXPECT_TRUE(freed_.empty());
}

TEST_F(OwningMap, ReplacingAndDeletingFreeTheValue) {
  map_.Add("k", Make("first"));
  map_.SetValue("k", Make("second"));
  EXPECT_EQ(freed_, (std::vector<std::string>{"first"}));
  TTrackedObject* second = map_.GetValue("k");
  map_.SetValue("k", second);  // the object already held: nothing happens
  EXPECT_EQ(freed_.size(), 1u);
  EXPECT_EQ(map_.GetValue("k")->Name(), "second");
  map_.Delete("k");
  EXPECT_EQ(freed_, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(map_.Count(), 0);
}

TEST_F(OwningMap, ClearAndDestructionFreeEveryValue) {
  map_.Add("a", Make("a"));
  map_.Add("b", Make("b"));
  map_.Clear();
  // The comparison is by position: the last entry goes first.
  EXPECT_EQ(freed_, (std::vector<std::string>{"b", "a"}));
  map_.Add("c", Make("c"));
}  // ASan reports "c" if the map forgot it

TEST(Map, NonOwningMapNeverFreesValues) {
  std::vector<std::string> freed;
  TTrackedObject a("a", freed), b("b", freed);
  {
    TutlMap<int, TTrackedObject*> map(false);
    map.Add(1, &a);
    map.SetValue(1, &b);
    // Object a was displaced from key 1 by b, so it may be stored again. Replacing, deleting and
    // the end of the scope each let go of a pointer without freeing it.
    map.Add(2, &a);
    map.Delete(2);
  }
  EXPECT_TRUE(freed.empty());
}

TEST(Map, WalksInByteWiseKeyOrder) {
  TutlMap<std::string, int> map;
  map.Add("a", 1);
  map.Add("B", 2);
  map.Add("ab", 3);
  map.Add("A", 4);
  std::vector<std::string> keys;
  for (const std::string& key : map.Keys()) keys.push_back(key);
  // Upper-case letters have lower byte values than lower-case ones, so "B" precedes "a"; a prefix
  // such as "a" precedes "ab".
  EXPECT_EQ(keys, (std::vector<std::string>{"A", "B", "a", "ab"}));
  std::vector<int> values;
  for (int value : map) values.push_back(value);
  EXPECT_EQ(values, (std::vector<int>{4, 2, 1, 3}));
  auto pairs = map.KeyValuePairs();
  EXPECT_EQ(pairs[1].Key(), "B");
  EXPECT_EQ(pairs[1].Value(), 2);
  EXPECT_EQ(map.Keys()[3], "ab");
  EXPECT_EQ(map.GetValueAt(2), 1);
  EXPECT_EQ(map.GetValue("b"), 0) << "keys are case-sensitive";
}

TEST(Map, GetValueAtOutsideRaisesOutOfRange) {
  TutlMap<int, int> map;
  try {
    map.GetValueAt(0);
    FAIL();
  } catch (const EOutOfRange& e) {
    // The upper bound is Count() - 1, which is -1 for an empty map.
    EXPECT_EQ(e.Message(), "index (0) out of range (0:-1)");
  }
  map.Add(5, 50);
  EXPECT_THROW(map.GetValueAt(1), EOutOfRange);
  EXPECT_THROW(map.Keys()[-1], EOutOfRange);
}

}  // namespace
}  // namespace tsq
