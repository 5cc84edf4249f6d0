#pragma once
// The base of every item whose result is a 2D texture on the graphics card. It adds the update
// protocol: a bracket (BeginUpdate ... EndUpdate) around every change, the set of properties
// changed since the item was last idle, and a chain of render-thread jobs that the closing of
// the last bracket starts, one job at a time, ending with a small preview picture. Each job runs
// on the render thread and hands its result back to the GUI thread in a continuation that closes
// the job's own bracket and so asks for the next job.
//
// Settings, status and handlers belong to the GUI thread. Jobs write only the item's GL objects
// and the results that their continuation takes over; what both threads read (size, format,
// texture name, sampling settings) is held in atomics.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/scope_exit.h"
#include "gl/bitmap_file_type.h"
#include "gl/bitmap_format.h"
#include "gl/gl_function_pointer.h"
#include "items/item.h"
#include "items/item_job_gate.h"
#include "items/item_properties.h"
#include "items/preview_layout.h"

namespace tsq {

class TBitmap;
class TStream;
class TglBitmapData;
class TglcFrameBufferObject;
class TglcTextureBuffer;
class TSharedDrawFrameBuffer;

// Whether a min filter samples mipmap levels.
bool IsMipmapFilter(GLenum minFilter);

class TItem2D : public TItem {
public:
  TItem2D();
  ~TItem2D() override;

  const char* ClassName() const override { return "TItem2D"; }

  // Render thread: the item's GL objects. Overrides call these and add their own.
  virtual void InitGL();
  virtual void FinishGL();

  // The result; asked on both threads. 0, 0 by 0 and tfEmpty when there is none.
  virtual GLuint GetTextureID() const = 0;
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  virtual TglBitmapFormat GetFormat() const = 0;

  // Opens a bracket that adds properties to the changed set; marks the item busy.
  virtual void BeginUpdate(TItemProperties properties);
  // Closes a bracket; the last one asks CanFinishUpdate, which either starts the next job (that
  // holds a bracket of its own) or lets the item become idle.
  void EndUpdate();
  int32_t UpdateCount() const { return updateCount_.load(); }
  TItemProperties ChangedProperties() const { return changedProperties_; }

  void AddPropertiesChangedHandler(TItemPropertiesChangedEvent handler);
  void RemovePropertiesChangedHandler(const TItemPropertiesChangedEvent& handler);

  GLenum TextureMinFilter() const { return textureMinFilter_.load(); }
  GLenum TextureMagFilter() const { return textureMagFilter_.load(); }
  GLenum TextureWrapS() const { return textureWrapS_.load(); }
  GLenum TextureWrapT() const { return textureWrapT_.load(); }
  void SetTextureMinFilter(GLenum value);
  void SetTextureMagFilter(GLenum value);
  void SetTextureWrapS(GLenum value);
  void SetTextureWrapT(GLenum value);

  // GUI thread: whatever samples the result minified outside the item's own jobs (the preview
  // window, a 3D item's maps) uses its mipmaps while it holds it. Without any user the result
  // keeps its level 0 alone, a third less memory; mipmaps an item had stay until it computes
  // its result anew.
  void AddMipmapUser();
  void RemoveMipmapUser();
  // Read by the render thread's jobs, which make the result with or without mipmaps.
  bool MipmapsWanted() const { return mipmapUsers_.load() > 0; }
  // GUI thread: mipmaps that a user came for are still being added to the result held now, which
  // meanwhile samples its level 0 alone. They come without a change of status: the result
  // stays the same, so its consumers have nothing to wait for and the project nothing to save.
  bool MipmapsOnTheWay() const { return mipmapJobs_.load() > 0; }
  // Render thread: gives the result held now its mipmaps in place, unless it has them, for a
  // consumer's job that samples it minified (BindSourceTexture). Jobs run one after another, so
  // no job of the item itself is changing the result meanwhile; the mipmaps stay until the item
  // computes its result anew. Const: the storage of the result is the render thread's, not a
  // setting of the item.
  virtual void AddMipmapsInPlace() const {}

  // The preview that node windows draw; nullptr while there is none.
  const TBitmap* Preview() const { return preview_.get(); }
  const TPreviewRect& PreviewRect() const { return previewRect_; }

  // GUI thread: writes the result texture into stream as an image file of that type: the pixels
  // are read back on the render thread, then encoded on a thread of their own, while the GUI
  // thread serves its events. Raises the read-back's or the encoding's own failure, or "timeout"
  // when the render thread did not run the read-back at all; the stream is then not touched any
  // further.
  void SaveToStream(TStream& stream, TglBitmapFileType fileType);

  std::string GetDescription() const override;
  void DrawPreview(TCanvas& canvas) override;
  void SaveSettings(TutlMCFSection& section) override;
  void LoadSettings(TutlMCFSection& section) override;

