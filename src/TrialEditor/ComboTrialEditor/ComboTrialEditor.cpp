/*
 * Builds the combo trial editor and turns its state back into a trial file. The constructor loads
 * the pictures, reads the file into _setup and _moves, renders the texts made from them, and last
 * takes a JSON snapshot that hasUnsavedChanges compares with a fresh writeTrialJson. When the
 * trial is written, hostSetup supplies characters, palettes, decks and stage from the host's
 * globals, so those must hold the edited battle at that moment. Live editors share one deck screen
 * patch through a weak pointer.
 */
#include "TrialEditor/ComboTrialEditor/ComboTrialEditor.hpp"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "Common/ModSettings.hpp"
#include "Menu/Packs/Characters.hpp"
#include "Trial/EditorFactory.hpp"
#include "TrialEditor/ComboTrialEditor/EditorScores.hpp"
#include "TrialEditor/ComboTrialEditor/EditorTables.hpp"
#include "VornLib/CsvParser.hpp"
#include "VornLib/GameAllocator.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/SideDeck.hpp"
#include "Widgets/MenuTheme.hpp"
#include "Widgets/SpriteText.hpp"

namespace {

using nlohmann::json;
using VornLib::DrawUtils::DxVornColor;
using VornLib::DrawUtils::Sprite;

// The trial menu's centred box, the rank letter's frame.
constexpr int menuBoxWidth = 451;
constexpr int menuBoxHeight = 391;
// Centres the box on a 640 x 480 screen; integer division rounds both offsets down, to 94 here and
// 44 for the top.
constexpr int menuBoxX = (640 - menuBoxWidth) / 2;
constexpr int menuBoxY = (480 - menuBoxHeight) / 2;

constexpr int hintCount = 15;
constexpr int firstHintResource = 340;
// Characters whose per-character option has a label picture (resource 124 + 4 x id).
constexpr int optionCharacters[] = {1, 2, 4, 5, 9};
constexpr int firstOptionResource = 124;

void gamePicture(Sprite& sprite, const char* path) {
    sprite.texture.loadFromGame(path);
    fitToTexture(sprite);
}

void resourcePicture(Sprite& sprite, int id) {
    sprite.texture.loadFromResource(dllModule, static_cast<std::uintptr_t>(id));
    fitToTexture(sprite);
}

// Shows the whole picture in a strip `height` tall.
void stripOf(Sprite& sprite, unsigned height) {
    unsigned width = sprite.texture.getSize().x;
    // Full width but just the top `height` rows, drawn at the same size, so nothing is scaled.
    sprite.rect = {0, 0, static_cast<int>(width), static_cast<int>(height)};
    sprite.setSize({width, height});
}

std::string twoDigits(int id) {
    char text[16];
    // Pads to at least two digits, as the stage picture names need: 5 gives "05", 12 stays "12".
    std::snprintf(text, sizeof(text), "%02d", id);
    return text;
}

// The sides' battle setup as the trial menu wrote it.
BattleSides hostSetup() {
    // Reads the globals anew at each call, so a character, deck or stage changed since the editor
    // opened shows up in the next JSON.
    BattleSides setup;
    setup.playerCharacter = VornLib::leftPlayerCharacter;
    setup.dummyCharacter = VornLib::rightPlayerCharacter;
    setup.playerPalette = VornLib::leftPlayerInfo.palette;
    setup.dummyPalette = VornLib::rightPlayerInfo.palette;
    setup.playerDeck = VornLib::deckCards(VornLib::leftPlayerInfo);
    setup.dummyDeck = VornLib::deckCards(VornLib::rightPlayerInfo);
    setup.stage = static_cast<std::int8_t>(VornLib::stageId);
    return setup;
}

// Every editor shares the deck screen's one patch; the last to go puts the host's bytes back.
std::weak_ptr<VornLib::BytePatch> deckScreenPatch;

} // namespace

