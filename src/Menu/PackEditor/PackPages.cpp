// The pack page and the scenario page: opening them, their field texts and the actions of each field.
#include <cstdlib>
#include "Menu/PackEditor/PackEditor.hpp"
#include "Menu/PackEditor/PackEditorParts.hpp"
#include "Menu/PackEditor/PackEditorRules.hpp"
#include "Menu/Packs/Pack.hpp"
#include "Menu/Packs/PackBuilding.hpp"
#include "Menu/Packs/PackIcon.hpp"
#include "Menu/Packs/TrialEntry.hpp"
#include "Menu/TrialMenu/TrialMenu.hpp"
#include "Menu/TrialMenu/TrialMenuState.hpp"
#include "VornLib/Host.hpp"
#include "Widgets/MenuTheme.hpp"

using VornLib::Vector2;
using VornLib::DrawUtils::DxVornColor;
using namespace PackEditorParts;

// Opens and closes the editor's pack page and scenario page, draws their field texts and carries
// out the action of the field under the cursor. Opening a page redraws its texts from the selected
// pack or entry, since the page sprites are shared by whichever one is selected. runEdit and
// runReset then use _cursor as an index into tables of member functions. An action changes the
// pack or entry in place and redraws the texts that show it, switches on a page mode, or hands
// over to a prompt or picker. Closing a page therefore has nothing to commit.
PackPage packPage;
ScenarioPage scenarioPage;

namespace {

// The Box sizes are for the texture and the shown sizes for the visible part, cut from the
// texture's top left corner. An ordinary field shows 133 x 13 of 153 x 23, so the last 20 columns
// and 10 rows stay hidden.
constexpr Vector2<unsigned> fieldBox{153, 23};
constexpr Vector2<unsigned> fieldShown{133, 13};
constexpr Vector2<unsigned> charactersBox{381, 23};
constexpr Vector2<unsigned> descriptionBox{381, 111};
// Panel text only: the pack's or entry's own _description stays empty when this is shown.
const char* const noDescription = "No description provided";

// The pack page's actions that need an icon refuse without one.
PackIcon* iconOrRefuse(Pack* pack) {
    // A missing pack and a missing icon are refused alike. The sound is played here, so a caller
    // that gets null just returns. The pointer still belongs to the pack and must not be kept past
    // a change of _icon.
    if (pack == nullptr || pack->_icon == nullptr) {
        VornLib::playSE(MenuSound::refuse);
        return nullptr;
    }
    return pack->_icon.get();
}

void drawPackPageFields(Pack& pack) {
    PackPage& p = packPage;
    // The page keeps its own joined copy of the modes, and redrawModesField reads that copy, not
    // the pack. Code that changes _modes while the page is open must update _modesText too. The
    // modes {"A", "B"} become "A,B".
    p._modesText = PackEditorRules::joinedWithCommas(pack._modes);
    makeFieldText(p._nameField, pack._name, menuFont, fieldBox, fieldShown, {167, 66});
    makeFieldText(p._categoryField, pack._category, menuFont, fieldBox, fieldShown, {395, 66});
    makeFieldText(p._iconField, pack._icon != nullptr ? pack._icon->_path : "", menuFont, fieldBox, fieldShown,
                  {167, 105});
    makeFieldText(p._standField, pack._standPath, menuFont, fieldBox, fieldShown, {167, 178});
    makeFieldText(p._charactersField, PackEditorRules::joinedWithCommas(pack._characters), menuFont, charactersBox,
                  {361, 13}, {167, 212});
    makeFieldText(p._authorField, pack._author, menuFont, fieldBox, fieldShown, {167, 249});
    makeFieldText(p._minVersionField, pack._minVersion, menuFont, fieldBox, fieldShown, {395, 249});
    // The description is the one field here in the large font and with its own box;
    // redrawDescriptionField has to use the same pair, or the text would change its look after an
    // edit.
    makeFieldText(p._descriptionField, pack._description, largeMenuFont, descriptionBox, {361, 91}, {167, 284});
    makeFieldText(p._outroField, pack._outro, menuFont, fieldBox, fieldShown, {167, 391});
    makeFieldText(p._modesField, p._modesText, menuFont, fieldBox, fieldShown, {395, 391});
}

} // namespace

