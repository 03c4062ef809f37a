#pragma once
// What the pack editor's own files share; nothing outside Menu/PackEditor includes it. Game thread only.
#include <memory>
#include <optional>
#include <string>
#include "VornLib/DrawUtils/RenderingElement.hpp"
#include "VornLib/SWRFont.hpp"

class Pack;
class TrialEntry;

namespace PackEditorParts {

using VornLib::DrawUtils::Sprite;

// Help lines of the editor, by their place in editorHelpLines.
enum HelpLine {
    packRowLine = 0,
    entryListLine = 2,
    pageLine = 3,
    offsetPadLine = 4,
    scaleDialLine = 5,
    characterGridLine = 6,
    movingLine = 7
};
// Every line inactive, then `line` active.
void activateEditorLine(int line);
// `before` made inactive, `now` active.
void replaceEditorLine(int now, int before);

// The element of loadedPacks at currentPackIndex, shared so that a prompt can hold it.
std::shared_ptr<Pack> currentPackShared();
Pack* currentPack();
TrialEntry* currentEntry();

// A page's field text: made once with its box, shown size and place, fading to light blue at its
// bottom; redrawn later with a new texture only.
void makeFieldText(Sprite& field, const std::string& text, VornLib::SWRFont& font, VornLib::Vector2<unsigned> box,
                   VornLib::Vector2<unsigned> shown, VornLib::Vector2<int> position);
void redrawFieldText(Sprite& field, const std::string& text, VornLib::SWRFont& font, VornLib::Vector2<unsigned> box);

// The pack's row texts after an edit, one pixel smaller each way than when the pack was loaded.
void redrawPackName(Pack& pack);
void redrawAuthorLine(Pack& pack, const std::string& author);
// The entry's row name and its panel description.
void redrawEntryName(TrialEntry& entry, const std::string& text);
void setEntryDescription(TrialEntry& entry, const std::string& text);

// The field texts of the pack page that show one member, redrawn from it.
void redrawNameField(Pack& pack);
void redrawCategoryField(Pack& pack);
void redrawIconField(Pack& pack);
void redrawStandField(Pack& pack);
void redrawCharactersField(Pack& pack);
void redrawAuthorField(Pack& pack);
void redrawMinVersionField(Pack& pack);
void redrawDescriptionField(Pack& pack);
void redrawOutroField(Pack& pack);
void redrawModesField();
void redrawScenarioNameField(TrialEntry& entry);
void redrawScenarioFileField(TrialEntry& entry);
void redrawScenarioPreviewField(TrialEntry& entry);

// The icon's shown part and sprite size after its picture or scale changed.
void recomputeIconSize(Pack& pack);
// The scale dial's needle and gear for a scale; the gear turns by `turn` radians.
void placeScaleDial(float scale, float turn);

// Why the pack must not be written, if it must not: its folder is unknown (an online pack, none),
// its pack.json held no pack object, or it has entries while its scenarios were never read.
std::optional<std::string> whyPackCannotBeSaved(const Pack& pack);

// A path the player typed, checked as the loader checks pack paths: refused with a box (this caption)
// when it could leave the pack folder. True when it may be used.
bool typedPathIsSafe(const std::string& typed, const char* caption);

// A chosen file as a path inside the pack folder: the rest of its full path when it already lies
// inside, else the name of a copy made there. None refuses (the caller plays the refusal sound).
std::optional<std::string> importPackFile(const std::string& chosen, const std::string& folder);

// The prompts and pickers behind the pages' A actions.
void promptPackText(int field);
void promptScenarioText(int field);
void chooseIconFile();
void chooseIconAsset();
void chooseStandFile();
void chooseStandAsset();
void choosePreviewFile();

} // namespace PackEditorParts
