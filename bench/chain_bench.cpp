// Recomputing buffered items through the real render thread and update protocol, against the
// same GL work done directly in one context.
//
// Chain recompute: a change of a source item flows through ten pass-through items (each drawing
// its source through the one-line shader) until the last one has its new preview. The baseline
// draws the same eleven textures in one context, the first filled, each next one from the one
// before through the same shader, and reads each one's preview back the way an item does:
// mipmaps, a 75 × 75 pass with the texture flipped, and the read-back of that picture.
//
// Single change: one gain change of one consumer until its preview is updated, against one
// pass and its preview read-back.
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_driver.h"
#include "bench_gl.h"
#include "bench_pass_item.h"
#include "bench_pass_shader.h"
#include "bench_raw_gl.h"
#include "foundation/stream.h"
#include "gl/bitmap_data.h"
#include "item_bench_world.h"
#include "render/render_helpers.h"

namespace tsq::bench {
namespace {

constexpr int kChainLength = 10;

// ---- the raw GL side

class TRawChain {
public:
  TRawChain(int size, int passes) : size_(size), program_(MakeBenchPassProgram()), preview_(size) {
    for (int i = 0; i < passes; ++i) targets_.push_back(MakeTarget(size, size, GL_RGBA8, GL_RGBA));
    gainLocation_ = gl::glGetUniformLocation(program_->ID(), "gain");
    sourceLocation_ = gl::glGetUniformLocation(program_->ID(), "source");
  }

  // The first target filled with gain, every next one drawn from the one before; each previewed.
  // From 1 on, the first target is left as it is and the passes start from it.
  void Run(float gain, size_t from = 0) {
    TBenchGL::Context();
    for (size_t i = from; i < targets_.size(); ++i) {
      gl::glBindFramebuffer(GL_FRAMEBUFFER, targets_[i].framebuffer);
      gl::glViewport(0, 0, size_, size_);
      if (i == 0) {
        gl::glClearColor(gain, gain, gain, 1);
        gl::glClear(GL_COLOR_BUFFER_BIT);
      } else {
        Pass(targets_[i - 1].texture, gain);
      }
      gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
      preview_.Run(targets_[i].texture);
    }
  }

  GLuint Texture(size_t index) const { return targets_[index].texture; }

private:
  void Pass(GLuint source, float gain) {
    ClearColorBuffer();
    BeginUnitOrtho();
    BindSampled(source);
    gl::glUseProgram(program_->ID());
    gl::glUniform1i(sourceLocation_, 0);
    gl::glUniform1f(gainLocation_, gain);
    UnitQuad();
    gl::glUseProgram(0);
    UnbindItemTexture();
    EndUnitOrtho();
  }

  int size_;
  std::unique_ptr<TglcShaderProgram> program_;
  GLint gainLocation_ = -1, sourceLocation_ = -1;
  std::vector<TRawTarget> targets_;
  TRawPreview preview_;
};

// ---- the items

// A filled source and the pass-through items behind it, settled.
class TItemChain {
public:
  TItemChain(int size, int length) {
    items_.push_back(CreateItem<TBenchPassItem>(0));
    items_[0]->WithUpdate(TItemProperties(), [&] {
      items_[0]->SetFormat(tfRGBA8ub4);
      items_[0]->SetSize(size, size);
    });
    for (int i = 0; i < length; ++i) {
      items_.push_back(CreateItem<TBenchPassItem>(1));
      items_.back()->SetSource(0, items_[items_.size() - 2].get());
    }
    Settle();
  }

  TBenchPassItem& First() { return *items_.front(); }
  TBenchPassItem& Last() { return *items_.back(); }

  // Flips the gain of one item and waits until every item has its new result and preview.
  void Change(TBenchPassItem& item) {
    item.SetGain(item.Gain() == 1 ? 0.5f : 1);
    Settle();
  }

  void Settle() {
    for (auto& item : items_) TItemBenchWorld::Get().WaitIdle(*item);
    if (!Last().Preview()) throw Exception("the chain's last item has no preview");
  }

