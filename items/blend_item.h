#pragma once
// One layer of the blend generator: a source item drawn with a pair of GL blend factors and a
// placement rule. It is no item itself; the generator that owns it listens to its two events.
#include <cstdint>

#include "foundation/enum_helper.h"
#include "foundation/method_event.h"
#include "gl/gl_enum_names.h"

namespace tsq {

class TItem2D;
class TutlMCFSection;

// How a layer's source is placed in the result (names as stored; "bisStrech" is the stored name).
enum TBlendItemScale { bisNone, bisRepeat, bisProportional, bisStrech };
TSQ_ENUM_NAMES(TBlendItemScale, "bisNone", "bisRepeat", "bisProportional", "bisStrech");

class TBlendItem {
public:
  using TEvent = TMethodEvent<TBlendItem*>;

  TItem2D* Source() const { return source_; }
  TglcBlendFactor SrcFactor() const { return srcFactor_; }
  TglcBlendFactor DstFactor() const { return dstFactor_; }
  TBlendItemScale Scale() const { return scale_; }

  // Each setter does nothing for the value it already holds; otherwise it stores the value and
  // tells OnSourceChanged (the source) or OnChange (everything else).
  void SetSource(TItem2D* value);
  void SetSrcFactor(TglcBlendFactor value);
  void SetDstFactor(TglcBlendFactor value);
  void SetScale(TBlendItemScale value);

  TEvent OnSourceChanged;
  TEvent OnChange;

  // A factor outside the fifteen named ones is written as the empty string.
  void SaveSettings(TutlMCFSection& section) const;
  // Unknown factor or scale names raise their conversion errors.
  void LoadSettings(TutlMCFSection& section);

private:
  void Changed();

  TItem2D* source_ = nullptr;  // not owned
  TglcBlendFactor srcFactor_ = GL_ONE;
  TglcBlendFactor dstFactor_ = GL_ZERO;
  TBlendItemScale scale_ = bisNone;
};

}  // namespace tsq
