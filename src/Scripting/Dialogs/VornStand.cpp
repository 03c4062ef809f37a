/*
 * Draws the dialog whose motion StandDialogState computes. The constructor makes a font per side,
 * loads all portraits up front and hands the lines to _state, which calls back into renderText
 * whenever a line becomes current. Methods that change _state then call syncBox, which copies box
 * height, text alpha and visibility to the members used for drawing and by Dialog::isHidden.
 * render reads the portraits' places and alphas straight from _state.
 */
#include "Scripting/Dialogs/VornStand.hpp"
#include <cstring>
#include "Common/Log.hpp"
#include "VornLib/Host.hpp"
#include "Widgets/MenuTheme.hpp"

using VornLib::DrawUtils::DxVornColor;

namespace {

// The portraits' file names: one Shift-JIS character each, in portrait order.
constexpr const char* portraitNames[Dialogs::portraitsPerSide] = {
        "\x8A\xF0", "\x8A\xBE", "\x8B\xC1", "\x8C\x88", "\x93\x7B", "\x95\x89", "\x95\x81", "\x97\x5D", "\x98\x66",
};
constexpr unsigned textBoxWidth = 624;
constexpr unsigned textBoxHeight = 80;

// Both fonts share a white first colour; the second, from the caller, tells the speakers apart:
// light blue for the left, light red for the right. The height grows by 2 for each unit of
// menuFontScale, so a scale of 1 gives 22.
void createFont(VornLib::SWRFont& font, std::uint8_t bottomR, std::uint8_t bottomG, std::uint8_t bottomB) {
    VornLib::FontDescription description{};
    std::strcpy(description.faceName, "MonoSpatialModSWR");
    description.r1 = description.g1 = description.b1 = 255;
    description.r2 = bottomR;
    description.g2 = bottomG;
    description.b2 = bottomB;
    description.height = 20 + 2 * menuFontScale;
    description.weight = 700;
    description.italic = false;
    description.shadow = true;
    description.bufferSize = 1000000;
    font.create();
    font.setDescription(description);
}

std::string shortName(VornLib::Character character) {
    const char* name = VornLib::getCharacterShortName(character);
    // A std::string must not be built from a null pointer, so a character without a short name
    // gets an empty one.
    return name != nullptr ? name : "";
}

// A picture the game does not have leaves the sprite without a texture; the dialog goes on.
void loadPortrait(VornLib::DrawUtils::Sprite& sprite, const std::string& character, int index, bool mirrored) {
    const std::string path = "data/character/" + character + "/stand/" + portraitNames[index] + ".bmp";
    sprite.texture.loadFromGame(path.c_str());
    const VornLib::Vector2<unsigned> size = sprite.texture.getSize();
    // Size and rect both follow the loaded picture, so it is shown whole and unscaled whatever its
    // dimensions.
    sprite.setSize(size);
    sprite.rect = {0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    sprite.setMirroring(mirrored, false);
}

} // namespace

VornStand::VornStand(const std::vector<std::string>& lines, VornLib::Character left, VornLib::Character right)
        : _state([this](const std::string& text, bool leftSpeaks) { renderText(text, leftSpeaks); }) {
    logLine("Loading dialogs");
    createFont(_leftFont, 160, 160, 255);
    createFont(_rightFont, 255, 160, 160);
    // Starts with no height, matching the state's box height; syncBox lets it grow.
    _textBox.setSize({textBoxWidth, 0});
    _textBox.setPosition({8, 392});
    _textBox.setFillColor(DxVornColor(32, 32, 32, 160));
    _textBox.setBorderColor(DxVornColor::Transparent);
    const std::string leftName = shortName(left);
    const std::string rightName = shortName(right);
    // Left portraits fill 0 to 8 and mirrored right ones 9 to 17; drawPortrait's callers rely on
    // this layout.
    for (int k = 0; k < Dialogs::portraitsPerSide; k++) {
        loadPortrait(_portraits[k], leftName, k, false);
    }
    for (int k = 0; k < Dialogs::portraitsPerSide; k++) {
        loadPortrait(_portraits[Dialogs::portraitsPerSide + k], rightName, k, true);
    }
    // Must come after createFont, because adding the first line calls renderText at once, and that
    // uses one of the fonts.
    _state.addLines(lines);
    // The alpha is 0 here, so the text stays invisible until the dialog is shown and updated.
    _textSprite.tint.a = _state.textAlpha();
}

// Mostly the pixels of all 18 portraits and the text, held for the dialog's whole life whether or
// not a line uses them.
std::size_t VornStand::heldBytes() const {
    std::size_t bytes = _state.heldBytes() + _textSprite.texture.pixelBytes();
    for (const VornLib::DrawUtils::Sprite& portrait : _portraits) {
        bytes += portrait.texture.pixelBytes();
    }
    return bytes;
}

VornStand::~VornStand() {
    logLine("Destroying dialog");
    _leftFont.release();
    _rightFont.release();
}

// The first line gets a 624 x 80 box; each later one the size of the text before it, as the game
// measures the box from the texture it replaces.
void VornStand::renderText(const std::string& text, bool leftSpeaks) {
    VornLib::SWRFont& font = leftSpeaks ? _leftFont : _rightFont;
    // Judged by the texture and not by a counter, so if creating it fails, the next line is
    // treated as the first again.
    const bool first = !_textSprite.texture.hasTexture();
    const VornLib::Vector2<unsigned> box =
            first ? VornLib::Vector2<unsigned>{textBoxWidth, textBoxHeight} : _textSprite.texture.getSize();
    _textSprite.texture.createFromText(text.c_str(), font, box);
    // Size, position and rect are set for the first texture only; later lines are drawn with the
    // same values.
    if (first) {
        const VornLib::Vector2<unsigned> size = _textSprite.texture.getSize();
        _textSprite.setSize(size);
        _textSprite.setPosition({16, 400});
        _textSprite.rect = {0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    }
}

// Must follow each change of _state. Dialog::isHidden is not virtual and reads the base class's
// own _shown, so without this copy a script would see an outdated hidden value.
void VornStand::syncBox() {
    _textBox.setSize({textBoxWidth, _state.boxHeight()});
    _textSprite.tint.a = _state.textAlpha();
    _shown = !_state.isHidden();
}

void VornStand::update() {
    _state.update();
    syncBox();
}

bool VornStand::onKeyPress() {
    const bool goesOn = _state.onKeyPress();
    syncBox();
    return goesOn;
}

void VornStand::setHidden(bool hidden) {
    _state.setHidden(hidden);
    syncBox();
}

unsigned VornStand::getCurrentDialog() {
    return _state.getCurrentDialog();
}

bool VornStand::isAnimationFinished() const {
    return _state.isAnimationFinished();
}

void VornStand::finishAnimations() {
    _state.finishAnimations();
    syncBox();
}

// index runs over both sides, 0 to 17, and must not be noPortrait. The cast drops the fraction, so
// -96.7 is drawn at -96.
void VornStand::drawPortrait(int index, const Dialogs::StandDialogState::Position& position, std::uint8_t alpha) {
    VornLib::DrawUtils::Sprite& portrait = _portraits[static_cast<std::size_t>(index)];
    portrait.setPosition({static_cast<int>(position.x), static_cast<int>(position.y)});
    portrait.tint.a = alpha;
    if (portrait.texture.hasTexture()) {
        portrait.draw();
    }
}

// Does not test for hidden: a hidden dialog disappears through its state, with portraits sliding
// out, the box shrinking to 0 and the text fading. Stopping the drawing at once would cut that
// motion off.
void VornStand::render() {
    const int left = _state.leftExpression();
    const int right = _state.rightExpression();
    // The speaker's portrait is drawn last, over the other one.
    if (left != Dialogs::noPortrait && !_state.leftSpeaks()) {
        drawPortrait(left, _state.leftPosition(), _state.leftAlpha());
    }
    if (right != Dialogs::noPortrait) {
        // The state counts each side from 0, so the right side's index is shifted by 9: expression
        // 2 is sprite 11.
        drawPortrait(right + Dialogs::portraitsPerSide, _state.rightPosition(), _state.rightAlpha());
    }
    if (left != Dialogs::noPortrait && _state.leftSpeaks()) {
        drawPortrait(left, _state.leftPosition(), _state.leftAlpha());
    }
    _textBox.draw();
    if (_textSprite.texture.hasTexture()) {
        _textSprite.draw();
    }
}
