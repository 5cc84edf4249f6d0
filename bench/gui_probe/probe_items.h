#pragma once
// Items as the program's commands make them, with pictures of the probe's own.
#include <string>

#include "foundation/exception.h"
#include "items/item_class.h"
#include "items/item_list.h"

namespace tsq {
class TTextureItem;
}

namespace tsq::bench {

template <class T>
T& AddItem() {
  const TItemClass* itemClass = FindItemClass(T::kClassName);
  if (!itemClass) throw Exception(std::string("no item class ") + T::kClassName);
  auto* item = dynamic_cast<T*>(ItemList().AddItem(*itemClass));
  if (!item) throw Exception(std::string("not made: ") + T::kClassName);
  return *item;
}

// A square picture of noise, so that a blur has something to average; written once per size
// and kind (".bmp", ".png") into dir.
std::string WritePicture(const std::string& dir, int size, const std::string& extension = ".bmp");

// A texture item loading that picture.
TTextureItem& AddTexture(const std::string& dir, int size);

}  // namespace tsq::bench
