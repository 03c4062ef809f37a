/*
 * Builds a pack from its parsed description and makes its sprites. The constructor gives the
 * reader a set of callbacks for pictures, ranks, logging and problems, then moves the result into
 * the members and creates the entries. Name, author and description texts are rendered later by
 * prepareSprites, while the error line is made during construction because its texture also marks
 * the pack as incompatible. Problems go to the source's own handler or, without one, to a message
 * box.
 */
#include "Menu/Packs/Pack.hpp"
#include <cstdlib>
#include <nlohmann/json.hpp>
#include "Common/BoxCaptions.hpp"
#include "Common/Log.hpp"
#include "Common/MessageBoxes.hpp"
#include "Menu/Packs/PackBuilding.hpp"
#include "Menu/Packs/PackIcon.hpp"
#include "Menu/Packs/ScoreFile.hpp"
#include "Menu/Packs/TrialEntry.hpp"
#include "Widgets/MenuTheme.hpp"
#include "Menu/Packs/PackReader.hpp"
#include "Menu/Packs/Versions.hpp"
#include "Common/ModSettings.hpp"
#include "VornLib/Host.hpp"

using nlohmann::json;
using VornLib::DrawUtils::DxVornColor;
using VornLib::DrawUtils::Sprite;

const std::vector<std::string> placeholderAuthors = {
        "9 Baka Cirno",     "Illuminated Catfish", "Fun frog that never wakes back up",
        "Marisa's tongue",  "The great wall",      "Spinning Ran",
        "Hieda no Akyuu",   "Book stealing rats",  "The library's cat",
        "Insane Marisa",    "A scary jelly donut", "The light eater",
        "Frightened Youmu",
};

namespace {

// Colours 2 and 3 are the bottom corners, so the name fades from its unchanged top colour into
// this one.
void setLowerCorners(Sprite& sprite, DxVornColor colour) {
    sprite.fillColors[2] = colour;
    sprite.fillColors[3] = colour;
}

} // namespace