namespace PackEditorParts {

void activateEditorLine(int line) {
    // A number outside the list matches no index, so activateEditorLine(-1) turns all the lines
    // off.
    for (std::size_t i = 0; i < editorHelpLines.size(); i++) {
        editorHelpLines[i]->_active = static_cast<int>(i) == line;
    }
}

void replaceEditorLine(int now, int before) {
    // A negative number turns into a huge std::size_t, so this one comparison rejects both ends of
    // the range. The old line is switched off before the new one is switched on; with now equal to
    // before, the line thus ends up active.
    if (static_cast<std::size_t>(before) < editorHelpLines.size()) {
        editorHelpLines[static_cast<std::size_t>(before)]->_active = false;
    }
    if (static_cast<std::size_t>(now) < editorHelpLines.size()) {
        editorHelpLines[static_cast<std::size_t>(now)]->_active = true;
    }
}

std::shared_ptr<Pack> currentPackShared() {
    // The sign is tested before the cast, and an empty list fails the second test for index 0 as
    // well. The returned copy keeps the pack alive even if loadedPacks drops it while a prompt is
    // open.
    if (currentPackIndex < 0 || static_cast<std::size_t>(currentPackIndex) >= loadedPacks.size()) {
        return nullptr;
    }
    return loadedPacks[static_cast<std::size_t>(currentPackIndex)];
}

Pack* currentPack() {
    // This follows the menu's selection, whereas currentPackShared reads currentPackIndex itself.
    // The result can be null, so the open and run functions test it first.
    return currentSelection().pack;
}

TrialEntry* currentEntry() {
    return currentSelection().entry;
}

void makeFieldText(Sprite& field, const std::string& text, VornLib::SWRFont& font, Vector2<unsigned> box,
                   Vector2<unsigned> shown, Vector2<int> position) {
    field.texture.createFromText(text.c_str(), font, box);
    field.setSize(shown);
    // The rectangle has the same size as the sprite, so the text is cropped, not squeezed, when
    // the texture is larger.
    field.rect = {0, 0, static_cast<int>(shown.x), static_cast<int>(shown.y)};
    field.setPosition(position);
    // Corners 2 and 3 are the bottom pair. The other two keep their colour, which gives the fade.
    field.fillColors[2] = DxVornColor(128, 128, 255, 255);
    field.fillColors[3] = DxVornColor(128, 128, 255, 255);
}

void redrawFieldText(Sprite& field, const std::string& text, VornLib::SWRFont& font, Vector2<unsigned> box) {
    // Size, rectangle, position and colours stay from makeFieldText, so that must have run for
    // this field before. Pass the same box as there, or the kept rectangle will no longer fit the
    // texture.
    field.texture.createFromText(text.c_str(), font, box);
}

void redrawPackName(Pack& pack) {
    pack.prepareSprites();
    // The row joins two members, so an edit of either the category or the name has to come through
    // here. Category "Basics" and name "Combos" give "Basics: Combos"; with an empty name the row
    // reads "Basics: ".
    setTextSprite(pack._nameSprite, pack._category + ": " + pack._name, menuFont, {256, 30}, true);
    Vector2<unsigned> size = pack._nameSprite.getSize();
    // The sizes are unsigned: without the test, a width of 0 less 1 would wrap round to a huge
    // number instead of staying 0.
    pack._nameSprite.setSize({size.x > 0 ? size.x - 1 : 0, size.y > 0 ? size.y - 1 : 0});
}

void redrawAuthorLine(Pack& pack, const std::string& author) {
    pack.prepareSprites();
    // The name shown in the row is kept apart from _author, because it may be a placeholder that
    // must not pass for the pack's real author.
    pack._shownAuthor = author;
    setTextSprite(pack._authorSprite, "By " + author, smallMenuFont, {256, 14}, true);
    Vector2<unsigned> size = pack._authorSprite.getSize();
    pack._authorSprite.setSize({size.x > 0 ? size.x - 1 : 0, size.y > 0 ? size.y - 1 : 0});
}

void redrawEntryName(TrialEntry& entry, const std::string& text) {
    entry.prepareSprites();
    // The caller chooses the text: the resets below pass the file name when the entry has no name.
    setTextSprite(entry._nameSprite, text, smallMenuFont, {256, 30}, false);
}

void setEntryDescription(TrialEntry& entry, const std::string& text) {
    entry.prepareSprites();
    setTextSprite(entry._descriptionSprite, text, menuFont, {300, 150}, false);
    entry._descriptionSprite.setPosition({356, 286});
}

void redrawNameField(Pack& pack) {
    redrawFieldText(packPage._nameField, pack._name, menuFont, fieldBox);
}
void redrawCategoryField(Pack& pack) {
    redrawFieldText(packPage._categoryField, pack._category, menuFont, fieldBox);
}
void redrawIconField(Pack& pack) {
    redrawFieldText(packPage._iconField, pack._icon != nullptr ? pack._icon->_path : "", menuFont, fieldBox);
}
void redrawStandField(Pack& pack) {
    redrawFieldText(packPage._standField, pack._standPath, menuFont, fieldBox);
}
void redrawCharactersField(Pack& pack) {
    redrawFieldText(packPage._charactersField, PackEditorRules::joinedWithCommas(pack._characters), menuFont,
                    charactersBox);
}
void redrawAuthorField(Pack& pack) {
    redrawFieldText(packPage._authorField, pack._author, menuFont, fieldBox);
}
void redrawMinVersionField(Pack& pack) {
    redrawFieldText(packPage._minVersionField, pack._minVersion, menuFont, fieldBox);
}
void redrawDescriptionField(Pack& pack) {
    redrawFieldText(packPage._descriptionField, pack._description, largeMenuFont, descriptionBox);
}
void redrawOutroField(Pack& pack) {
    redrawFieldText(packPage._outroField, pack._outro, menuFont, fieldBox);
}
void redrawModesField() {
    redrawFieldText(packPage._modesField, packPage._modesText, menuFont, fieldBox);
}
void redrawScenarioNameField(TrialEntry& entry) {
    redrawFieldText(scenarioPage._nameField, entry._name, menuFont, fieldBox);
}
void redrawScenarioFileField(TrialEntry& entry) {
    redrawFieldText(scenarioPage._fileField, entry._file, menuFont, fieldBox);
}
void redrawScenarioPreviewField(TrialEntry& entry) {
    redrawFieldText(scenarioPage._previewField, entry._preview, menuFont, fieldBox);
}

void recomputeIconSize(Pack& pack) {
    PackIcon& icon = *pack._icon;
    // Too large a picture is cropped before it is scaled. A 100 x 50 icon at scale 1 shows 68 x 28
    // of itself; at 0.5 the limits grow to 136 x 56, so all of it shows, drawn at 50 x 25; at 2
    // they shrink to 34 x 14, drawn at 68 x 28. The pack must have an icon and the scale must be
    // above zero, since it is a divisor.
    PackEditorRules::IconShownSize shown = PackEditorRules::iconShownSize(icon._size.x, icon._size.y, icon._scale);
    icon._rect.width = shown.rectWidth;
    icon._rect.height = shown.rectHeight;
    icon._sprite.setSize({shown.spriteWidth, shown.spriteHeight});
    // The sprite holds its own copy of the rectangle, so it has to be handed over again after the
    // width and height change. The rectangle's origin is left alone.
    icon._sprite.rect = icon._rect;
}

void placeScaleDial(float scale, float turn) {
    // At scale 1 the needle stands at x 238 and the gear at 230; at 2 they stand at 315 and 307. A
    // step of 0.01 is 0.77 pixels and the fraction is cut off, so going from 1.00 to 1.01 leaves
    // the needle at 238.
    PackEditorRules::DialPlaces places = PackEditorRules::dialPlaces(scale);
    TrialMenuSprites::scaleNeedleSprite.setPosition({places.needleX, places.needleY});
    TrialMenuSprites::scaleGearSprite.setPosition({places.gearX, places.gearY});
    // The turn is added to the present rotation, so repeated calls add up and a turn of 0 only
    // moves the parts.
    TrialMenuSprites::scaleGearSprite.setRotation(TrialMenuSprites::scaleGearSprite.getRotation() + turn);
}

} // namespace PackEditorParts

