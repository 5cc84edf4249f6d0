#pragma once
// The kernels of the blur generator, stored in projects by name.
#include "foundation/enum_helper.h"

namespace tsq {

enum TBlurType : int32_t { btAverageCircle, btAverageSquare, btGaussian };
TSQ_ENUM_NAMES(TBlurType, "btAverageCircle", "btAverageSquare", "btGaussian");

}  // namespace tsq