void setTextSprite(Sprite& sprite, const std::string& text, VornLib::SWRFont& font, VornLib::Vector2<unsigned int> box,
                   bool drawnSize) {
    VornLib::Vector2<int> drawn{0, 0};
    sprite.texture.createFromText(text.c_str(), font, box, &drawn);
    VornLib::Vector2<unsigned int> size =
            drawnSize ? VornLib::Vector2<unsigned int>{static_cast<unsigned>(drawn.x), static_cast<unsigned>(drawn.y)}
                      : sprite.texture.getSize();
    sprite.rect = {0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    sprite.setSize(size);
}

void setAuthorText(Pack& pack, const std::string& author) {
    setTextSprite(pack._authorSprite, "By " + author, smallMenuFont, {256, 14}, true);
}

void setCompatibilityError(Pack& pack, bool swrMissing, const std::vector<std::string>& missingCharacters,
                           const std::string* requiredVersion) {
    std::string text = compatibilityErrorText(swrMissing, missingCharacters, requiredVersion, vorn2Found);
    Sprite& sprite = pack._errorSprite;
    sprite.texture.createFromText(text.c_str(), smallMenuFont, {256, 30});
    VornLib::Vector2<unsigned int> size = sprite.texture.getSize();
    // One pixel is added to the size and the rectangle alike, so the scale stays 1: a 256 by 30
    // texture gives 257 by 31.
    sprite.setSize({size.x + 1, size.y + 1});
    sprite.rect = {0, 0, static_cast<int>(size.x + 1), static_cast<int>(size.y + 1)};
    sprite.tint = DxVornColor(255, 0, 0, 255);
    setLowerCorners(pack._nameSprite, DxVornColor(255, 160, 160, 255));
}

void reportPackProblem(const PackSource& source, const std::string& text, const std::string& caption,
                       std::uint32_t type) {
    if (source.report) {
        source.report(text, caption, type);
    } else {
        showMessageBox(text, caption, type);
    }
}

// The temporary source lives until the delegated constructor returns, long enough for the
// callbacks that hold a reference to it.
Pack::Pack(const std::string& folder, json object) : Pack(folder, std::move(object), PackSource{}) {}

// The callbacks copy folder but keep source by reference and the textures by pointer, so the
// returned object must be used up before any of these goes away. The constructor does so by
// passing it as a temporary.
PackReadSide gamePackReadSide(const std::string& folder, VornLib::DrawUtils::Texture* icon,
                              VornLib::DrawUtils::Texture* stand, const PackSource& source) {
    PackReadSide side;
    side.loadPicture = [folder, icon, stand, &source](PackPictureSlot slot, const std::string& path,
                                                      bool isPath) -> std::optional<PictureSize> {
        VornLib::DrawUtils::Texture* texture = slot == PackPictureSlot::icon ? icon : stand;
        if (texture == nullptr) {
            return std::nullopt;
        }
        if (isPath) {
            loadPackPicture(*texture, folder, path, source);
        } else {
            loadGamePicture(*texture, path);
        }
        // Success is judged by the texture alone; nullopt tells the reader there is no picture.
        if (!texture->hasTexture()) {
            return std::nullopt;
        }
        const VornLib::Vector2<unsigned int> size = texture->getSize();
        return PictureSize{size.x, size.y};
    };
    side.warn = [&source](const std::string& text) {
        reportPackProblem(source, text, caption::trialPackWarning, warningBox);
    };
    side.fail = [&source](const std::string& text) {
        reportPackProblem(source, text, caption::trialPackLoadingError, errorBox);
    };
    side.log = [](const std::string& line) { logLine("%s", line.c_str()); };
    // A server pack's ranks are the player's once it is installed; its link names no file.
    if (!source.server) {
        side.readRanks = [](const std::string& path, std::size_t count) { return readScoreFile(path, count); };
    }
    // 13 is the number of names in placeholderAuthors, giving indexes 0 to 12; it has to change
    // with the list.
    side.placeholderAuthor = [] { return placeholderAuthors[std::rand() % 13]; };
    side.swrDataMissing = VornLib::swrDataMissing != 0;
    return side;
}

Pack::Pack(const std::string& folder, json object, const PackSource& source) {
    // Keep the folder whatever the file holds, so that whatever is later written for this pack lands
    // inside it.
    _folder = folder;
    // Made before reading because the picture loader writes into its texture. It becomes _icon
    // only when the reader returns icon data; otherwise it is dropped with the texture.
    auto icon = std::make_unique<PackIcon>();
    // The object read is kept for the writer as it is: moved in, shared by the entries, never copied.
    PackRead read =
            readPackDescription(folder, std::make_shared<const json>(std::move(object)),
                                gamePackReadSide(folder, &icon->_sprite.texture, &_standSprite.texture, source));
    // Leaves _fileIsObject false and _origin null, so the editor's saving check refuses to
    // overwrite the file.
    if (!read.fileIsObject) {
        return;
    }
    PackFileContent& content = read.content;
    _fileIsObject = true;
    _scorePath = std::move(read.scorePath);
    _category = std::move(content.category);
    _requirement = std::move(content.requirement);
    _name = std::move(content.name);
    _outro = std::move(content.outro);
    _outroPath = std::move(read.outroPath);
    if (read.icon) {
        icon->apply(*read.icon);
        _icon = std::move(icon);
    }
    if (read.standSize) {
        _standPath = std::move(content.standPath);
        _standIsPath = content.standIsPath;
        // The rectangle covers the whole picture while the size is fixed, so a 400 by 300 stand is
        // drawn at half scale.
        _standSprite.rect = {0, 0, static_cast<int>(read.standSize->x), static_cast<int>(read.standSize->y)};
        _standSprite.setPosition({398, 128});
        _standSprite.setSize({200, 150});
    }
    _description = std::move(content.description);
    _modes = std::move(content.modes);
    _characters = std::move(content.characters);
    _author = std::move(content.author);
    _minVersion = std::move(content.minVersion);
    // Either an error or an author line, not both: an incompatible pack keeps _shownAuthor empty,
    // and prepareSprites then makes no author sprite.
    if (read.compatibilityError) {
        setCompatibilityError(*this, read.swrMissing, read.missingCharacters,
                              read.requiredVersion ? &*read.requiredVersion : nullptr);
    } else if (read.shownAuthor) {
        _shownAuthor = std::move(read.shownAuthor);
        setLowerCorners(_nameSprite, DxVornColor(160, 160, 255, 255));
    }
    // Scenarios and ranks are matched by position, and the ranks may run short: with 5 scenarios
    // and 3 ranks, entries 3 and 4 get -1.
    for (std::size_t i = 0; i < read.scenarios.size(); i++) {
        auto entry = std::make_unique<TrialEntry>(-1, folder, read.scenarios[i], source);
        if (_errorSprite.texture.hasTexture()) {
            entry->_nameSprite.tint = DxVornColor(255, 0, 0, 255);
        }
        // The rank picture is loaded by prepareSprites, when the entry is shown.
        entry->_score = i < read.ranks.size() ? read.ranks[i] : std::int8_t{-1};
        _entries.push_back(std::move(entry));
    }
    _scenariosRead = read.scenariosRead;
    if (read.origin) {
        _origin = std::make_shared<const PackFileOrigin>(std::move(*read.origin));
    }
}

// Defined here because unique_ptr<PackIcon> needs the full type to delete it, and Pack.hpp only
// declares PackIcon.
Pack::~Pack() = default;

void Pack::prepareSprites() {
    if (_spritesMade) {
        return;
    }
    // Set first, so the texts are rendered once; a later change to _name or _description is not
    // picked up by calling this again.
    _spritesMade = true;
    setTextSprite(_nameSprite, _category + ": " + _name, menuFont, {256, 30}, true);
    if (_shownAuthor) {
        setAuthorText(*this, *_shownAuthor);
    }
    setTextSprite(_descriptionSprite, _description, menuFont, {300, 150}, false);
    _descriptionSprite.setPosition({356, 286});
}
