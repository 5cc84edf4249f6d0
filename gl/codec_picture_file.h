#pragma once
// The readers of bitmap data for the formats that a codec library decodes (PNG, JPEG): one way
// from the decoder's outcome to what a reader answers.
#include <functional>

#include "foundation/stream.h"
#include "picture/decoded_picture.h"

namespace tsq {

class TglBitmapData;

using TPictureDecoder = std::function<TDecodeResult(TStream& stream, const TPictureSizeCheck& checkSize)>;

// Decodes the stream with decode into data. False, with the stream back where it was, when the
// stream is no file of the format, and when its data did not decode: a decoding error never
// escapes, it goes to the log (formatName names the format there) and the next reader gets its
// chance. A picture refused for its size or cost is no broken file: that raises, with the reason.
bool LoadCodecPicture(TglBitmapData& data, TStream& stream, const char* formatName, const TPictureDecoder& decode);

}  // namespace tsq