  void AfterConstruction() override;
  void BeforeDestruction() override;
  // Returns at once; the item is freed once the render thread released its GL objects, after
  // every job posted for it (item_release.h).
  void Free() override;

protected:
  // Asked when the last bracket closes: true lets the item become idle; false means a job was
  // started. Overrides start their own jobs first and ask the inherited answer last.
  virtual bool CanFinishUpdate();
  // GUI thread: the first mipmap user came. Overrides add the mipmaps to the result the item
  // holds (PostAddMipmaps), unless a job to come makes its result with them.
  virtual void MipmapsRequested() {}
  // GUI thread: a job that gives the result held now its mipmaps (AddMipmapsInPlace). It opens
  // no update bracket: neither the status nor the changed set moves, and a load or a change
  // right after it is taken as if it were not there; the render queue runs it before them.
  void PostAddMipmaps();
  // Starts the preview job; false when there is nothing to preview.
  bool UpdatePreview();
  // BeginUpdate(properties), change(), EndUpdate, the bracket closed also when change raises.
  template <class Change>
  void WithUpdate(TItemProperties properties, Change&& change) {
    BeginUpdate(properties);
    const TScopeExit endUpdate([this] { EndUpdate(); });
    change();
  }

  // How a job's continuation reaches the GUI thread: the render thread waits for a synchronised
  // call; a queued one it only hands over.
  enum class TContinuation { Synchronize, Queue };
  // Posts a job: work on the render thread, then continuation on the GUI thread, also when work
  // raised (the failure is then logged by the render queue). Neither runs once the item began to
  // be destroyed. name is a literal: the job keeps it.
  void PostJob(const char* name, std::function<void()> work, std::function<void()> continuation,
               TContinuation kind = TContinuation::Synchronize);
  // Runs work on the render thread and waits for it, serving GUI events meanwhile. Raises work's
  // exception, "timeout" when the render thread does not come to it (WaitForSyncMsg), or "the
  // item is being deleted" when the item began to go before work could run; work cannot start
  // any more once this returned.
  void RunSyncJob(const char* name, std::function<void()> work);
  // False while GL objects made on the render thread may still exist: an item is freed without
  // their release only when the render thread does not run it at all (FinishPendingItemReleases).
  // Destructors leave them alone then.
  bool GLReleased() const { return glReleased_; }
  // Render thread: hands continuation to the GUI thread without waiting for it; it does nothing
  // once the item began to be destroyed.
  void QueueContinuation(std::function<void()> continuation);
  // Render thread, from InitGL to FinishGL: the framebuffer that every item draws into, with
  // its own texture attached for the draw.
  TSharedDrawFrameBuffer& DrawFrameBuffer() const { return *drawFrameBuffer_; }

private:
  void RenderPreview();
  // Render thread: the preview framebuffer at that size, its texture allocated once per size.
  void SizePreviewFrameBuffer(int32_t width, int32_t height);
  void FinishPreview();
  // GUI thread: the preview picture made from the new preview's image file, with its place.
  void TakeNewPreview();
  void LoadTextureSettings(TutlMCFSection& section);
  // Render thread: the result texture's pixels.
  void ReadBack(TglBitmapData& data);
  void SetTextureSetting(std::atomic<GLenum>& field, GLenum value);
  // Jobs run through it; shut when the item begins to be destroyed.
  TJobGatePtr jobGate_ = std::make_shared<TJobGate>();

  // Render thread, then taken over by FinishPreview.
  std::unique_ptr<TStream> newPreview_;
  TPreviewRect newPreviewRect_;
  std::unique_ptr<TSharedDrawFrameBuffer> drawFrameBuffer_;
  TglcFrameBufferObject* previewFrameBuffer_ = nullptr;  // the shared one, the preview attached
  std::unique_ptr<TglcTextureBuffer> previewTextureBuffer_;
  bool glReleased_ = true;                             // no GL objects made, or all freed again

  // GUI thread.
  std::unique_ptr<TBitmap> preview_;
  TPreviewRect previewRect_;
  std::atomic<int32_t> updateCount_{0};
  std::atomic<int32_t> mipmapUsers_{0};
  std::atomic<int32_t> mipmapJobs_{0};  // posted by PostAddMipmaps, their continuation not run yet
  TItemProperties changedProperties_;
  TMethodEventList<TItem2D*, TItemProperties, TItemProperties, TItemProperties> propertyHandlers_;

  std::atomic<GLenum> textureMinFilter_{GL_LINEAR_MIPMAP_LINEAR};
  std::atomic<GLenum> textureMagFilter_{GL_LINEAR};
  std::atomic<GLenum> textureWrapS_{GL_REPEAT};
  std::atomic<GLenum> textureWrapT_{GL_REPEAT};
};

}  // namespace tsq