void openPackPage() {
    // With no pack selected nothing happens at all, not even a sound, and the page stays closed.
    Pack* pack = currentPack();
    if (pack == nullptr) {
        return;
    }
    VornLib::playSE(MenuSound::confirm);
    packPage._open = true;
    activateEditorLine(pageLine);
    pack->prepareSprites();
    drawPackPageFields(*pack);
    // Without an icon the dial rests at scale 1, the same value that scaleReset gives.
    placeScaleDial(pack->_icon != nullptr ? pack->_icon->_scale : 1.0f, 0);
    packPage.characterFrameShape.setSize({14, 14});
    packPage.characterFrameShape.setFillColor(DxVornColor::White);
    packPage.characterFrameShape.setBorderColor(DxVornColor::Black);
}

void openScenarioPage() {
    TrialEntry* entry = currentEntry();
    if (entry == nullptr) {
        return;
    }
    activateEditorLine(pageLine);
    VornLib::playSE(MenuSound::confirm);
    scenarioPage._open = true;
    // Only these three fields have a text sprite on the page. The description is drawn in the
    // entry's own panel, and the three switches are plain flags on the entry.
    makeFieldText(scenarioPage._nameField, entry->_name, menuFont, fieldBox, fieldShown, {182, 244});
    makeFieldText(scenarioPage._fileField, entry->_file, menuFont, fieldBox, fieldShown, {182, 274});
    makeFieldText(scenarioPage._previewField, entry->_preview, menuFont, fieldBox, fieldShown, {182, 302});
}

