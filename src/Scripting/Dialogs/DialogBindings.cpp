/*
 * Exposes VornStand to Lua as the usertype StandDialog. The lambdas only forward, so a script
 * drives the dialog itself: it calls update and render each frame, passes on key presses, and
 * writes hidden = false to bring the new dialog into view.
 */
#include "Scripting/Dialogs/DialogBindings.hpp"
#include <memory>
#include <string>
#include <vector>
#include "Scripting/Dialogs/VornStand.hpp"
#include "Scripting/Lua/LuaUsertype.hpp"
#include "VornLib/Host.hpp"

namespace Dialogs {

void registerDialogs(Scripting::Lua::State& state) {
    using Lines = std::vector<std::string>;
    // getCurrentDialog and the # operator both give the lines still queued, without the current
    // one: a dialog made from three lines starts at 2.
    Scripting::Lua::Usertype<VornStand>(state, "StandDialog")
            .constructors(
                    // The battle's own two characters.
                    [](const Lines& lines) {
                        // The two characters are read when the script makes the dialog, not at
                        // registration, so each dialog gets the pair set at that moment.
                        return std::make_unique<VornStand>(lines, VornLib::leftPlayerCharacter,
                                                           VornLib::rightPlayerCharacter);
                    },
                    [](const Lines& lines, VornLib::Character left, VornLib::Character right) {
                        return std::make_unique<VornStand>(lines, left, right);
                    })
            .method("update", [](VornStand& self) { self.update(); })
            .method("onKeyPress", [](VornStand& self) { return self.onKeyPress(); })
            .method("render", [](VornStand& self) { self.render(); })
            .property(
                    "hidden", [](const VornStand& self) { return self.isHidden(); },
                    [](VornStand& self, bool hidden) { self.setHidden(hidden); })
            .method("getCurrentDialog", [](VornStand& self) { return self.getCurrentDialog(); })
            .method("isAnimationFinished", [](const VornStand& self) { return self.isAnimationFinished(); })
            .method("finishAnimations", [](VornStand& self) { self.finishAnimations(); })
            .metamethod("__len", [](VornStand& self) { return self.getCurrentDialog(); });
}

} // namespace Dialogs
