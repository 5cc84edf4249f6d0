#include "ui/load_anim_ticker.h"

#include <vector>

#include "kit/canvas.h"
#include "kit/timer.h"
#include "ui/load_anim_gif.h"

namespace tsq {
namespace {

constexpr uint32_t kAnimationInterval = 10;

}  // namespace

TLoadAnimTicker& TLoadAnimTicker::Instance() {
  static TLoadAnimTicker* ticker = new TLoadAnimTicker;
  return *ticker;
}

TLoadAnimTicker::TLoadAnimTicker() : timer_(new TTimer) {
  timer_->SetInterval(kAnimationInterval);
  timer_->SetEnabled(false);
  timer_->SetOnTimer([this](TComponent*) { Tick(); });
}

void TLoadAnimTicker::SetShowing(ILoadAnimView& view, bool showing) {
  if (showing)
    views_.insert(&view);
  else
    views_.erase(&view);
  timer_->SetEnabled(!views_.empty());
}

void TLoadAnimTicker::Tick() {
  TAnimatedGif& gif = LoadAnimGif();
  const int shown = gif.CurrentFrame();
  // The windows scale the new frame to their squares as they draw it, once for all of them.
  gif.Advance();
  if (gif.CurrentFrame() == shown) return;
  RedrawViewsInView();
}

void TLoadAnimTicker::RedrawViewsInView() {
  // A redraw may end a view's animation (its item settles meanwhile) and so change the set.
  std::vector<ILoadAnimView*> inView;
  for (auto view = views_.begin(); view != views_.end();)
    if ((*view)->LoadAnimInView())
      inView.push_back(*view++);
    else
      view = views_.erase(view);
  timer_->SetEnabled(!views_.empty());
  for (ILoadAnimView* view : inView)
    if (views_.count(view)) view->RedrawLoadAnim();
}

}  // namespace tsq
