#pragma once
// The syntax errors of MCF text and bad value names.
#include "foundation/exception.h"

namespace tsq {

TSQ_DECLARE_EXCEPTION(EConfigException, Exception);

}  // namespace tsq
