// The 2D settings form bound to real items: its boxes show the item's sampling settings and
// choosing a line through the input driver calls the item's setter.
#include "ui/item_2d_settings_form.h"

#include <memory>

#include "foundation/mcf_section.h"
#include "items/texture_item.h"
#include "kit/combo_box.h"
#include "kit/form_layout.h"
#include "kit/label.h"
#include "kit/panel.h"
#include "tests/gl/bitmap_test_util.h"
#include "tests/items/test_item.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/ui_form_fixtures.h"

namespace tsq::test {
namespace {

using D = TInputDriver;

// Binds the 2D settings form to items, chooses lines in its combo boxes and compares the item's
// getters, its saved settings and its posted jobs with what the line stands for. The fixture makes
// the form anew for each test and docks it in a host window, and the tests reach the boxes by
// name. A form derived from it shows that layout and lines are inherited. The bare item declared
// here has none of the sampling settings, so the form has to refuse it. An exception from a direct
// call is caught by the test, while one raised during a user action is read from the fixture's
// list of messages.
class TPlainItem : public TItem {};

// A form further down the tree, as every filter and generator form is.
class TDerivedSettingsForm : public TItem2DSettingsForm {
public:
  using TItem2DSettingsForm::TItem2DSettingsForm;
  // The inherited controls are built first. The name is set after that, so the derived form's own
  // name is the one that stays.
  static void BuildLayout(TDerivedSettingsForm& form) {
    TItem2DSettingsForm::BuildLayout(form);
    form.SetName("DerivedSettingsForm");
    // ContentTop places the label below the inherited boxes, which the first test checks against
    // the bottom of the last one.
    PlaceControl<TLabel>(form, "OwnLab", &form, 8, ContentTop, 100, 16)->SetCaption("Own:");
  }
};
// Constructed during static initialisation, so the layout is registered before a test asks NewForm
// for this class.
const TFormLayoutRegistration<TDerivedSettingsForm> kDerivedLayout(&TDerivedSettingsForm::BuildLayout);

class Item2DSettingsFormTest : public UiItemFormTest {
protected:
  void SetUp() override {
    UiItemFormTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it has to be
    // asked for here before a form is made.
    if (IsSkipped() || HasFatalFailure()) return;
    // Switched on just for making this form and off again at once, so forms made later in a test
    // run without it.
    SetRequireFormLayouts(true);
    form_.reset(NewForm<TItem2DSettingsForm>(nullptr));
    SetRequireFormLayouts(false);
    // Docked into a panel of a main window, as the program shows it.
    host_ = DockInSettingsPanel(*form_, 100, 40, 500, 400);
  }
  // The form goes before the host whose panel it sits in, and both before the base fixture is torn
  // down. This also runs after a skipped SetUp, when both pointers are null and reset does
  // nothing.
  void TearDown() override {
    form_.reset();
    host_.reset();
    UiItemFormTest::TearDown();
  }

  // A texture item holding a small picture loaded from a PNG file.
  TItemPtr<TTextureItem> LoadedTexture() {
    TMemoryStream stream;
    // The picture takes the way through a real PNG file because the item loads from a path.
    testing_bitmap::MakeImage(tfRGBA8ub4, 4, 4)->SaveToStream(stream, ftPNG);
    const std::string file = dir_.File("picture.png");
    WriteWholeFile(file, stream.ToString());
    auto item = CreateItem<TTextureItem>();
    item->LoadFromFile(file, tfRGBA8ub4);
    // EXPECT and not ASSERT, since a failed ASSERT returns without a value and this function has
    // one to return.
    EXPECT_TRUE(WaitIdle(*item));
    EXPECT_EQ(item->GetWidth(), 4);
    // The jobs of loading must not be taken for those of the test's first choice.
    ForgetJobs();
    return item;
  }

  TComboBox& Box(const char* name) { return D::Find<TComboBox>(*form_, name); }
  std::string Shown(const char* name) { return Box(name).Text(); }

