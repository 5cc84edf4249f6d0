/*
 * Runs the job bound into a message; an empty one does nothing.
 */
#include "render/render_callback_msg.h"

namespace tsq {

void TRenderCallbackMsg::ExecuteCallback() {
  if (callback_) callback_();
}

void TSyncRenderCallbackMsg::ExecuteCallback() {
  if (callback_) callback_();
}

}  // namespace tsq