ComboTrialEditor::ComboTrialEditor(const char* packFolder, const char* trialFile, VornLib::Character character,
                                   const json& file)
        : TrialEditor(packFolder, file) {
    // Every patch is a member: a step that throws gives back what the steps before it took.
    _path = trialFile ? trialFile : "";
    // Neither animation plays when the editor opens; the Miscellaneous page replays them.
    _introPlayed = true;
    _outroPlayed = true;
    makePictures();
    // Has to precede makeTexts, the score texts and the snapshot: they read the _moves and _setup
    // it fills.
    readTrial(file, character);
    makeTexts();
    installDeckScreenPatch();
    makeLists();
    for (std::size_t i = 0; i < scoreElementCount; ++i) {
        // Does nothing for an element the file did not supply, so a short score list is fine here.
        scoreElementText(i);
    }
    makeHints();
    // A trial just opened has no unsaved changes.
    _savedJson = writeTrialJson();
}

ComboTrialEditor::~ComboTrialEditor() {
    // These are plain texture ids that no member destructor would release. The patch lease and the
    // sprites go with their members after this body.
    freeDeckScreenTextures();
}

void ComboTrialEditor::makePictures() {
    gamePicture(_weatherTriangle, "data/menu/practice/WeatherTriangle.bmp");
    _weatherTriangle.setPosition({404, 188});
    gamePicture(_weatherList, "data/menu/practice/Weather_list.bmp");
    stripOf(_weatherList, 24);
    _weatherList.setPosition({422, 188});
    for (int i = 0; i < 6; ++i) {
        Sprite& option = _weatherOptionSprites[i];
        gamePicture(option, ("data/menu/practice/" + std::to_string(i) + ".bmp").c_str());
        stripOf(option, 24);
        option.setPosition({472 - static_cast<int>(option.texture.getSize().x) / 4, 317});
    }
    resourcePicture(_twilightText, 112);
    // Centres the text across the triangle, whose left edge is 404. The casts matter: sizes are
    // unsigned, and a text 60 wide over a triangle 40 wide must give -10 (x = 394), not a huge
    // wrapped number.
    _twilightText.setPosition(
            {404 + (static_cast<int>(_weatherTriangle.getSize().x) - static_cast<int>(_twilightText.getSize().x)) / 2,
             192});
    resourcePicture(_normalText, 116);
    _normalText.setPosition({443, 322});
    resourcePicture(_editorTitle, 80);
    // In the order of _pagePictures, not ascending: Dummy is 84 and Miscellaneous 88, so sorting
    // the ids would put pictures on the wrong pages.
    const int pageResources[5] = {92, 96, 84, 100, 88};
    for (int i = 0; i < 5; ++i) {
        resourcePicture(_pagePictures[i], pageResources[i]);
        _pagePictures[i].setPosition({i == 0 ? 0 : 20, 0});
    }
    resourcePicture(_comboMenuItems, 104);
    _comboMenuItems.setPosition({100, 0});
    resourcePicture(_comboMenuFrame, 108);
    _comboMenuFrame.setPosition({100, 0});
    resourcePicture(_scorePagePicture, 120);

    _rankSprite.texture.loadFromGame("data/infoeffect/result/rankFont.bmp");
    VornLib::Vector2<unsigned> rankSize = _rankSprite.texture.getSize();
    // The sheet holds four letters side by side; a quarter of its width shows the first one,
    // scaled to 64 x 64.
    _rankSprite.rect = {0, 0, static_cast<int>(rankSize.x / 4), static_cast<int>(rankSize.y)};
    _rankSprite.setSize({64, 64});
    // Puts the letter at (476, 49); being 64 wide it ends at 540, five pixels inside the box's
    // right edge at 545.
    _rankSprite.setPosition({menuBoxX + menuBoxWidth - 69, menuBoxY + 5});

    _digitSprite.texture.loadFromGame("data/number/0000.bmp");
    _digitSprite.rect = {0, 96, 11, 16};
    _digitSprite.setSize({10, 15});

    _handSlotSprite.texture.loadFromResource(dllModule, 400);
    VornLib::Vector2<unsigned> slotSize = _handSlotSprite.texture.getSize();
    _handSlotSprite.rect = {0, 0, static_cast<int>(slotSize.x), static_cast<int>(slotSize.y)};
    _cardGaugeSprite.texture.loadFromGame("data/battle/cardGaugeBigB.bmp");
    VornLib::Vector2<unsigned> gaugeSize = _cardGaugeSprite.texture.getSize();
    _cardGaugeSprite.rect = {0, 0, static_cast<int>(gaugeSize.x), static_cast<int>(gaugeSize.y)};
}

