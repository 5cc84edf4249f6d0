#include "items/item.h"

#include "foundation/logger.h"
#include "foundation/mcf_section.h"
#include "foundation/wait_serving_gui.h"

namespace tsq {
namespace {

// A caption pasted whole can be tens of megabytes; converting one that long to UTF-8 takes long
// enough to be seen (a 64 MiB caption held the GUI thread for 150 ms and more), so it converts
// beside the GUI thread. A short one converts in place: a thread for each of thousands of items
// would cost more than their conversions.
constexpr size_t kLongCaptionUnits = size_t{1} << 20;

std::string ReadCaption(const TutlMCFSection& section) {
  if (section.GetTextLength("Caption") < kLongCaptionUnits) return section.GetString("Caption", "");
  std::string caption;
  RunBesideGui([&] { caption = section.GetString("Caption", ""); });
  return caption;
}

}  // namespace

TItem::TItem() : position_(NextCascadePosition()) { SetStatus(isNormal); }

TItem::~TItem() = default;

void TItem::SetStatus(TItemStatus value) {
  if (value == status_) return;
  const TItemStatus old = status_;
  status_ = value;
  // Each handler gets the status as it is at its call: an earlier handler may have changed it.
  for (int i = statusHandlers_.Count() - 1; i >= 0; --i) {
    if (i >= statusHandlers_.Count()) continue;
    statusHandlers_.At(i)(this, status_, old);
  }
}

void TItem::AddStatusChangedHandler(TStatusChangedEvent handler) { statusHandlers_.Add(std::move(handler)); }

void TItem::RemoveStatusChangedHandler(const TStatusChangedEvent& handler) { statusHandlers_.Remove(handler); }

std::string TItem::GetDescription() const { return "unknown"; }

void TItem::SaveSettings(TutlMCFSection& section) {
  section.SetString("ClassName", ClassName());
  section.SetString("Caption", caption_);
  section.SetInt("PositionX", position_.X);
  section.SetInt("PositionY", position_.Y);
  // Older programs ignore the key; files without it keep the order of their items.
  section.SetInt("Stacking", stacking_);
}

void TItem::LoadSettings(TutlMCFSection& section) {
  // The class name is the project loader's business: it picked this class by it.
  caption_ = ReadCaption(section);
  position_.X = static_cast<int32_t>(section.GetInt("PositionX", 0));
  position_.Y = static_cast<int32_t>(section.GetInt("PositionY", 0));
  stacking_ = section.GetInt("Stacking", 0);
}

void TItem::SaveData(IutlFileWriter&, const std::string&) {}

void TItem::LoadData(IutlFileReader&, const std::string&) {}

void TItem::BeforeDestruction() { SetStatus(isDestroy); }

void TItem::Free() { delete this; }

void TItemDeleter::operator()(TItem* item) const {
  if (!item) return;
  // Freeing must go on whatever a handler does: an item that stayed half-destroyed would keep
  // its render jobs and its place in its sources' handler lists.
  try {
    item->BeforeDestruction();
  } catch (const std::exception& e) {
    Logger().ErrorException(item, "error while destroying an item", &e);
  } catch (...) {
    Logger().ErrorException(item, "error while destroying an item", nullptr);
  }
  item->Free();
}

}  // namespace tsq
