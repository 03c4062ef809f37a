#include "GamePatches.hpp"
#include "Common/Log.hpp"
#include "Trial/TrialBase.hpp"
#include "VornLib/Address.hpp"
#include "VornLib/Patch.hpp"

namespace GamePatches {
namespace {

namespace A = VornLib::Address;

using InputUpdate = void(__thiscall*)(VornLib::InputObject*);

// Lives as long as the mod: the host calls through it every frame.
VornLib::CallRedirect<InputUpdate> inputUpdate;

} // namespace

void installInputHook() {
    if (inputUpdate) {
        return; // a second redirect would take the hook for the host's update
    }
    logLine("Hooked !");
    inputUpdate = VornLib::CallRedirect<InputUpdate>("input hook", A::inputUpdateCall, &onInputUpdate);
}

void __thiscall onInputUpdate(VornLib::InputObject* input) {
    inputUpdate.original()(input);
    if (!currentTrial) {
        return;
    }
    if (input == VornLib::hostRef<VornLib::InputObject*>(A::rightInputSource)) {
        input->keys = currentTrial->getDummyInputs();
    } else if (input == VornLib::hostRef<VornLib::InputObject*>(A::leftInputSource)) {
        currentTrial->editPlayerInputs(input->keys);
    }
}

} // namespace GamePatches