void closeEditorPages() {
    // The modes are cleared together with the open flags; otherwise a page closed in the middle of
    // a mode would open again still inside it.
    scenarioPage._open = false;
    packPage._open = false;
    packPage._offsetMode = false;
    packPage._scaleMode = false;
    packPage._characterMode = false;
}

void destroyEditorFieldTexts() {
    // Only the textures go; the sprites remain, and opening a page makes the textures again. A new
    // field text has to be added to this list as well, or its texture will outlive this call.
    for (Sprite* field :
         {&packPage._nameField, &packPage._modesField, &packPage._authorField, &packPage._minVersionField,
          &packPage._categoryField, &packPage._iconField, &packPage._outroField, &packPage._charactersField,
          &packPage._descriptionField, &packPage._standField, &scenarioPage._nameField, &scenarioPage._fileField,
          &scenarioPage._previewField}) {
        field->texture.destroy();
    }
}

// ---- pack page actions ----

void PackPage::nameEdit() {
    // The numbers given to promptPackText are the field numbers of the pack page, the same ones
    // that index the action tables.
    promptPackText(0);
}
void PackPage::nameReset() {
    // The pack is used without a test here and in the other resets, because runReset has already
    // checked that one is selected. A direct call would need the same check.
    Pack* pack = currentPack();
    pack->_name.clear();
    redrawPackName(*pack);
    redrawNameField(*pack);
    VornLib::playSE(MenuSound::confirm);
}
void PackPage::categoryEdit() {
    promptPackText(1);
}
void PackPage::categoryReset() {
    Pack* pack = currentPack();
    pack->_category.clear();
    redrawPackName(*pack);
    redrawCategoryField(*pack);
    VornLib::playSE(MenuSound::confirm);
}
void PackPage::iconReset() {
    Pack* pack = currentPack();
    // Scale, offset and mirroring live in the icon and go with it. From here on the scale, mirror
    // and offset actions refuse until a new icon is chosen.
    pack->_icon.reset();
    redrawIconField(*pack);
    VornLib::playSE(MenuSound::confirm);
}
void PackPage::iconFromFile() {
    chooseIconFile();
}
void PackPage::iconFromGame() {
    chooseIconAsset();
}
void PackPage::scaleEdit() {
    if (iconOrRefuse(currentPack()) == nullptr) {
        return;
    }
    // This only enters the mode and swaps the help line; the scale itself is not changed here.
    _scaleMode = true;
    replaceEditorLine(scaleDialLine, pageLine);
    VornLib::playSE(MenuSound::confirm);
}
void PackPage::scaleReset() {
    PackIcon* icon = iconOrRefuse(currentPack());
    if (icon == nullptr) {
        return;
    }
    // The shown size and the gear's turn stay until the dial is used again.
    icon->_scale = 1.0f;
    PackEditorRules::DialPlaces places = PackEditorRules::dialPlaces(1.0f);
    TrialMenuSprites::scaleNeedleSprite.setPosition({places.needleX, places.needleY});
    TrialMenuSprites::scaleGearSprite.setPosition({places.gearX, places.gearY});
    VornLib::playSE(MenuSound::confirm);
}
void PackPage::xMirrorEdit() {
    PackIcon* icon = iconOrRefuse(currentPack());
    if (icon == nullptr) {
        return;
    }
    icon->_xMirror = !icon->_xMirror;
    // setMirroring takes both axes at once, so the unchanged one is passed along to keep it as it
    // was.
    icon->_sprite.setMirroring(icon->_xMirror, icon->_yMirror);
    VornLib::playSE(MenuSound::confirm);
}
void PackPage::yMirrorEdit() {
    PackIcon* icon = iconOrRefuse(currentPack());
    if (icon == nullptr) {
        return;
    }
    icon->_yMirror = !icon->_yMirror;
    icon->_sprite.setMirroring(icon->_xMirror, icon->_yMirror);
    VornLib::playSE(MenuSound::confirm);
}
void PackPage::offsetEdit() {
    if (iconOrRefuse(currentPack()) == nullptr) {
        return;
    }
    _offsetMode = true;
    replaceEditorLine(offsetPadLine, pageLine);
    VornLib::playSE(MenuSound::confirm);
}
void PackPage::offsetReset() {
    PackIcon* icon = iconOrRefuse(currentPack());
    if (icon == nullptr) {
        return;
    }
    icon->_offset = {0, 0};
    VornLib::playSE(MenuSound::confirm);
}
void PackPage::standReset() {
    Pack* pack = currentPack();
    pack->_standPath.clear();
    // The loaded picture is dropped along with the path; clearing the path alone would leave the
    // old picture in the sprite.
    pack->_standSprite.texture.destroy();
    redrawStandField(*pack);
    VornLib::playSE(MenuSound::confirm);
}
void PackPage::standFromFile() {
    chooseStandFile();
}
void PackPage::standFromGame() {
    chooseStandAsset();
}
void PackPage::charactersEdit() {
    // The grid starts again at the first face, wherever the cursor was left last time.
    _characterCursor = 0;
    _characterMode = true;
    replaceEditorLine(characterGridLine, pageLine);
    VornLib::playSE(MenuSound::confirm);
}
void PackPage::charactersReset() {
    Pack* pack = currentPack();
    pack->_characters.clear();
    redrawCharactersField(*pack);
    VornLib::playSE(MenuSound::confirm);
}
void PackPage::authorEdit() {
    promptPackText(13);
}
void PackPage::authorReset() {
    Pack* pack = currentPack();
    pack->_author.clear();
    // Only the row gets a random placeholder; _author stays empty, and so does the page field
    // drawn from it. The remainder keeps the index inside the list: with 5 names, a draw of 12
    // picks index 2. The list must not be empty, as the remainder by zero is undefined.
    redrawAuthorLine(*pack, placeholderAuthors[static_cast<std::size_t>(std::rand()) % placeholderAuthors.size()]);
    redrawAuthorField(*pack);
    VornLib::playSE(MenuSound::confirm);
}
void PackPage::minVersionEdit() {
    promptPackText(14);
}
void PackPage::minVersionReset() {
    Pack* pack = currentPack();
    pack->_minVersion.clear();
    redrawMinVersionField(*pack);
    VornLib::playSE(MenuSound::confirm);
}
void PackPage::descriptionEdit() {
    promptPackText(15);
}
void PackPage::descriptionReset() {
    Pack* pack = currentPack();
    pack->_description.clear();
    pack->prepareSprites();
    // The panel's size and rectangle stay as they were.
    pack->_descriptionSprite.texture.createFromText(noDescription, menuFont, {300, 150});
    // The page field goes blank while the panel says that there is no description.
    redrawDescriptionField(*pack);
    VornLib::playSE(MenuSound::confirm);
}
void PackPage::outroEdit() {
    promptPackText(16);
}
void PackPage::outroReset() {
    Pack* pack = currentPack();
    pack->_outro.clear();
    // The text and the path are separate members; both are cleared so that the old ending's path
    // does not linger behind an empty field.
    pack->_outroPath.clear();
    redrawOutroField(*pack);
    VornLib::playSE(MenuSound::confirm);
}
void PackPage::modesEdit() {
    promptPackText(17);
}
void PackPage::modesReset() {
    Pack* pack = currentPack();
    pack->_modes.clear();
    // Needed besides clearing _modes, since the redraw below takes its text from this copy.
    _modesText.clear();
    redrawModesField();
    VornLib::playSE(MenuSound::confirm);
}

