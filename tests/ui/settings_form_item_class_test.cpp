// Which items each filter and generator form takes: its own class is shown without a job or a
// change of status; any other class raises "invalid item type", except in the hue and
// saturation form, which shows another filter's common settings and nothing more.
#include <functional>
#include <memory>

#include "items/blend_generator.h"
#include "items/blur_generator.h"
#include "items/brightness_contrast_filter.h"
#include "items/hue_saturation_filter.h"
#include "items/level_filter.h"
#include "items/merge_generator.h"
#include "items/monochromatic_generator.h"
#include "items/normal_map_generator.h"
#include "items/normal_map_merge_generator.h"
#include "tests/ui/settings_form_fixture.h"
#include "ui/blend_generator_settings_form.h"
#include "ui/blur_generator_settings_form.h"
#include "ui/brigh_cont_filter_settings_form.h"
#include "ui/hue_sat_filter_settings_form.h"
#include "ui/level_filter_settings_form.h"
#include "ui/merge_generator_settings_form.h"
#include "ui/mono_gen_settings_form.h"
#include "ui/normal_map_gen_settings_form.h"
#include "ui/normal_map_merge_gen_settings_form.h"

namespace tsq::test {
namespace {

// Binds items to settings forms and checks which ones are accepted, without counting on the form
// of the base fixture: that one is only docked, while each test builds its own forms through Make.
// Ready supplies the matching items, fed from the shared source_ and settled, so that jobs found
// later stem from the binding. source_ must therefore be filled before Ready is called. The same
// texture then serves as the item of a wrong class.
class SettingsFormItemClassTest : public SettingsFormTest<TLevelFilterSettingsForm> {
protected:
  void TearDown() override {
    // Released before the base fixture is torn down; left to the destructor, the texture would
    // outlive that teardown.
    source_.reset();
    SettingsFormTest::TearDown();
  }
  template <class Form>
  std::unique_ptr<TSettingsForm> Make() {
    // The switch is on only while the form is built.
    SetRequireFormLayouts(true);
    std::unique_ptr<TSettingsForm> form(NewForm<Form>(nullptr));
    SetRequireFormLayouts(false);
    return form;
  }
  template <class Item>
  TItemPtr<TItem2D> Ready() {
    TItemPtr<TItem2D> item = CreateItem<Item>();
    // Only slot 0 is filled, also for items that take several sources. An item that is no consumer
    // is left as created.
    if (auto* consumer = dynamic_cast<IItemConsumer*>(item.get())) consumer->SetSource(0, source_.get());
    Settle(*item);
    return item;
  }

  TItemPtr<TTextureItem> source_;
};

TEST_F(SettingsFormItemClassTest, EachFormTakesItsOwnClassOnly) {
  source_ = Texture(tfRGBA8ub4);
  struct Case {
    const char* form;
    // Makers instead of ready objects: each form and item is built in its own round of the loop.
    std::function<std::unique_ptr<TSettingsForm>()> make;
    std::function<TItemPtr<TItem2D>()> own;
  };
  const Case cases[] = {
      {"brightness", [&] { return Make<TBrighContFilterSettingsForm>(); },
       [&] { return Ready<TBrightnessContrastFilter>(); }},
      {"level", [&] { return Make<TLevelFilterSettingsForm>(); }, [&] { return Ready<TLevelFilter>(); }},
      {"mono", [&] { return Make<TMonoGenSettingsForm>(); }, [&] { return Ready<TMonochromaticGenerator>(); }},
      {"blur", [&] { return Make<TBlurGeneratorSettingsForm>(); }, [&] { return Ready<TBlurGenerator>(); }},
      {"normal map", [&] { return Make<TNormalMapGenSettingsForm>(); }, [&] { return Ready<TNormalMapGenerator>(); }},
      {"blend", [&] { return Make<TBlendGeneratorSettingsForm>(); }, [&] { return Ready<TBlendGenerator>(); }},
      {"merge", [&] { return Make<TMergeGeneratorSettingsForm>(); }, [&] { return Ready<TMergeGenerator>(); }},
      {"normal map merge", [&] { return Make<TNormalMapMergeGenSettingsForm>(); },
       [&] { return Ready<TNormalMapMergeGenerator>(); }},
  };
  for (const Case& c : cases) {
    auto form = c.make();
    auto own = c.own();
    form->SetItem(own.get());
    dispatcher_.Pump();
    EXPECT_TRUE(JobsOf(own.get()).empty()) << c.form << ": binding posts no job";
    EXPECT_EQ(own->Status(), isNormal) << c.form;
    try {
      form->SetItem(source_.get());
      // Reached only if SetItem returned without raising.
      ADD_FAILURE() << c.form << " showed a texture";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "invalid item type") << c.form;
    }
    // Locals die in reverse order, so own would go before form; unbinding first keeps the form
    // from being left with a released item.
    form->SetItem(nullptr);
  }

  auto hueSat = Make<THueSatFilterSettingsForm>();
  auto hue = Ready<THueSaturationFilter>();
  hueSat->SetItem(hue.get());
  auto brightness = Ready<TBrightnessContrastFilter>();
  // The form still shows hue here, so this also covers a change from one filter to another.
  EXPECT_NO_THROW(hueSat->SetItem(brightness.get())) << "another filter: only the common settings";
  EXPECT_THROW(hueSat->SetItem(source_.get()), Exception) << "no filter at all";
  hueSat->SetItem(nullptr);
  // Covers the whole sequence of accepted, replaced, refused and cleared bindings: none of it may
  // post a job for either filter.
  EXPECT_TRUE(JobsOf(hue.get()).empty());
  EXPECT_TRUE(JobsOf(brightness.get()).empty());
}

}  // namespace
}  // namespace tsq::test