  TempDir dir_;
  // Declared before form_, so that member destruction, too, would free the form first.
  std::unique_ptr<TForm> host_;
  std::unique_ptr<TItem2DSettingsForm> form_;
};

TEST_F(Item2DSettingsFormTest, TheBoxesListTheGLNamesWithTheirValues) {
  struct Case {
    const char* box;
    std::vector<std::string> lines;
    std::vector<GLenum> values;
  };
  const std::vector<std::string> wraps{"twClamp", "twClampToBorder", "twClampToEdge", "twRepeat", "twMirroredRepeat"};
  const std::vector<GLenum> wrapValues{GL_CLAMP, GL_CLAMP_TO_BORDER, GL_CLAMP_TO_EDGE, GL_REPEAT, GL_MIRRORED_REPEAT};
  const Case cases[] = {
      {"TextureMinFilterCB",
       {"mfNearest", "mfLinear", "mfNearestMipmapNearest", "mfLinearMipmapNearest", "mfNearestMipmapLinear",
        "mfLinearMipmapLinear"},
       {GL_NEAREST, GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR,
        GL_LINEAR_MIPMAP_LINEAR}},
      {"TextureMagFilterCB", {"fNearest", "mfLinear"}, {GL_NEAREST, GL_LINEAR}},
      {"TextureWrapSCB", wraps, wrapValues},
      {"TextureWrapTCB", wraps, wrapValues},
  };
  for (const Case& c : cases) {
    const TStrings& lines = Box(c.box).Items();
    // The counts must match before the loop, which uses the box's indices on the expected vectors.
    ASSERT_EQ(lines.Count(), static_cast<int>(c.lines.size())) << c.box;
    for (int i = 0; i < lines.Count(); ++i) {
      EXPECT_EQ(lines[i], c.lines[i]) << c.box;
      // Each line carries its GL constant as the attached object, so text and value are checked as
      // a pair.
      EXPECT_EQ(static_cast<GLenum>(lines.Objects(i)), c.values[i]) << c.box;
    }
  }
  EXPECT_EQ(form_->Name(), "Item2DSettingsForm");
  EXPECT_EQ(D::Find<TLabel>(*form_, "TextureWrapLab").Caption(), "Texture Wrap:");
  EXPECT_EQ(Box("TextureWrapSCB").Tag(), 0);
  EXPECT_EQ(Box("TextureWrapTCB").Tag(), 1);
  EXPECT_EQ(Box("TextureMagFilterCB").Tag(), 1);

  std::unique_ptr<TDerivedSettingsForm> derived(NewForm<TDerivedSettingsForm>(nullptr));
  EXPECT_EQ(derived->Name(), "DerivedSettingsForm");
  EXPECT_EQ(D::Find<TComboBox>(*derived, "TextureMinFilterCB").Items().Count(), 6) << "inherited and filled";
  // The box is measured on form_ and the label on the derived form. That works because both get
  // their boxes from the same base layout.
  EXPECT_GE(D::Find<TLabel>(*derived, "OwnLab").Top(), Box("TextureWrapTCB").Top() + Box("TextureWrapTCB").Height());
}

TEST_F(Item2DSettingsFormTest, BindingShowsTheItemsValuesWithoutChangingIt) {
  auto item = ReadyItem<TTestItem>();
  item->SetTextureMinFilter(GL_NEAREST_MIPMAP_LINEAR);
  item->SetTextureMagFilter(GL_NEAREST);
  item->SetTextureWrapS(GL_CLAMP_TO_EDGE);
  item->SetTextureWrapT(GL_MIRRORED_REPEAT);
  // The four setters post jobs of their own. They are finished and forgotten first, so that a job
  // found after binding could only come from the binding.
  ASSERT_TRUE(WaitIdle(*item));
  ForgetJobs();

  form_->SetItem(item.get());
  // Pending events and dispatched calls are run before the checks, so a change set off late by
  // filling the boxes would show too.
  D::ProcessEvents();
  dispatcher_.Pump();
  EXPECT_EQ(form_->Item(), item.get());
  EXPECT_EQ(Shown("TextureMinFilterCB"), "mfNearestMipmapLinear");
  EXPECT_EQ(Shown("TextureMagFilterCB"), "fNearest");
  EXPECT_EQ(Shown("TextureWrapSCB"), "twClampToEdge");
  EXPECT_EQ(Shown("TextureWrapTCB"), "twMirroredRepeat");
  EXPECT_EQ(item->Status(), isNormal);
  EXPECT_EQ(item->UpdateCount(), 0);
  EXPECT_TRUE(JobsOf(item.get()).empty()) << "binding posts no job";

  // A value that no line holds leaves that box as it was.
  auto other = ReadyItem<TTestItem>();
  // GL_REPEAT is a wrap mode and so on no line of the filter box, which keeps the text of the item
  // before. The wrap box still loads the new item's value: each box is filled on its own.
  other->SetTextureMinFilter(GL_REPEAT);
  ASSERT_TRUE(WaitIdle(*other));
  form_->SetItem(other.get());
  EXPECT_EQ(Shown("TextureMinFilterCB"), "mfNearestMipmapLinear");
  EXPECT_EQ(Shown("TextureWrapSCB"), "twRepeat");

  form_->SetItem(nullptr);
  EXPECT_EQ(form_->Item(), nullptr);
  EXPECT_EQ(Shown("TextureWrapSCB"), "twRepeat") << "unbinding loads nothing";
  EXPECT_TRUE(exceptions_.Messages().empty());
}

TEST_F(Item2DSettingsFormTest, ChoosingALineSetsThatValueOnTheItemAndItsStoredName) {
  auto item = LoadedTexture();
  form_->SetItem(item.get());
  // The form must work as a docked child, not only as a window of its own.
  ASSERT_FALSE(form_->IsTopLevel());
  struct Case {
    const char* box;
    const char* line;
    const char* storedKey;
    GLenum (TItem2D::*getter)() const;
    GLenum value;
  };
  const Case cases[] = {
      {"TextureMinFilterCB", "mfLinearMipmapNearest", "TextureMinFilter", &TItem2D::TextureMinFilter,
       GL_LINEAR_MIPMAP_NEAREST},
      {"TextureMagFilterCB", "fNearest", "TextureMagFilter", &TItem2D::TextureMagFilter, GL_NEAREST},
      {"TextureWrapSCB", "twClampToBorder", "TextureWrapS", &TItem2D::TextureWrapS, GL_CLAMP_TO_BORDER},
      {"TextureWrapTCB", "twClamp", "TextureWrapT", &TItem2D::TextureWrapT, GL_CLAMP},
  };
  for (const Case& c : cases) {
    // All four settings are taken before and after the choice. Exactly one may differ, so each
    // case must choose a value that the item does not have yet.
    const GLenum before[] = {item->TextureMinFilter(), item->TextureMagFilter(), item->TextureWrapS(),
                             item->TextureWrapT()};
    D::ChooseLine(Box(c.box), c.line);
    EXPECT_EQ(((*item).*c.getter)(), c.value) << c.box;
    EXPECT_FALSE(ChainOf(item.get()).empty()) << c.box << ": the change recomputes the item";
    ASSERT_TRUE(WaitIdle(*item));
    // Without this the next case could find its chain filled by the jobs of this one.
    ForgetJobs();
    EXPECT_EQ(Shown(c.box), c.line);
    // Settings are stored by name, not by GL number: after the first case the key
    // "TextureMinFilter" holds "mfLinearMipmapNearest".
    TutlMCFSection section;
    item->SaveSettings(section);
    EXPECT_EQ(section.GetString(c.storedKey), c.line);
    const GLenum after[] = {item->TextureMinFilter(), item->TextureMagFilter(), item->TextureWrapS(),
                            item->TextureWrapT()};
    int changed = 0;
    for (int i = 0; i < 4; ++i) changed += before[i] != after[i];
    EXPECT_EQ(changed, 1) << c.box << " changes its own value only";
  }
  EXPECT_TRUE(exceptions_.Messages().empty());
}

TEST_F(Item2DSettingsFormTest, AnItemOfAnotherClassIsRefused) {
  TPlainItem plain;
  try {
    // Called directly, so the exception arrives here. The failure below it is reached only if
    // nothing was thrown.
    form_->SetItem(&plain);
    ADD_FAILURE() << "a plain item was shown";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "invalid item type");
  }
  // These exceptions arise while the driver works the boxes and end up in the list, one message
  // for each of the two choices.
  D::ChooseLine(Box("TextureWrapSCB"), "twClamp");
  D::ChooseLine(Box("TextureMinFilterCB"), "mfLinear");
  EXPECT_EQ(exceptions_.Messages(), (std::vector<std::string>{"invalid item type", "invalid item type"}));
  // The plain item is a local, so the form lets go of it before it goes out of scope.
  form_->SetItem(nullptr);
}

}  // namespace
}  // namespace tsq::test
