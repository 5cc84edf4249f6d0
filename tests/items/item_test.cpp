// The item base: status handlers, the cascade, settings and the class registry.
#include "items/item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/mcf_file.h"
#include "items/item_cascade.h"
#include "items/format_short_name.h"
#include "items/item_class.h"
#include "items/texture_item.h"

namespace tsq {
namespace {

// One handler call as a test expects to find it. The defaulted comparison lets EXPECT_EQ check a
// whole list, so the order and number of the calls count as much as their values.
struct TCall {
  char handler;
  TItemStatus newStatus;
  TItemStatus oldStatus;
  bool operator==(const TCall&) const = default;
};

// Handlers identified by a letter; "also" runs inside the call.
class THandlers {
public:
  // The call is recorded before "also" runs. So calls that "also" sets off come after this one in
  // the list, and an "also" that throws still leaves its entry. The handler holds this object's
  // address, so the object must outlive each item that can still call it.
  TStatusChangedEvent Make(char name, std::function<void()> also = nullptr) {
    return TStatusChangedEvent(this, name, [this, name, also](TItem*, TItemStatus n, TItemStatus o) {
      calls.push_back({name, n, o});
      if (also) also();
    });
  }
  // Carries no function: a removal finds its entry by owner and name, so a key made afresh matches
  // what Make added.
  TStatusChangedEvent Key(char name) { return TStatusChangedEvent(this, name, nullptr); }

