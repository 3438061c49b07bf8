/*
 * Binds no shadow font and sets the shading flag to 1.
 */
#include "flow/win/flow_state.h"

#include "flow/win/panel_text.h"

namespace flow {

void reset_flow_state() {
  bind_shadow_font(nullptr, nullptr, nullptr, 0);
  shading_flag = 1;
}

}  // namespace flow
