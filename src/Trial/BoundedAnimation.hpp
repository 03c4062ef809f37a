#pragma once
// The host animation loops a reset runs until an awaited frame (a doll standing, a move's spawning
// frame), each within a bound: a state the host never reaches must not hang the game.
namespace BoundedAnimation {

// More steps than any awaited frame of the host's moves takes.
inline constexpr int stepLimit = 1000;

// Steps until `done` holds; false when it still does not after the bound.
template <typename Step, typename Done>
bool stepUntil(Step step, Done done) {
    for (int i = 0; i < stepLimit; i++) {
        if (done()) {
            return true;
        }
        step();
    }
    return done();
}

} // namespace BoundedAnimation
