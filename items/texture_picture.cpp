#include "items/texture_picture.h"

#include "foundation/enum_helper.h"
#include "foundation/exception.h"

namespace tsq {

void LoadTexturePicture(TglBitmapData& data, TglBitmapFormat format, const std::function<void(TglBitmapData&)>& read) {
  // The picture becomes a texture in the item's format, which can take several times the bytes
  // of the file's pixels.
  data.SetConversionTarget(format);
  read(data);
  // Uploading the picture in its own format while the item reports another would hand every
  // consumer data it does not expect.
  if (!data.ConvertTo(format))
    throw Exception("unable to convert the picture to " + TutlEnumHelper<TglBitmapFormat>::ToString(format));
}

}  // namespace tsq
