/*
 * Keeps the motion and progress of a two-portrait dialog without drawing it. Lines are parsed by
 * readDialogLine; the first becomes current and the rest wait in a queue, from which onKeyPress
 * takes the next. setHidden and onKeyPress set targets and speeds, and each update moves
 * portraits, alphas, text fade and box height one step on. The dialog starts hidden, so nothing
 * comes into view before setHidden(false).
 */
#include "Scripting/Dialogs/StandDialogState.hpp"
#include <cmath>
#include "Common/Log.hpp"

namespace Dialogs {

namespace {

// Off screen on each side: where a portrait without an expression, or a hidden dialog's, waits.
constexpr float leftOutside = -512;
constexpr float rightOutside = 1152;
constexpr std::uint8_t quietAlpha = 160;
// Must divide 255 evenly, since update stops the fade on exactly 0 or 255; a full fade takes 17
// updates.
constexpr std::uint8_t textFade = 15;
// Must divide boxFullHeight evenly for the same reason: the box opens or closes in 16 updates, and
// any other remainder would step past the end test.
constexpr unsigned boxStep = 5;
constexpr unsigned boxFullHeight = 80;

const char* sideName(bool left) {
    return left ? "Left" : "Right";
}

// One portrait's slide: a share of the way to the target, snapping once it passes it.
void slide(VornLib::Vector2<float>& position, const VornLib::Vector2<float>& target, float speed) {
    // speed is a divisor of the remaining distance, so a larger one moves more slowly. From -512
    // to -96 with speed 10 the first step is 41.6 and the next 37.44; with speed 1 the whole way
    // is covered at once.
    const float stepX = (target.x - position.x) * (1 / speed);
    const float stepY = (target.y - position.y) * (1 / speed);
    position.x += stepX;
    position.y += stepY;
    if ((position.x > target.x && stepX >= 0) || (position.x < target.x && stepX <= 0)) {
        position.x = target.x;
    }
    if ((position.y > target.y && stepY >= 0) || (position.y < target.y && stepY <= 0)) {
        position.y = target.y;
    }
}

// Adds in int so that 250 + 6 is seen as 256 and capped at 255 instead of wrapping. The lower
// bound is quietAlpha, so a portrait dims but never fades out.
std::uint8_t stepAlpha(std::uint8_t alpha, std::int8_t step) {
    int next = alpha + step;
    next = next > 255 ? 255 : next;
    return static_cast<std::uint8_t>(next <= quietAlpha ? quietAlpha : next);
}

// Slides by a share of the rest close in without quite arriving, so two pixels on each axis count
// as there. A 416 pixel slide at speed 10 gets within that after 51 updates.
bool near(const VornLib::Vector2<float>& a, const VornLib::Vector2<float>& b) {
    return std::fabs(a.x - b.x) <= 2 && std::fabs(a.y - b.y) <= 2;
}

} // namespace

// Gives -1 to 8, which fits the nine portraits of a side. 'C' and 'c' are different pictures,
// while other lower-case letters fall to 7.
int expressionIndex(char letter) {
    switch (letter) {
        case 'H':
            return 0;
        case 'E':
            return 1;
        case 'S':
            return 2;
        case 'C':
            return 3;
        case 'A':
            return 4;
        case 'D':
            return 5;
        case 'W':
            return 6;
        case 'c':
            return 8;
        case ' ':
            return noPortrait;
        default:
            return 7;
    }
}

// "LHEHi" means the left side speaks, left portrait 0, right portrait 1, text "Hi". A first letter
// other than L or l makes the right side speak.
DialogLine readDialogLine(const std::string& line) {
    DialogLine result;
    result.speakerLetter = line.size() > 0 ? line[0] : ' ';
    result.leftLetter = line.size() > 1 ? line[1] : ' ';
    result.rightLetter = line.size() > 2 ? line[2] : ' ';
    result.leftSpeaks = result.speakerLetter == 'L' || result.speakerLetter == 'l';
    result.leftExpression = expressionIndex(result.leftLetter);
    result.rightExpression = expressionIndex(result.rightLetter);
    result.text = line.size() > 3 ? line.substr(3) : "";
    return result;
}

void StandDialogState::addLines(const std::vector<std::string>& lines) {
    for (const std::string& text : lines) {
        logLine("Process line %s", text.c_str());
        DialogLine line = readDialogLine(text);
        // Only the first line ever added becomes current here; a later call puts all its lines at
        // the end of the queue.
        if (!_hasCurrent) {
            _hasCurrent = true;
            _leftSpeaks = line.leftSpeaks;
            _leftExpression = line.leftExpression;
            _rightExpression = line.rightExpression;
            if (_renderText) {
                _renderText(line.text, _leftSpeaks);
            }
            // The text fades in from 0 for this line only. onKeyPress leaves the text alpha alone,
            // so later lines appear at the alpha already reached.
            _textAlpha = 0;
            _leftAlpha = _leftSpeaks ? 255 : quietAlpha;
            _rightAlpha = _leftSpeaks ? quietAlpha : 255;
            _leftAlphaStep = 0;
            _rightAlphaStep = 0;
            logLine("Current -> %s %s '%c'(%i) '%c'(%i)", sideName(_leftSpeaks), line.text.c_str(), line.leftLetter,
                    _leftExpression, line.rightLetter, _rightExpression);
            // Both portraits start off screen, the other one a little lower.
            _leftPosition = _leftTarget = {leftOutside, -32.0f + (_leftSpeaks ? 0 : 20)};
            _rightPosition = _rightTarget = {rightOutside, -32.0f + (_leftSpeaks ? 20 : 0)};
        } else {
            _queue.push_back(line);
            logLine("%u -> %s %s '%c'(%i) '%c'(%i)", static_cast<unsigned>(_queue.size()), sideName(line.leftSpeaks),
                    line.text.c_str(), line.leftLetter, line.leftExpression, line.rightLetter, line.rightExpression);
        }
    }
}

// The listening side stands 19 pixels further right and 20 lower than when it speaks: the left
// goes from -96 to -77, the right from 225 to 244. A side without a portrait keeps that height and
// only its x moves off screen.
void StandDialogState::showTargets() {
    _leftTarget = _leftSpeaks ? Position{-96, -32} : Position{-96 + 19, -32 + 20};
    _rightTarget = _leftSpeaks ? Position{225 + 19, -32 + 20} : Position{225, -32};
    if (_leftExpression == noPortrait) {
        _leftTarget.x = leftOutside;
    }
    if (_rightExpression == noPortrait) {
        _rightTarget.x = rightOutside;
    }
}

void StandDialogState::setHidden(bool hidden) {
    // Repeating the present state changes nothing, so a script may set it every frame without
    // resetting the speeds.
    if (hidden == !_shown) {
        return;
    }
    logLine("Set to%s hidden", hidden ? "" : " not");
    if (hidden) {
        // Only x changes, so the portraits leave sideways at their present height.
        _leftTarget.x = leftOutside;
        _rightTarget.x = rightOutside;
    } else {
        showTargets();
    }
    _leftSpeed = 10;
    _rightSpeed = 10;
    _shown = !hidden;
}

void StandDialogState::update() {
    slide(_leftPosition, _leftTarget, _leftSpeed);
    slide(_rightPosition, _rightTarget, _rightSpeed);
    _leftAlpha = stepAlpha(_leftAlpha, _leftAlphaStep);
    _rightAlpha = stepAlpha(_rightAlpha, _rightAlphaStep);
    if (_shown) {
        _textAlpha = static_cast<std::uint8_t>(_textAlpha == 255 ? 255 : _textAlpha + textFade);
        _boxHeight = _boxHeight == boxFullHeight ? boxFullHeight : _boxHeight + boxStep;
    } else {
        _textAlpha = static_cast<std::uint8_t>(_textAlpha == 0 ? 0 : _textAlpha - textFade);
        _boxHeight = _boxHeight == 0 ? 0 : _boxHeight - boxStep;
    }
}

// False means the dialog is over. While hidden, a press never advances the queue: it returns true,
// unless no line is left and the portraits have come to rest. While shown, a press on the last
// line ends the dialog even if the portraits still slide.
bool StandDialogState::onKeyPress() {
    logLine("Press !");
    if (_queue.empty() && isAnimationFinished()) {
        return false;
    }
    if (!_shown) {
        return true;
    }
    if (_queue.empty()) {
        return false;
    }
    logLine("Next dialog");
    // A copy, because the queue entry is removed below.
    const DialogLine line = _queue.front();
    _leftSpeaks = line.leftSpeaks;
    if (_renderText) {
        _renderText(line.text, _leftSpeaks);
    }
    // The targets follow the new speaker and the new expressions: a side that gets a portrait back
    // slides in, one the line leaves without a portrait slides out, faster.
    _leftExpression = line.leftExpression;
    _rightExpression = line.rightExpression;
    showTargets();
    _leftSpeed = _leftExpression == noPortrait ? 10 : 5;
    _rightSpeed = _rightExpression == noPortrait ? 10 : 5;
    // A full change is 95 / 15, truncated to 6 per update. From 160 that gives 250 after 15
    // updates and 256 after the 16th, which stepAlpha caps at 255. If the same side speaks again
    // after its fade has ended, the step is 0.
    _leftAlphaStep = static_cast<std::int8_t>(((_leftSpeaks ? 255 : quietAlpha) - _leftAlpha) / 15);
    _rightAlphaStep = static_cast<std::int8_t>(((_leftSpeaks ? quietAlpha : 255) - _rightAlpha) / 15);
    logLine("Current -> %s %s %i(%i) %i(%i) (%f, %f) (%f, %f)", sideName(_leftSpeaks), line.text.c_str(),
            _leftExpression, _leftExpression, _rightExpression, _rightExpression, _leftTarget.x, _leftTarget.y,
            _rightTarget.x, _rightTarget.y);
    _queue.pop_front();
    return true;
}

// Looks at the portraits alone; the text fade and the box may still be moving. A new, hidden
// dialog counts as finished, since its positions equal its targets.
bool StandDialogState::isAnimationFinished() const {
    return near(_leftPosition, _leftTarget) && near(_rightPosition, _rightTarget);
}

// Jumps to the end state for the present speaker and visibility. The alpha steps stay set, but
// they point towards these same end values, so the next update leaves the alphas unchanged.
void StandDialogState::finishAnimations() {
    _leftPosition = _leftTarget;
    _rightPosition = _rightTarget;
    _leftAlpha = _leftSpeaks ? 255 : quietAlpha;
    _rightAlpha = _leftSpeaks ? quietAlpha : 255;
    _textAlpha = _shown ? 255 : 0;
    _boxHeight = _shown ? boxFullHeight : 0;
}

// Covers waiting lines only, so the result shrinks as lines become current.
std::size_t StandDialogState::heldBytes() const {
    std::size_t bytes = 0;
    for (const DialogLine& line : _queue) {
        bytes += sizeof(DialogLine) + line.text.capacity();
    }
    return bytes;
}

} // namespace Dialogs