void ComboTrialEditor::readTrial(const json& file, VornLib::Character character) {
    ComboTrialReadContext context = ComboBattle::readContext(character);
    // Stored in context yet capturing it by reference, so it is valid only while this function
    // runs. It fills _moves as a side effect of reading the setup, and bad entries go to
    // context.warn.
    context.readCombo = [&](const std::string& expected) {
        readComboLeniently(expected, context.character, _moves, context.warn);
    };
    _setup = readComboTrialSetup(file, context, TrialReading::lenient);
}

void ComboTrialEditor::placeReplayName(bool intro) {
    VornLib::DrawUtils::Sprite& name = intro ? _introText : _outroText;
    placeText(name, intro ? _introFile : _outroFile, menuFont, {250, 30});
    name.setPosition({379, intro ? 260 : 294});
}

void ComboTrialEditor::makeTexts() {
    renderComboText(comboToString());
    placeReplayName(true);
    placeReplayName(false);
    placeText(_editorModeText, "Editor mode", largeMenuFont, {306, 124});
    _editorModeText.setPosition({4, 58});
    _checkBox.setSize({16, 16});
    _checkBox.setFillColor(DxVornColor::White);
    _checkBox.setBorderColor(DxVornColor::Black);
}

void ComboTrialEditor::renderComboText(const std::string& text) {
    placeText(_comboText, text, menuFont, {250, 30});
    _comboText.setPosition({388, 353});
}

void ComboTrialEditor::installDeckScreenPatch() {
    // Runs the lambda only when no live editor holds the patch; otherwise the existing patch is
    // shared and nothing is written twice.
    _deckScreenPatch = lease(deckScreenPatch, [] {
        // Needs at least 10 bytes for the two branches. Any bytes after them stay zero and are
        // jumped over.
        std::vector<std::uint8_t> bytes(VornLib::deckScreenPatchSize);
        const VornLib::HostAddress site = VornLib::Address::deckScreenClosedSite;
        const VornLib::HostAddress jump = site + VornLib::nearBranchSize;
        // A near branch counts from the end of its own instruction, so call and jmp each need
        // their own start address. With a site at 0x1000 and a hook at 0x3000, the call's
        // displacement is 0x3000 - 0x1005 = 0x1FFB.
        std::int32_t toHook =
                VornLib::nearBranchDisplacement(site, reinterpret_cast<VornLib::HostAddress>(&deckScreenClosedHook));
        std::int32_t toResume = VornLib::nearBranchDisplacement(jump, VornLib::Address::deckScreenClosedResume);
        // call deckScreenClosedHook; jmp to where the host goes on with the answer in AL.
        bytes[0] = 0xE8;
        // Copied bytewise because the operand starts at offset 1, which is not aligned for a
        // 32-bit write.
        std::memcpy(&bytes[1], &toHook, 4);
        bytes[5] = 0xE9;
        std::memcpy(&bytes[6], &toResume, 4);
        return std::make_shared<VornLib::BytePatch>("deck screen closing", site, std::move(bytes));
    });
}

