// The loading animation's clock with many busy windows: a frame costs the windows in view, and a
// window out of view comes back once it paints the animation again.
#include <gtest/gtest.h>

#include <vector>

#include "kit/timer.h"
#include "ui/load_anim_ticker.h"

namespace tsq {
namespace {

class TCountingView : public ILoadAnimView {
public:
  explicit TCountingView(bool inView) : inView_(inView) {}
  bool LoadAnimInView() override {
    ++asked;
    return inView_;
  }
  void RedrawLoadAnim() override { ++redrawn; }
  void SetInView(bool inView) { inView_ = inView; }
  int asked = 0, redrawn = 0;

private:
  bool inView_;
};

struct TTickerViews {
  std::vector<TCountingView> views;
  TTickerViews(int outOfView, int inView) {
    views.reserve(outOfView + inView);
    for (int i = 0; i < outOfView + inView; ++i) views.emplace_back(i >= outOfView);
    for (TCountingView& view : views) TLoadAnimTicker::Instance().SetShowing(view, true);
  }
  ~TTickerViews() {
    for (TCountingView& view : views) TLoadAnimTicker::Instance().SetShowing(view, false);
  }
  int Asked() const {
    int asked = 0;
    for (const TCountingView& view : views) asked += view.asked;
    return asked;
  }
};

TEST(LoadAnimTicker, AFrameAsksOnlyTheWindowsInViewOnceTheOthersWereFoundOutOfView) {
  TLoadAnimTicker& ticker = TLoadAnimTicker::Instance();
  TTickerViews busy(5000, 3);
  ticker.RedrawViewsInView();
  EXPECT_EQ(busy.Asked(), 5003);
  for (int frame = 0; frame < 10; ++frame) ticker.RedrawViewsInView();
  EXPECT_EQ(busy.Asked(), 5003 + 10 * 3);
  for (int i = 0; i < 5000; ++i) EXPECT_EQ(busy.views[i].redrawn, 0);
  for (int i = 5000; i < 5003; ++i) EXPECT_EQ(busy.views[i].redrawn, 11);
  EXPECT_TRUE(ticker.Timer().Enabled());
}

TEST(LoadAnimTicker, AWindowThatComesIntoViewAndPaintsIsAnimatedAgain) {
  TLoadAnimTicker& ticker = TLoadAnimTicker::Instance();
  TTickerViews busy(1, 0);
  TCountingView& view = busy.views[0];
  ticker.RedrawViewsInView();
  // Nothing in view: the clock stops.
  EXPECT_FALSE(ticker.Timer().Enabled());
  // Scrolled into view, the window paints the frame that is due and shows the animation again.
  view.SetInView(true);
  ticker.SetShowing(view, true);
  EXPECT_TRUE(ticker.Timer().Enabled());
  ticker.RedrawViewsInView();
  EXPECT_EQ(view.redrawn, 1);
  EXPECT_EQ(view.asked, 2);
}

}  // namespace
}  // namespace tsq