namespace {

using PackAction = void (PackPage::*)();
// By field: the A action and the C action; null where the field has none.
constexpr PackAction packEditActions[PackEditorRules::packPageFields] = {
        &PackPage::nameEdit,
        &PackPage::categoryEdit,
        nullptr,
        &PackPage::iconFromFile,
        &PackPage::iconFromGame,
        &PackPage::scaleEdit,
        &PackPage::xMirrorEdit,
        &PackPage::yMirrorEdit,
        &PackPage::offsetEdit,
        nullptr,
        &PackPage::standFromFile,
        &PackPage::standFromGame,
        &PackPage::charactersEdit,
        &PackPage::authorEdit,
        &PackPage::minVersionEdit,
        &PackPage::descriptionEdit,
        &PackPage::outroEdit,
        &PackPage::modesEdit,
};
// The position in the table is the field number, so both tables must keep the order of
// packPageTables. Field 2 can be reset but not edited, 3 and 4 the other way round, and 5 has
// both. A mirror needs no reset, as a second edit undoes it. A forgotten entry at the end still
// compiles and becomes null, which silently disables the last field.
constexpr PackAction packResetActions[PackEditorRules::packPageFields] = {
        &PackPage::nameReset,
        &PackPage::categoryReset,
        &PackPage::iconReset,
        nullptr,
        nullptr,
        &PackPage::scaleReset,
        nullptr,
        nullptr,
        &PackPage::offsetReset,
        &PackPage::standReset,
        nullptr,
        nullptr,
        &PackPage::charactersReset,
        &PackPage::authorReset,
        &PackPage::minVersionReset,
        &PackPage::descriptionReset,
        &PackPage::outroReset,
        &PackPage::modesReset,
};

} // namespace

