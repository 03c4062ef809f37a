#pragma once
// An intro, outro or pack animation, played once per game frame by its owner.

class BattleAnimation {
public:
    virtual ~BattleAnimation() = default;
    // One frame; true while the animation goes on, false once it has finished.
    virtual bool update() = 0;
    virtual void render() = 0;
    // The player pressed confirm or held cancel this frame.
    virtual void onKeyPressed() = 0;
};
