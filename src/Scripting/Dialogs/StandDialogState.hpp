#pragma once
// What a stand dialog is besides its pictures: the lines in their format, the queue, where the two
// portraits are and slide to, their alphas, the text's fade and the text box's height, with the
// dialog's console lines. Portable, so the motion is tested natively; VornStand draws it.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>
#include "VornLib/Vector2.hpp"

namespace Dialogs {

inline constexpr int noPortrait = -1;
inline constexpr int portraitsPerSide = 9;

// Portrait index of an expression letter (case-sensitive): H E S C A D W c, a space for none, any
// other letter the ninth picture's neighbour (7).
int expressionIndex(char letter);

struct DialogLine {
    int rightExpression = noPortrait;
    int leftExpression = noPortrait;
    bool leftSpeaks = false;
    std::string text;
    // The letters as written, for the console ('L', then the left and right expression letters).
    char speakerLetter = ' ';
    char leftLetter = ' ';
    char rightLetter = ' ';
};
// A line shorter than its three leading characters reads the missing ones as blanks: a right speaker
// and no portraits, never a character beyond the string.
DialogLine readDialogLine(const std::string& line);

class StandDialogState {
public:
    // renderText draws a line's text with its speaker's font; it is called for the first line here and
    // for each later one when it becomes current.
    using RenderText = std::function<void(const std::string& text, bool leftSpeaks)>;
    explicit StandDialogState(RenderText renderText) : _renderText(std::move(renderText)) {}
    // The first line becomes current, both portraits off screen; the others are queued.
    void addLines(const std::vector<std::string>& lines);

    void update();
    bool onKeyPress();
    void setHidden(bool hidden);
    bool isHidden() const { return !_shown; }
    unsigned getCurrentDialog() const { return static_cast<unsigned>(_queue.size()); }
    // What the queued lines hold on the heap (a script's dialogs count against its memory limit).
    std::size_t heldBytes() const;
    bool isAnimationFinished() const;
    void finishAnimations();

    using Position = VornLib::Vector2<float>;
    const Position& leftPosition() const { return _leftPosition; }
    const Position& rightPosition() const { return _rightPosition; }
    const Position& leftTarget() const { return _leftTarget; }
    const Position& rightTarget() const { return _rightTarget; }
    int leftExpression() const { return _leftExpression; }
    int rightExpression() const { return _rightExpression; }
    bool leftSpeaks() const { return _leftSpeaks; }
    std::uint8_t leftAlpha() const { return _leftAlpha; }
    std::uint8_t rightAlpha() const { return _rightAlpha; }
    std::uint8_t textAlpha() const { return _textAlpha; }
    unsigned boxHeight() const { return _boxHeight; }

private:
    void showTargets();

    RenderText _renderText;
    bool _shown = false;
    bool _hasCurrent = false;
    int _leftExpression = noPortrait;
    int _rightExpression = noPortrait;
    Position _leftPosition{0, 0};
    Position _rightPosition{0, 0};
    float _leftSpeed = 1;
    float _rightSpeed = 1;
    Position _leftTarget{0, 0};
    Position _rightTarget{0, 0};
    std::uint8_t _leftAlpha = 255;
    std::uint8_t _rightAlpha = 255;
    std::int8_t _leftAlphaStep = 0;
    std::int8_t _rightAlphaStep = 0;
    bool _leftSpeaks = false;
    std::uint8_t _textAlpha = 0;
    unsigned _boxHeight = 0;
    std::deque<DialogLine> _queue;
};

} // namespace Dialogs