void ComboTrialEditor::makeLists() {
    for (const auto& [id, name] : stageNames) {
        auto picture = std::make_unique<Sprite>();
        if (!picture->texture.loadFromGame(("data/scene/select/bg/bg_pict" + twoDigits(id) + ".bmp").c_str())) {
            picture->texture.loadFromGame("data/scene/select/bg/bg_pict99.bmp");
        }
        picture->rect = {0, 0, 352, 64};
        picture->setSize({352, 64});
        auto label = std::make_unique<Sprite>();
        if (label->texture.loadFromGame(("data/scene/select/bg/bg_name" + twoDigits(id) + ".bmp").c_str())) {
            fitToTexture(*label);
        } else {
            std::string text = menuFontScale ? "<br>" : "<br><br>";
            // A one-line name gets one more break so that it ends on the same line as a two-line
            // name. Unscaled, "A" becomes three breaks and "A", and "A<br>B" gets two breaks in
            // front: both end on the fourth line.
            if (name.find("<br>") == std::string::npos) {
                text += "<br>";
            }
            placeText(*label, text + name, largeMenuFont, {352, 100});
        }
        _stageSprites[id] = {std::move(picture), std::move(label)};
    }
    // Four pixels larger than the 352 x 64 stage picture on each side, and centred on (320, 240),
    // the middle of the screen.
    _stageHighlight.setSize({360, 72});
    _stageHighlight.setPosition({140, 204});
    _stageHighlight.setBorderColor(DxVornColor::Transparent);
    _stageHighlight.setFillColor(DxVornColor(255, 255, 255, 160));

    {
        VornLib::CsvParser parser(VornLib::swrDataMissing ? "data/csv/system/music_limit.csv"
                                                          : "data/csv/system/music.csv");
        // The body runs before the first goToNextLine, so the first line is read as an entry too,
        // not skipped as a header.
        do {
            MusicEntry entry;
            entry.path = parser.getNextCell();
            entry.name = parser.getNextCell();
            // A blank line (the end of the file) names no music.
            if (entry.path.empty() && entry.name.empty()) {
                // In a do-while, continue goes to the condition, so the parser still advances past
                // the blank line.
                continue;
            }
            entry.sprite = std::make_unique<Sprite>();
            entry.sprite->texture.createFromText(entry.name.c_str(), menuFont, {220, 16});
            // Crops the 220-wide text to 200 rather than shrinking it, so a long name is cut at
            // the right.
            entry.sprite->rect = {0, 0, 200, 16};
            entry.sprite->setSize({200, 16});
            _musicList.push_back(std::move(entry));
        } while (parser.goToNextLine());
    }
    // Added after the whole music list, so they are its last two entries however many lines the
    // CSV has.
    for (const char* label : {"Explore game files", "Custom music"}) {
        MusicEntry entry;
        entry.sprite = std::make_unique<Sprite>();
        placeText(*entry.sprite, label, menuFont, {200, 16});
        _musicList.push_back(std::move(entry));
    }

    for (int id = 0; id < optionCharacterCount; ++id) {
        // Pushed even for a character without an option, which keeps the vector's index equal to
        // the character id. Id 4 loads resource 140.
        auto sprite = std::make_unique<Sprite>();
        if (std::find(std::begin(optionCharacters), std::end(optionCharacters), id) != std::end(optionCharacters) &&
            sprite->texture.loadFromResource(dllModule, firstOptionResource + 4 * id)) {
            VornLib::Vector2<unsigned> size = sprite->texture.getSize();
            sprite->rect = {0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
            // The height is unsigned, so the test keeps 0 - 1 from wrapping.
            sprite->setSize({size.x, size.y > 0 ? size.y - 1 : 0});
            sprite->setPosition({325, 353});
        }
        _characterOptionSprites.push_back(std::move(sprite));
    }
}

void ComboTrialEditor::makeHints() {
    for (int i = 0; i < hintCount; ++i) {
        // Resource ids step by four: 340, 344 and so on up to 396 for the fifteenth hint.
        _hints.push_back(std::make_unique<ScrollingText>(dllModule, firstHintResource + 4 * i));
    }
    _hints[0]->_active = true;
}

void ComboTrialEditor::scoreElementText(std::size_t index) {
    // The second test matters as _setup.scores may hold fewer elements than the page shows.
    if (index >= scoreElementCount || index >= _setup.scores.size()) {
        return;
    }
    const std::array<RequirementText, 4> texts = requirementTexts(_setup.scores[index], index);
    for (std::size_t kind = 0; kind < texts.size(); ++kind) {
        const RequirementText& text = texts[kind];
        // Texts are grouped by kind, then element: the hit count (kind 2) of element 2 is sprite 2
        // * 4 + 2 = 10.
        Sprite& sprite = _scoreTexts[kind * scoreElementCount + index];
        placeText(sprite, text.text, menuFont,
                  {static_cast<unsigned>(text.boxWidth), static_cast<unsigned>(text.boxHeight)});
        // Placed after rendering, since centring needs the width the text came out with.
        sprite.setPosition({centredLeft(text.centreX, static_cast<int>(sprite.getSize().x)), text.top});
        if (text.greyed) {
            sprite.tint = DxVornColor(64, 64, 64, 255);
        }
    }
}

// Uses the battle's current left character, as comboToString does, so both directions look moves
// up for the same character.
void ComboTrialEditor::parseCombo(const std::string& text) {
    ::parseCombo(text, VornLib::leftPlayerCharacter, _moves);
}

std::string ComboTrialEditor::comboToString() const {
    return ::comboToString(_moves, VornLib::leftPlayerCharacter);
}

MoveSprites& ComboTrialEditor::moveSprites(const ComboMove& move) {
    // Moves come and go through the portable editing code: forget the texts of moves that are gone.
    if (_moveSpriteCache.size() > _moves.size()) {
        // Runs only once the cache outgrows the moves. After one move is replaced by another among
        // five, the stale entry stays until the new one makes six.
        for (auto it = _moveSpriteCache.begin(); it != _moveSpriteCache.end();) {
            // Compares addresses only: the key may point to a freed move and must not be
            // dereferenced.
            bool live = std::any_of(_moves.begin(), _moves.end(), [&](const auto& m) { return m.get() == it->first; });
            // Erasing invalidates the iterator, so the loop continues from the one erase returns.
            it = live ? std::next(it) : _moveSpriteCache.erase(it);
        }
    }
    // A new move can reuse a freed move's address and find its old entry; the comparisons below
    // then render its own texts. The reference returned is good until a later call erases the
    // entry.
    MoveSprites& sprites = _moveSpriteCache[&move];
    const std::string name = move.parsed ? move.displayName : move.source;
    // The texture test covers a fresh entry, whose empty shownName would otherwise match an empty
    // name and leave nothing rendered.
    if (sprites.shownName != name || !sprites.nameSprite.texture.hasTexture()) {
        placeText(sprites.nameSprite, name, largeMenuFont, {400, 20});
        sprites.shownName = name;
    }
    const std::string timing = timingText(move);
    if (sprites.shownTiming != timing || !sprites.timingSprite.texture.hasTexture()) {
        placeText(sprites.timingSprite, timing, largeMenuFont, {400, 20});
        sprites.shownTiming = timing;
    }
    return sprites;
}

json ComboTrialEditor::writeTrialJson() const {
    return writeComboTrialFile(_setup, comboToString(), sharedFields(), hostSetup(), [](std::int32_t id) {
        auto swr = swrCharacters.find(id);
        if (swr != swrCharacters.end()) {
            return swr->second;
        }
        auto core = coreCharacterNames.find(id);
        if (core != coreCharacterNames.end()) {
            return core->second;
        }
        // The menus offer no other character; the game still knows its own name for it.
        const char* name = VornLib::getCharacterShortName(static_cast<VornLib::Character>(id));
        // Guards against a null name, and spells out std::string because a lambda without a
        // declared return type needs the same type from each return.
        return std::string(name ? name : "");
    });
}

bool ComboTrialEditor::hasUnsavedChanges() const {
    // The snapshot is the editor's own output, not the loaded file, so values that lenient reading
    // adjusted do not count as changes. Each call builds the whole JSON and passes on the combo
    // text's exception.
    return writeTrialJson() != _savedJson;
}

TrialBase* comboEditorFactory(const char* packFolder, const char* trialFile, VornLib::Character character,
                              const json& file) {
    // Ownership passes to the caller through the raw pointer; if the constructor throws, new
    // releases the memory itself.
    return new ComboTrialEditor(packFolder, trialFile, character, file);
}

void registerTrialEditors() {
    // Assigning by key replaces an existing entry, so a second call changes nothing.
    editorFactories["combo"] = comboEditorFactory;
}
