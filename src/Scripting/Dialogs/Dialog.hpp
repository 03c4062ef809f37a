#pragma once
// A dialog an intro or outro script shows over the battle. Game thread only.

class Dialog {
public:
    virtual ~Dialog() = default;
    // One frame of animation.
    virtual void update() = 0;
    // Advances on a key press; false when the dialog is over.
    virtual bool onKeyPress() = 0;
    virtual void render() = 0;
    virtual void setHidden(bool hidden) = 0;
    // Lines still queued (the current one is not counted).
    virtual unsigned getCurrentDialog() = 0;

    bool isHidden() const { return !_shown; }

protected:
    bool _shown = false;
};
