#pragma once
// What the trial menu's own files share (assets, cursor, input, update, render); nothing outside
// Menu/TrialMenu and the pack editor it runs (Menu/PackEditor) includes it. Game thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "VornLib/DrawUtils/RenderingElement.hpp"
#include "VornLib/SWRFont.hpp"
#include "Widgets/ScrollingText.hpp"

class Pack;
class TrialEntry;

namespace TrialMenuParts {

using VornLib::Vector2;
using VornLib::DrawUtils::Sprite;
using VornLib::DrawUtils::TextureRect;

inline constexpr const char* hiddenName = "????????????????";
inline constexpr const char* anyText[3] = {"Any name", "Any mode", "Any topic"};

// Measured sizes of the filter texts and of the version label, for centring and alignment.
extern Vector2<int> filterTextSizes[3];
extern Vector2<int> versionTextSize;

// A sprite whose picture is missing draws nothing (an untextured quad would be a white block).
void drawSprite(const Sprite& sprite);
void place(Sprite& sprite, Vector2<unsigned> size, TextureRect rect, Vector2<int> position);
Vector2<unsigned> imageSize(const Sprite& sprite);
TextureRect wholeImage(const Sprite& sprite);
Vector2<int> makeText(Sprite& sprite, const std::string& text, VornLib::SWRFont& font, Vector2<unsigned> box);

// By index into loadedPacks and into a pack's entries; null outside them.
Pack* packAt(int index);
TrialEntry* entryAt(Pack* pack, int index);
bool packLocked(int index);

std::vector<std::unique_ptr<ScrollingText>>& currentHelpList();
void activateHelpLine(std::vector<std::unique_ptr<ScrollingText>>& list, std::size_t index);
void resetHelpLines();
// Line 1 on a filter row, else line 0.
void activateRowHelpLine();

// Filter row 0 names, 1 modes, 2 topics.
const std::vector<std::string>& filterList(int row);
int& filterIndex(int row);
Sprite& filterSprite(int row);
void rebuildFilterText(int row);

void resetCursor();
bool countsUnchanged();
std::uint32_t openListValue(int k);

// The entry the preview belongs to, and hand-over of the preview between two entries.
void releasePreview(TrialEntry* entry);
void requestPreview(TrialEntry* entry);

} // namespace TrialMenuParts
