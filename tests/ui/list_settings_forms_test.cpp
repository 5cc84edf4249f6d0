// The list forms of the blend and normal map merge generators bound to real generators: the
// lines of their entries, adding, choosing and deleting entries, the chosen entry's controls,
// and what an unbound form keeps of its generator.
#include <memory>

#include "foundation/exceptions.h"
#include "gl/gl_enum_names.h"
#include "items/blend_generator.h"
#include "items/normal_map_merge_generator.h"
#include "kit/combo_box.h"
#include "kit/edit.h"
#include "tests/ui/settings_form_fixture.h"
#include "ui/blend_generator_settings_form.h"
#include "ui/normal_map_merge_gen_settings_form.h"

namespace tsq::test {
namespace {

// Takes a snapshot of the list box, so later clicks do not change a result already taken.
std::vector<std::string> LinesOf(const TListBox& box) {
  std::vector<std::string> lines;
  for (int i = 0; i < box.Items().Count(); ++i) lines.push_back(box.Items()[i]);
  return lines;
}

using BlendFormTest = SettingsFormTest<TBlendGeneratorSettingsForm>;

TEST_F(BlendFormTest, AddingChoosingAndDeletingLayers) {
  // AddItem returns a more general type, hence the cast. The item belongs to the list here, unlike
  // the one in the unbinding test, which the test itself holds and frees.
  auto* blend = dynamic_cast<TBlendGenerator*>(ItemList().AddItem(ItemClassOf<TBlendGenerator>()));
  Bind(*blend);
  auto& list = form_->BlendItemsLB();
  EXPECT_TRUE(LinesOf(list).empty()) << "a new blend generator";
  EXPECT_FALSE(form_->ItemCtrlPanel().Visible());
  EXPECT_FALSE(form_->DeleteItemBt().Enabled());
  EXPECT_EQ(form_->CurrentIndex(), -1);

  auto& add = Find<TButton>("AddItemBt");
  D::Click(add);
  EXPECT_EQ(LinesOf(list), std::vector<std::string>{"Source 1: [empty]"});
  EXPECT_EQ(list.ItemIndex(), 0);
  EXPECT_EQ(form_->CurrentIndex(), 0);
  // The pointers are compared, so the form must hand out the generator's own layer and not a copy
  // of it.
  EXPECT_EQ(form_->CurrentBlendItem(), blend->GetBlendItem(0));
  EXPECT_TRUE(form_->ItemCtrlPanel().Visible());
  EXPECT_TRUE(form_->DeleteItemBt().Enabled());
  // These are a new layer's defaults as the boxes name them. The next test relies on them for the
  // layer it leaves alone.
  EXPECT_EQ(Find<TComboBox>("SourceFactorCB").Text(), "bfOne");
  EXPECT_EQ(Find<TComboBox>("DestFactorCB").Text(), "bfZero");
  EXPECT_EQ(Find<TComboBox>("ScaleCB").Text(), "bisNone");
  D::Click(add);
  D::Click(add);
  EXPECT_EQ(blend->GetBlendItemCount(), 3);
  EXPECT_EQ(list.ItemIndex(), 2) << "the new layer is chosen";

  D::ClickLine(list, 1);
  EXPECT_EQ(form_->CurrentIndex(), 1);
  EXPECT_EQ(form_->CurrentBlendItem(), blend->GetBlendItem(1));
  // The last of three lines is deleted: index 2 no longer exists, so the choice falls back to 1.
  // The lines are numbered by position, so the remaining ones read 1 and 2.
  D::ClickLine(list, 2);
  D::Click(form_->DeleteItemBt());
  EXPECT_EQ(blend->GetBlendItemCount(), 2);
  EXPECT_EQ(LinesOf(list), (std::vector<std::string>{"Source 1: [empty]", "Source 2: [empty]"}));
  EXPECT_EQ(list.ItemIndex(), 1) << "deleting the last line chooses the new last";
  EXPECT_EQ(form_->CurrentBlendItem(), blend->GetBlendItem(1));
  D::ClickLine(list, 0);
  D::Click(form_->DeleteItemBt());
  EXPECT_EQ(list.ItemIndex(), 0) << "the index stays";
  EXPECT_EQ(form_->CurrentBlendItem(), blend->GetBlendItem(0));
  // With the only layer gone there is no valid index left, so the form goes back to the state it
  // had right after binding.
  D::Click(form_->DeleteItemBt());
  EXPECT_TRUE(LinesOf(list).empty());
  EXPECT_EQ(form_->CurrentIndex(), -1);
  EXPECT_EQ(form_->CurrentBlendItem(), nullptr);
  EXPECT_FALSE(form_->ItemCtrlPanel().Visible()) << "deleting the only line hides the panel";
  EXPECT_FALSE(form_->DeleteItemBt().Enabled());
  // The wait comes before the look at the messages, so that errors raised during the generator's
  // work are counted too.
  ASSERT_TRUE(WaitIdle(*blend));
  EXPECT_TRUE(exceptions_.Messages().empty());
}

TEST_F(BlendFormTest, TheChosenLayersSourceFactorsAndScale) {
  // The texture is listed before the picker opens, so that it can be offered.
  auto* texture = ListTexture(tfRGBA8ub4);
  auto* blend = dynamic_cast<TBlendGenerator*>(ItemList().AddItem(ItemClassOf<TBlendGenerator>()));
  Bind(*blend);
  D::Click(Find<TButton>("AddItemBt"));
  D::Click(Find<TButton>("AddItemBt"));
  D::ClickLine(form_->BlendItemsLB(), 0);

  // Entry 0 of the picker is the one for no source, so the texture is entry 1.
  const auto offered = PickWith(Find<TButton>("SourceBt"), 1);
  ASSERT_EQ(offered.size(), 2u) << "none and the texture";
  EXPECT_EQ(blend->GetBlendItem(0)->Source(), texture);
  EXPECT_EQ(LinesOf(form_->BlendItemsLB()),
            (std::vector<std::string>{"Source 1: " + texture->Caption() + " (" + texture->GetDescription() + ")",
                                      "Source 2: [empty]"}));
  EXPECT_EQ(form_->BlendItemsLB().ItemIndex(), 0);
  EXPECT_EQ(Find<TEdit>("SourceEd").Text(), texture->Caption());
  ASSERT_TRUE(WaitIdle(*blend));

  struct Case {
    const char* box;
    const char* line;
    // A function checks the result because the cases compare different properties, with blend
    // factors in one and a scale in another.
    std::function<bool(const TBlendItem&)> check;
  };
  const Case cases[] = {
      {"SourceFactorCB", "bfSrcAlpha", [](const TBlendItem& b) { return b.SrcFactor() == GL_SRC_ALPHA; }},
      {"DestFactorCB", "bfOneMinusSrcAlpha", [](const TBlendItem& b) { return b.DstFactor() == GL_ONE_MINUS_SRC_ALPHA; }},
      {"DestFactorCB", "bfSrcAlphaSaturate", [](const TBlendItem& b) { return b.DstFactor() == GL_SRC_ALPHA_SATURATE; }},
      {"ScaleCB", "bisStrech", [](const TBlendItem& b) { return b.Scale() == bisStrech; }},
  };
  for (const Case& c : cases) {
    // Earlier jobs are forgotten before the choice is made, so whatever ChainOf finds afterwards
    // was started by this choice. Calling it later could throw away the very jobs that are looked
    // for.
    ForgetJobs();
    D::ChooseLine(Find<TComboBox>(c.box), c.line);
    EXPECT_TRUE(c.check(*blend->GetBlendItem(0))) << c.box << " " << c.line;
    // The second layer must still have its default factor: an edit goes to the chosen layer alone.
    EXPECT_EQ(blend->GetBlendItem(1)->SrcFactor(), static_cast<TglcBlendFactor>(GL_ONE)) << "the other layer keeps";
    ASSERT_TRUE(WaitIdle(*blend));
    EXPECT_FALSE(ChainOf(blend).empty()) << c.box << ": the layer is drawn anew";
  }

  // Choosing the second line shows that layer's values; "- no Source -" clears its source.
  D::ClickLine(form_->BlendItemsLB(), 1);
  EXPECT_EQ(Find<TComboBox>("ScaleCB").Text(), "bisNone");
  EXPECT_EQ(Find<TEdit>("SourceEd").Text(), "");
  D::ClickLine(form_->BlendItemsLB(), 0);
  // The first layer shows the scale set by the last case again, so the boxes are filled from the
  // layer on each change of line.
  EXPECT_EQ(Find<TComboBox>("ScaleCB").Text(), "bisStrech");
  PickWith(Find<TButton>("SourceBt"), 0);
  EXPECT_EQ(blend->GetBlendItem(0)->Source(), nullptr);
  EXPECT_EQ(LinesOf(form_->BlendItemsLB())[0], "Source 1: [empty]");
  ASSERT_TRUE(WaitIdle(*blend));
  EXPECT_TRUE(exceptions_.Messages().empty());
}

TEST_F(BlendFormTest, AnErrorOfTheGeneratorReachesTheHandlerOnceAndTheFormGoesOn) {
  auto* blend = dynamic_cast<TBlendGenerator*>(ItemList().AddItem(ItemClassOf<TBlendGenerator>()));
  Bind(*blend);
  // Every click chooses the layer it adds, so index 2 is current after the loop.
  for (int i = 0; i < 3; ++i) D::Click(Find<TButton>("AddItemBt"));
  // The last layer goes elsewhere while the form, which does not listen, still shows it.
  blend->DeleteBlendItem(2);
  ASSERT_EQ(form_->CurrentIndex(), 2);
  // The form still asks for layer 2 while the generator has only 0 and 1, hence the expected
  // EOutOfRange(2, 0, 1). Comparing the whole message list also proves that the error is reported
  // once.
  D::Click(form_->DeleteItemBt());
  EXPECT_EQ(exceptions_.Messages(), std::vector<std::string>{EOutOfRange(2, 0, 1).what()});
  EXPECT_EQ(form_->CurrentIndex(), 1) << "the form shows the layers as they are";
  EXPECT_EQ(form_->CurrentBlendItem(), blend->GetBlendItem(1));
  // After the error the form must be usable again: this edit has to reach layer 1, and the
  // deletion after it must add no second message.
  D::ChooseLine(Find<TComboBox>("ScaleCB"), "bisRepeat");
  EXPECT_EQ(blend->GetBlendItem(1)->Scale(), bisRepeat);
  D::Click(form_->DeleteItemBt());
  EXPECT_EQ(blend->GetBlendItemCount(), 1);
  EXPECT_EQ(exceptions_.Messages().size(), 1u);
  ASSERT_TRUE(WaitIdle(*blend));
}

TEST_F(BlendFormTest, UnbindingDropsTheChosenLayer) {
  // The test owns this generator so that it can free it later. The layers are added before
  // binding, so the form has to list entries it did not create itself, and it does so without
  // choosing one.
  auto blend = CreateItem<TBlendGenerator>();
  blend->AddBlendItem();
  blend->AddBlendItem();
  Bind(*blend);
  EXPECT_EQ(LinesOf(form_->BlendItemsLB()).size(), 2u);
  EXPECT_EQ(form_->CurrentIndex(), -1) << "nothing was chosen before";
  D::ClickLine(form_->BlendItemsLB(), 1);
  ASSERT_EQ(form_->CurrentBlendItem(), blend->GetBlendItem(1));
  // Unbinding comes before the generator is freed. The form holds a pointer to the chosen layer,
  // which would otherwise outlive the layer.
  form_->SetItem(nullptr);
  EXPECT_EQ(form_->CurrentIndex(), -1);
  EXPECT_EQ(form_->CurrentBlendItem(), nullptr);
  blend.reset();
  // A form bound to nothing refuses its handlers instead of reaching a freed layer.
  EXPECT_EQ(form_->Item(), nullptr);
  EXPECT_TRUE(exceptions_.Messages().empty());
}

using MergeListFormTest = SettingsFormTest<TNormalMapMergeGenSettingsForm>;

TEST_F(MergeListFormTest, AddingStopsAtTheLimitAndTheChosenMapsLevelIsSet) {
  auto* normal = ListTexture(tfRGB8ub3);
  auto* merge =
      dynamic_cast<TNormalMapMergeGenerator*>(ItemList().AddItem(ItemClassOf<TNormalMapMergeGenerator>()));
  // The limit is set before binding. With a maximum of 2 the add button is enabled at zero and one
  // maps and disabled at two.
  merge->SetMaxSourceCount(2);
  Bind(*merge);
  auto& add = form_->AddItemBt();
  EXPECT_TRUE(add.Enabled());
  EXPECT_FALSE(form_->ItemCtrlPanel().Visible());
  D::Click(add);
  EXPECT_EQ(LinesOf(form_->MergeItemsLB()), std::vector<std::string>{"Source 1: [empty]"});
  EXPECT_EQ(form_->CurrentMergeItem(), merge->GetMergeItem(0));
  EXPECT_TRUE(add.Enabled());
  D::Click(add);
  EXPECT_EQ(merge->GetMergeItemCount(), 2);
  EXPECT_FALSE(add.Enabled()) << "at the maximum";
  EXPECT_EQ(form_->MergeItemsLB().ItemIndex(), 1);

  // The picker offers no "- no Source -" here.
  const auto offered = PickWith(Find<TButton>("SourceBt"), 0);
  EXPECT_EQ(offered, std::vector<std::string>{normal->Caption() + ": " + normal->GetDescription()});
  EXPECT_EQ(merge->GetMergeItem(1)->Source(), normal);
  EXPECT_EQ(LinesOf(form_->MergeItemsLB())[1],
            "Source 2: " + normal->Caption() + " (" + normal->GetDescription() + ")");
  ASSERT_TRUE(WaitIdle(*merge));

  ForgetJobs();
  // The bar counts in thousandths: position 2500 gives a level of 2.5. The map added last is the
  // chosen one, so map 1 changes and map 0 keeps its 1.0.
  D::MoveTrackBar(Find<TExtFloatTrackBar>("LevelTB"), 2500);
  EXPECT_FLOAT_EQ(merge->GetMergeItem(1)->Level(), 2.5f);
  EXPECT_FLOAT_EQ(merge->GetMergeItem(0)->Level(), 1.0f);
  ASSERT_TRUE(WaitIdle(*merge));
  EXPECT_FALSE(ChainOf(merge).empty()) << "the maps are merged anew";

  // Deleting map 1 of two chooses map 0. The bar must then go from 2.5 back to 1.0, which shows
  // that it is loaded from the remaining map.
  D::Click(form_->DeleteItemBt());
  EXPECT_EQ(merge->GetMergeItemCount(), 1);
  EXPECT_TRUE(add.Enabled()) << "below the maximum again";
  EXPECT_EQ(form_->MergeItemsLB().ItemIndex(), 0);
  EXPECT_FLOAT_EQ(Find<TExtFloatTrackBar>("LevelTB").Value(), 1.0f) << "the remaining map's level";
  ASSERT_TRUE(WaitIdle(*merge));

  // Here the generator stays alive in the item list; the form alone lets go of its entry.
  form_->SetItem(nullptr);
  EXPECT_EQ(form_->CurrentIndex(), -1);
  EXPECT_EQ(form_->CurrentMergeItem(), nullptr);
  EXPECT_TRUE(exceptions_.Messages().empty());
}

}  // namespace
}  // namespace tsq::test
