/*
 * Plays one pack outro at a time and fades the screen around it. The alpha of the menu's fade
 * overlay is the state of the sequence: 0 with an outro held means playing, above 0 means fading
 * out, and above 0 without an outro means fading back in. packOutroFrame picks the branch from
 * these two values once a frame.
 */
#include "Menu/TrialMenu/PackOutroPlay.hpp"
#include <stdexcept>
#include "Common/BoxCaptions.hpp"
#include "Common/MessageBoxes.hpp"
#include "Menu/Packs/Pack.hpp"
#include "Menu/TrialMenu/TrialMenu.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "Menu/TrialMenu/TrialQueries.hpp"
#include "Scripting/GameAnimationHost.hpp"
#include "Scripting/PackOutro/PackOutro.hpp"
#include "VornLib/Host.hpp"
#include "Widgets/MenuTheme.hpp"

using VornLib::DrawUtils::DxVornColor;

std::unique_ptr<PackOutro> packOutro;

namespace {

constexpr const char* titleMusic = "data/bgm/op2.ogg";
constexpr std::uint8_t fadeStep = 15;

// Set once the outro has thrown: it is faded out without being asked for anything more.
bool outroFailed = false;

void reportUpdateError(const char* what) {
    // Stops further update calls during the fade, so the box is not shown again for the same
    // outro.
    outroFailed = true;
    showMessageBox(std::string("Error when updating pack outro: ") + what, caption::packOutroLoadingError, errorBox);
}

// The outro's frame; false once it has ended, failed or been left.
bool updateOutro() {
    if (outroFailed) {
        return false;
    }
    try {
        return packOutro->update();
    } catch (const std::exception& e) {
        reportUpdateError(e.what());
    } catch (...) {
        reportUpdateError("unknown error");
    }
    return false;
}

std::uint8_t overlayAlpha() {
    return TrialMenuSprites::fadeOverlay.getFillColor().a;
}

void setOverlayAlpha(int alpha) {
    DxVornColor colour = TrialMenuSprites::fadeOverlay.getFillColor();
    // Takes an int so that a step past either end is clamped instead of wrapping: 250 + 15 becomes
    // 255, not 9.
    colour.a = static_cast<std::uint8_t>(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
    TrialMenuSprites::fadeOverlay.setFillColor(colour);
}

void fadeOut() {
    setOverlayAlpha(overlayAlpha() + fadeStep);
    // The outro is kept until the overlay is opaque, so its removal is not visible.
    if (overlayAlpha() == 255) {
        packOutro.reset();
        playBGM(titleMusic);
    }
}

} // namespace

void startPackOutro(const std::string& packFolder, const std::string& outroPath) {
    // The old outro is destroyed before the new one is built, so nothing is held if the
    // constructor throws.
    packOutro.reset();
    outroFailed = false;
    packOutro = std::make_unique<PackOutro>(packFolder, outroPath, OutroSide{&currentPackScores, &gameAnimationHost()});
}

void startCurrentPackOutro() {
    const Pack* pack = currentSelection().pack;
    if (pack == nullptr || pack->_outroPath.empty()) {
        throw std::invalid_argument("the pack has no outro");
    }
    startPackOutro(pack->_folder, pack->_outroPath);
}

void packOutroFrame() {
    // A new outro plays only from a clear overlay; with another alpha it goes straight to the fade
    // branch.
    if (packOutro && overlayAlpha() == 0) {
        if (menuEscapePressed()) {
            VornLib::playSE(MenuSound::refuse);
        } else if (updateOutro()) {
            return;
        }
        fadeOut();
    } else if (packOutro) {
        updateOutro();
        // The outro keeps running under the overlay, but its answer no longer matters.
        fadeOut();
    } else if (overlayAlpha() != 0) {
        setOverlayAlpha(overlayAlpha() - fadeStep);
    }
}

void renderPackOutro() {
    if (packOutro) {
        packOutro->render();
    }
}

void dropPackOutro() {
    packOutro.reset();
}