void PackPage::runEdit() {
    // The table is read before any test, so _cursor must lie between 0 and 17. A field without an
    // action does nothing and makes no sound.
    PackAction action = packEditActions[_cursor];
    if (currentPack() != nullptr && action != nullptr) {
        (this->*action)();
    }
}

void PackPage::runReset() {
    PackAction action = packResetActions[_cursor];
    if (currentPack() != nullptr && action != nullptr) {
        (this->*action)();
    }
}

// ---- scenario page actions ----

void ScenarioPage::nameEdit() {
    promptScenarioText(0);
}
void ScenarioPage::nameReset() {
    TrialEntry* entry = currentEntry();
    entry->_name.clear();
    // A nameless entry is listed by its file, so the row falls back to that text while the page's
    // name field goes blank.
    redrawEntryName(*entry, entry->_file);
    redrawScenarioNameField(*entry);
    VornLib::playSE(MenuSound::refuse);
}
void ScenarioPage::fileEdit() {
    promptScenarioText(1);
}
void ScenarioPage::fileReset() {
    TrialEntry* entry = currentEntry();
    entry->_file.clear();
    // The row shows the file only when there is no name. An entry with a name keeps its row
    // unchanged; a nameless one is now listed with an empty text.
    if (entry->_name.empty()) {
        redrawEntryName(*entry, entry->_file);
    }
    redrawScenarioFileField(*entry);
    VornLib::playSE(MenuSound::refuse);
}
void ScenarioPage::previewEdit() {
    choosePreviewFile();
}
void ScenarioPage::previewReset() {
    TrialEntry* entry = currentEntry();
    entry->_previewPath.clear();
    entry->_preview.clear();
    // A preview thread at work owns the image; it is told the picture is no longer wanted, and the
    // empty path keeps a new one from being loaded.
    entry->adoptLoadedPreview();
    // The flag is atomic because a worker thread shares it. Neither branch waits for that thread,
    // so the reset never holds up the game.
    if (!entry->_previewBusy.load()) {
        entry->_previewImage.reset();
    } else {
        entry->_previewWanted = false;
    }
    redrawScenarioPreviewField(*entry);
    VornLib::playSE(MenuSound::refuse);
}
void ScenarioPage::extraEdit() {
    TrialEntry* entry = currentEntry();
    // The switch has no field text, so there is nothing to redraw.
    entry->_extra = !entry->_extra;
    VornLib::playSE(MenuSound::confirm);
}
void ScenarioPage::mayBeLockedEdit() {
    TrialEntry* entry = currentEntry();
    entry->_mayBeLocked = !entry->_mayBeLocked;
    VornLib::playSE(MenuSound::confirm);
}
void ScenarioPage::nameHiddenEdit() {
    TrialEntry* entry = currentEntry();
    entry->_nameHiddenWhenLocked = !entry->_nameHiddenWhenLocked;
    VornLib::playSE(MenuSound::confirm);
}
void ScenarioPage::descriptionEdit() {
    promptScenarioText(6);
}
void ScenarioPage::descriptionReset() {
    TrialEntry* entry = currentEntry();
    entry->_description.clear();
    // A separate flag records whether a description was given at all, which an empty string alone
    // could not tell; it has to change together with the text.
    entry->_descriptionGiven = false;
    setEntryDescription(*entry, noDescription);
    VornLib::playSE(MenuSound::refuse);
}