  // The last item's result must be the source's grey carried through every pass: a benchmark
  // that measured items doing nothing would be worth nothing.
  void Verify() {
    TMemoryStream stream;
    Last().SaveToStream(stream, ftRAW);
    stream.SetPosition(0);
    TglBitmapData result;
    result.LoadFromStream(stream);
    const int expected = static_cast<int>(First().Gain() * 255 + 0.5f);
    if (!result.Data() || std::abs(result.Data()[0] - expected) > 2)
      throw Exception("the chain's last item does not show its source");
  }

private:
  std::vector<TItemPtr<TBenchPassItem>> items_;
};

struct TChainCase {
  std::unique_ptr<TItemChain> items;
  std::unique_ptr<TRawChain> raw;
  float gain = 1;
};

const TBenchRegistrar chain("chain recompute", [](std::vector<TBenchCase>& cases) {
  TItemBenchWorld::Get();
  for (int size : BenchSizes()) {
    auto c = std::make_shared<TChainCase>();
    c->items = std::make_unique<TItemChain>(size, kChainLength);
    c->items->Change(c->items->First());
    c->items->Verify();
    c->raw = std::make_unique<TRawChain>(size, kChainLength + 1);
    cases.push_back({"chain recompute, 10 items", SizeName(size), [c] { c->items->Change(c->items->First()); },
                     [c] { c->raw->Run(c->gain = c->gain == 1 ? 0.5f : 1); },
                     "11 raw GL passes + previews, one context", 1.15});
  }
});

const TBenchRegistrar single("single change", [](std::vector<TBenchCase>& cases) {
  TItemBenchWorld::Get();
  for (int size : BenchSizes()) {
    auto c = std::make_shared<TChainCase>();
    c->items = std::make_unique<TItemChain>(size, 1);
    c->raw = std::make_unique<TRawChain>(size, 2);
    c->raw->Run(1);
    cases.push_back({"single value change", SizeName(size), [c] { c->items->Change(c->items->Last()); },
                     [c] { c->raw->Run(c->gain = c->gain == 1 ? 0.5f : 1, 1); },
                     "1 raw GL pass + preview", 1.1});
  }
});

// Saving a texture while its item recomputes: the read-back is queued behind the item's job,
// whose continuation needs the GUI thread that waits for the read-back. Against the same pass,
// preview and read-back in one context.
struct TSaveCase {
  std::unique_ptr<TItemChain> items;
  std::unique_ptr<TRawChain> raw;
  float gain = 1;
  std::vector<uint8_t> pixels;
};

const TBenchRegistrar saveWhileBusy("save while recomputing", [](std::vector<TBenchCase>& cases) {
  TItemBenchWorld::Get();
  const int size = BenchSizes().front();
  auto c = std::make_shared<TSaveCase>();
  c->items = std::make_unique<TItemChain>(size, 1);
  c->raw = std::make_unique<TRawChain>(size, 2);
  c->raw->Run(1);
  c->pixels.resize(static_cast<size_t>(size) * size * 4);
  cases.push_back({"value change, then save its texture", SizeName(size),
                   [c] {
                     TBenchPassItem& item = c->items->Last();
                     item.SetGain(item.Gain() == 1 ? 0.5f : 1);
                     TMemoryStream stream;
                     item.SaveToStream(stream, ftRAW);
                     KeepAlive(stream.Memory());
                     c->items->Settle();
                   },
                   [c] {
                     c->raw->Run(c->gain = c->gain == 1 ? 0.5f : 1, 1);
                     gl::glBindTexture(GL_TEXTURE_2D, c->raw->Texture(1));
                     gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
                     gl::glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, c->pixels.data());
                     gl::glBindTexture(GL_TEXTURE_2D, 0);
                     KeepAlive(c->pixels.data());
                   },
                   "1 raw GL pass + preview + read-back", 2.0});
});

}  // namespace
}  // namespace tsq::bench
