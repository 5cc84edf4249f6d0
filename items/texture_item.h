#pragma once
// An item that holds a picture loaded from an image file (or from project data), converted to a
// chosen pixel format; its result is a GL texture made on the render thread.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "items/item_2d.h"

namespace tsq {

class TglBitmap2D;
class TglBitmapData;
class TTextureItem;

// GUI thread, as a load ends without a picture: the reason, the reader's or the converter's
// message. The item is still updating then, and has no texture.
using TTextureLoadFailedEvent = std::function<void(TTextureItem& item, const std::string& reason)>;

class TTextureItem : public TItem2D {
public:
  static constexpr const char* kClassName = "TTextureItem";

  TTextureItem();
  ~TTextureItem() override;

  const char* ClassName() const override { return kClassName; }

  // Loads the file on the render thread and returns at once; the item stays updating until the
  // load has finished. tfEmpty keeps the current format. Raises "item is already updating" while
  // another load is under way.
  void LoadFromFile(const std::string& fileName, TglBitmapFormat format);
  // Loads project data and waits for it; raises "timeout" when the render thread did not answer.
  void LoadFromStream(TStream& stream);
  // A load that fails is announced here; the item itself shows nothing.
  void SetOnLoadFailed(TTextureLoadFailedEvent handler) { onLoadFailed_ = std::move(handler); }

  GLuint GetTextureID() const override { return textureId_.load(); }
  int32_t GetWidth() const override { return width_.load(); }
  int32_t GetHeight() const override { return height_.load(); }
  TglBitmapFormat GetFormat() const override { return format_.load(); }

  std::string GetDescription() const override;
  void SaveSettings(TutlMCFSection& section) override;
  void LoadSettings(TutlMCFSection& section) override;
  void SaveData(IutlFileWriter& writer, const std::string& name) override;
  void LoadData(IutlFileReader& reader, const std::string& name) override;

  void FinishGL() override;
  void AddMipmapsInPlace() const override;

protected:
  void MipmapsRequested() override;

private:
  // From now on the item answers no texture; the texture object goes on the render thread, in
  // the load job, after every job queued before that may still draw it.
  std::shared_ptr<TglBitmap2D> TakeTextureAway();
  // Render thread: loads, converts and uploads into the retired texture's name (it goes in any
  // case), then queues FinishLoad for the GUI thread.
  void LoadTextureGL(std::shared_ptr<TglBitmap2D> retired);
  void LoadPicture(TglBitmapData& data);
  void FinishLoad();
  // GUI thread: returns once no picture is on its way any more, so that what is saved is the
  // picture the user chose and not the empty state in between. Raises "timeout" when the render
  // thread does not answer.
  void WaitForPendingLoad();

  // Written by the load job, taken over by FinishLoad.
  std::string loadError_;
  std::unique_ptr<TglBitmap2D> newTexture_;
  bool newTextureHasMipmaps_ = false;
  std::string fileName_;
  TStream* loadStream_ = nullptr;

  // GUI thread.
  TTextureLoadFailedEvent onLoadFailed_;
  std::unique_ptr<TglBitmap2D> texture_;
  // From the start of a load until FinishLoad took its result.
  bool loadPending_ = false;

  // Read on both threads.
  std::atomic<TglBitmapFormat> format_{tfRGBA8ui1};
  std::atomic<GLuint> textureId_{0};
  std::atomic<int32_t> width_{0};
  std::atomic<int32_t> height_{0};
};

}  // namespace tsq