namespace {

using ScenarioAction = void (ScenarioPage::*)();
constexpr ScenarioAction scenarioEditActions[PackEditorRules::scenarioPageFields] = {
        &ScenarioPage::nameEdit,        &ScenarioPage::fileEdit,        &ScenarioPage::previewEdit,
        &ScenarioPage::extraEdit,       &ScenarioPage::mayBeLockedEdit, &ScenarioPage::nameHiddenEdit,
        &ScenarioPage::descriptionEdit,
};
// Fields 3 to 5 are switches, set back by a second edit, and so have no reset.
constexpr ScenarioAction scenarioResetActions[PackEditorRules::scenarioPageFields] = {
        &ScenarioPage::nameReset,
        &ScenarioPage::fileReset,
        &ScenarioPage::previewReset,
        nullptr,
        nullptr,
        nullptr,
        &ScenarioPage::descriptionReset,
};

} // namespace

void ScenarioPage::runEdit() {
    // This test is what lets the actions use currentEntry() without checking it again. As on the
    // pack page, _cursor has to be a valid field number, here 0 to 6.
    if (currentEntry() != nullptr && scenarioEditActions[_cursor] != nullptr) {
        (this->*scenarioEditActions[_cursor])();
    }
}

void ScenarioPage::runReset() {
    if (currentEntry() != nullptr && scenarioResetActions[_cursor] != nullptr) {
        (this->*scenarioResetActions[_cursor])();
    }
}
