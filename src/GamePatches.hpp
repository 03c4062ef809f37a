#pragma once
// The input hook: the running trial's say over both sides' keys.
#include "VornLib/Records.hpp"

namespace GamePatches {

// Redirects the host's per-side input update to onInputUpdate; once, at start-up.
void installInputHook();
// The hook: the host's own update, then the running trial's say over both sides' keys.
void __thiscall onInputUpdate(VornLib::InputObject* input);

} // namespace GamePatches
