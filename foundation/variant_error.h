#pragma once
// Failures of converting a stored value of one type into another (text that is no number, a
// number too large for the target).
#include "foundation/exception.h"

namespace tsq {

TSQ_DECLARE_EXCEPTION(EVariantError, Exception);
TSQ_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError);
TSQ_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError);

}  // namespace tsq