  std::vector<TCall> calls;
};

TEST(Item, StatusHandlersRunLastAddedFirstAndMayRemoveThemselves) {
  THandlers h;  // outlives the item, whose end it hears of
  auto item = CreateItem<TItem>();
  ASSERT_EQ(item->Status(), isNormal);
  item->AddStatusChangedHandler(h.Make('A'));
  // B goes while the walk is still running, and A, next in line, must be called all the same.
  item->AddStatusChangedHandler(h.Make('B', [&] { item->RemoveStatusChangedHandler(h.Key('B')); }));
  item->AddStatusChangedHandler(h.Make('C'));

  item->SetStatus(isUpdating);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(h.calls, (std::vector<TCall>{{'C', isUpdating, isNormal}, {'B', isUpdating, isNormal},
                                         {'A', isUpdating, isNormal}}));
  h.calls.clear();
  item->SetStatus(isUpdating);
  EXPECT_TRUE(h.calls.empty()) << "the status it already has calls no handler";

  // The handlers are now A, C, A in the order added; B removed itself above.
  item->AddStatusChangedHandler(h.Make('A'));  // a duplicate is called twice
  item->SetStatus(isNormal);
  EXPECT_EQ(h.calls, (std::vector<TCall>{{'A', isNormal, isUpdating}, {'C', isNormal, isUpdating},
                                         {'A', isNormal, isUpdating}}));
  h.calls.clear();
  item->RemoveStatusChangedHandler(h.Key('A'));
  item->SetStatus(isError);
  // With the older A gone, C and the newer A remain, which run as A, C. Had the newer one gone,
  // the order would be C, A.
  EXPECT_EQ(h.calls, (std::vector<TCall>{{'A', isError, isNormal}, {'C', isError, isNormal}}))
      << "the first of the two entries went";
}

TEST(Item, HandlerThatChangesTheStatusAgainIsSeenByTheLaterHandlers) {
  THandlers h;
  auto item = CreateItem<TItem>();
  item->AddStatusChangedHandler(h.Make('A'));
  item->AddStatusChangedHandler(h.Make('B', [&] {
    if (item->Status() == isUpdating) item->SetStatus(isWaiting);
  }));
  item->SetStatus(isUpdating);
  // B's change starts a walk of its own inside the first, and that one reaches A before the first
  // does. When the first walk goes on to A, it passes the status the item has by then, isWaiting,
  // but its own old status, isNormal.
  EXPECT_EQ(h.calls, (std::vector<TCall>{{'B', isUpdating, isNormal},
                                         {'B', isWaiting, isUpdating},
                                         {'A', isWaiting, isUpdating},
                                         {'A', isWaiting, isNormal}}));
}

TEST(Item, DestroyTellsEveryHandlerWhileTheItemIsWhole) {
  THandlers h;
  std::string captionSeen;
  {
    // The item ends with this block, while the handlers' record and the caption seen live on to be
    // checked.
    auto item = CreateItem<TItem>();
    item->SetCaption("Doomed");
    item->SetStatus(isWaiting);
    item->AddStatusChangedHandler(h.Make('A'));
    item->AddStatusChangedHandler(h.Make('B', [&] { captionSeen = item->Caption(); }));
  }
  EXPECT_EQ(h.calls, (std::vector<TCall>{{'B', isDestroy, isWaiting}, {'A', isDestroy, isWaiting}}));
  EXPECT_EQ(captionSeen, "Doomed");
}

TEST(Item, HandlerExceptionLeavesTheNewStatus) {
  THandlers h;
  auto item = CreateItem<TItem>();
  item->AddStatusChangedHandler(h.Make('A'));
  item->AddStatusChangedHandler(h.Make('B', [] { throw Exception("handler failed"); }));
  EXPECT_THROW(item->SetStatus(isError), Exception);
  EXPECT_EQ(item->Status(), isError);
  EXPECT_EQ(h.calls.size(), 1u) << "the walk stops at the failing handler";
  // Freeing goes on past a failing handler (the failure is logged).
  item.reset();
  // Only B's entry is added: it throws again at isDestroy, so A isn't told of the end either.
  ASSERT_EQ(h.calls.size(), 2u);
  EXPECT_EQ(h.calls.back(), (TCall{'B', isDestroy, isError}));
}

TEST(ItemCascade, PlacesItemsInAStaircaseThatRepeatsAfter200) {
  TItemCascade cascade;
  std::vector<TItemPosition> positions;
  for (int i = 0; i < 201; ++i) positions.push_back(cascade.Next());
  // Each run has ten steps of 20 in both directions, and the next run starts 45 further right at
  // the same height. Item 200 is the tenth of run 20: X = 70 + 19 * 45 + 9 * 20 = 1105, Y = 57 + 9
  // * 20 = 237.
  const struct {
    int nth;
    TItemPosition position;
  } cases[] = {{1, {70, 57}}, {2, {90, 77}}, {10, {250, 237}}, {11, {115, 57}}, {200, {1105, 237}}, {201, {70, 57}}};
  for (const auto& c : cases) {
    EXPECT_EQ(positions[c.nth - 1].X, c.position.X) << "item " << c.nth;
    EXPECT_EQ(positions[c.nth - 1].Y, c.position.Y) << "item " << c.nth;
  }
}

TEST(Item, SettingsRoundTripAndMissingKeysGiveDefaults) {
  auto item = CreateItem<TItem>();
  item->SetCaption("Stone");
  item->SetPosition({-12, 345});
  item->SetStacking(7);
  TutlMCFFile file;
  item->SaveSettings(file.Section("Item"));
  TMemoryStream text;
  file.SaveToStream(text);
  EXPECT_EQ(text.ToString(), "Item:\n  Caption = Stone\n  ClassName = TItem\n  PositionX = -12\n  PositionY = 345\n  Stacking = 7\nend\n");

  auto loaded = CreateItem<TItem>();
  loaded->LoadSettings(file.Section("Item"));
  EXPECT_EQ(loaded->Caption(), "Stone");
  EXPECT_EQ(loaded->Position(), (TItemPosition{-12, 345}));
  EXPECT_EQ(loaded->Stacking(), 7);

  // The item still holds the values loaded above, so this shows that a missing key resets its
  // setting instead of leaving it as it was.
  loaded->LoadSettings(file.Section("Empty"));
  EXPECT_EQ(loaded->Caption(), "");
  EXPECT_EQ(loaded->Position(), (TItemPosition{0, 0}));
  EXPECT_EQ(loaded->Stacking(), 0) << "a file of an older program lies in the order of its items";
  EXPECT_EQ(loaded->GetDescription(), "unknown");
}

TEST(FormatShortName, KeepsTheNamesUsersKnow) {
  // A short name doesn't identify its format: tfRGBA8ub4 and tfARGB8ui1 both give "RGBA8". A value
  // without a name gives an empty string.
  const struct {
    TglBitmapFormat format;
    const char* name;
  } cases[] = {{tfEmpty, "empty"},           {tfLuminance12Alpha4us2, "Lum2A4"}, {tfRGBA8ub4, "RGBA8"},
               {tfRGBA8ui1, "ARGB8"},        {tfARGB8ui1, "RGBA8"},              {tfBGRA8ui1, "ABGR8"},
               {tfABGR8ui1, "BGRA8"},        {tfRGBA16us4, "RGBA16us4"},         {tfS3tcDtx5RGBA, "S3tcDtx5RGBA"},
               {TglBitmapFormat(61), ""}};
  for (const auto& c : cases) EXPECT_EQ(FormatShortName(c.format), c.name) << int(c.format);
}

// A second class beside TTextureItem, to show that removing one leaves the other to be found.
class TOtherItem : public TItem {
public:
  static constexpr const char* kClassName = "TOtherItem";
  const char* ClassName() const override { return kClassName; }
};

TEST(ItemClassRegistry, FindsClassesByTheirExactName) {
  const TItemClass& texture = ItemClassOf<TTextureItem>();
  const TItemClass& other = ItemClassOf<TOtherItem>();
  // Makes the start the same whether or not the class was registered before this test.
  UnregisterItemClass(texture);
  EXPECT_EQ(FindItemClass("TTextureItem"), nullptr);
  RegisterItemClass(other);
  RegisterItemClass(texture);
  RegisterItemClass(texture);
  EXPECT_EQ(FindItemClass("TTextureItem"), &texture);
  EXPECT_EQ(FindItemClass("ttextureitem"), nullptr);
  EXPECT_EQ(FindItemClass("TOtherItem"), &other);
  EXPECT_EQ(FindItemClass(""), nullptr);
  UnregisterItemClass(texture);
  EXPECT_EQ(FindItemClass("TTextureItem"), nullptr) << "registered twice, held once";
  EXPECT_EQ(FindItemClass("TOtherItem"), &other);
  UnregisterItemClass(other);
  // Removing a class that is no longer registered does nothing.
  UnregisterItemClass(other);
  EXPECT_EQ(FindItemClass("TOtherItem"), nullptr);

  // The class object still creates items after its removal, which only ends the lookup by name.
  auto made = other.Create();
  EXPECT_STREQ(made->ClassName(), "TOtherItem");
}

}  // namespace
}  // namespace tsq
