#include "Menu/Packs/Pack.hpp"
#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include "Common/BoxCaptions.hpp"
#include "Common/JsonValue.hpp"
#include "Common/Log.hpp"
#include "Common/MessageBoxes.hpp"
#include "Menu/Packs/PackBuilding.hpp"
#include "Menu/Packs/PackFileContent.hpp"
#include "Menu/Packs/PackIcon.hpp"
#include "Common/PathSafety.hpp"
#include "Menu/Packs/ScoreFile.hpp"
#include "Menu/Packs/TrialEntry.hpp"
#include "Widgets/MenuTheme.hpp"
#include "Menu/Packs/Versions.hpp"
#include "Common/ModSettings.hpp"
#include "Menu/Packs/PackFileKeys.hpp"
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

const json* stringMember(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? &*it : nullptr;
}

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

bool isPathMember(const json& object) {
    auto it = object.find(PackKeys::Stand::isPath);
    return it != object.end() && it->get<bool>();
}

int saturatedInt(double value) {
    if (!(value > -2147483648.0)) {
        return value != value ? 0 : INT32_MIN;
    }
    return value < 2147483647.0 ? static_cast<int>(value) : INT32_MAX;
}

unsigned int saturatedUnsigned(double value) {
    if (!(value > 0)) {
        return 0;
    }
    return value < 4294967295.0 ? static_cast<unsigned int>(value) : UINT32_MAX;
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

Pack::Pack(const std::string& folder, const json& object) : Pack(folder, object, PackSource{}) {}

Pack::Pack(const std::string& folder, const json& object, const PackSource& source) {
    // Every box of this pack goes where its source says.
    const auto showMessageBox = [&source](const std::string& text, const std::string& caption, std::uint32_t type) {
        reportPackProblem(source, text, caption, type);
    };
    if (!object.is_object()) {
        showMessageBox("Trial pack " + folder + " is not valid: pack.json doesn't contain a pack object",
                       caption::trialPackLoadingError, errorBox);
        // Keep the folder, so that whatever is later written for this pack lands inside it.
        _folder = folder;
        return;
    }
    _folder = folder;
    _fileIsObject = true;
    _scorePath = packFilePaths(folder).score;
    // Whatever happens below, what was read is what the editor writes back for untouched members.
    struct KeepOrigin {
        Pack& pack;
        const json& object;
        ~KeepOrigin() {
            pack._origin =
                    std::make_shared<const PackFileOrigin>(PackFileOrigin{object, packObject(packFileContent(pack))});
        }
    } keepOrigin{*this, object};
    // A value of the wrong type where the format has no default ("isPath") ends the reading here.
    try {
        _category = jsonStringOr(object, PackKeys::category, PackKeys::noCategory);
        if (_category.empty()) // the writer drops an empty category, so it reads back as none
            _category = PackKeys::noCategory;
        _requirement = jsonStringOr(object, PackKeys::requirement, "");
        _name = jsonStringOr(object, PackKeys::name, folder);

        if (const json* outro = stringMember(object, PackKeys::outro)) {
            std::string path = outro->get<std::string>();
            if (isPathUnsafe(path)) {
                showMessageBox("Warning: Trial pack " + folder + " has an invalid outro path \"" + path + "\".",
                               caption::trialPackWarning, warningBox);
            } else {
                _outro = path;
                _outroPath = folder + "/" + path;
            }
        }

        if (auto icon = object.find(PackKeys::icon); icon != object.end()) {
            _icon = std::make_unique<PackIcon>(folder, *icon, source);
            if (!_icon->_sprite.texture.hasTexture()) {
                _icon.reset();
            }
        }

        auto stand = object.find(PackKeys::stand);
        const json* standPath =
                stand != object.end() && stand->is_object() ? stringMember(*stand, PackKeys::Stand::path) : nullptr;
        if (standPath != nullptr) {
            std::string path = standPath->get<std::string>();
            bool loaded = true;
            if (isPathMember(*stand)) {
                if (isPathUnsafe(path)) {
                    showMessageBox("Warning: Trial pack " + folder + " has an invalid preview path \"" + path + "\".",
                                   caption::trialPackWarning, warningBox);
                    loaded = false;
                } else {
                    _standPath = path;
                    loadPackPicture(_standSprite.texture, folder, path, source);
                    _standIsPath = true;
                }
            } else {
                _standPath = path;
                loadGamePicture(_standSprite.texture, path);
            }
            if (loaded) {
                VornLib::Vector2<unsigned int> size = _standSprite.texture.getSize();
                _standSprite.rect = {0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
                _standSprite.setPosition({398, 128});
                _standSprite.setSize({200, 150});
            }
        }

        _description = jsonStringOr(object, PackKeys::description, "No description provided");

        if (auto modes = object.find(PackKeys::modes); modes != object.end() && modes->is_array()) {
            for (const json& mode : *modes) {
                if (mode.is_string()) {
                    _modes.push_back(mode.get<std::string>());
                } else {
                    logLine("A mode is not a string in the pack ?");
                }
            }
        }

        bool swrMissing = false;
        std::vector<std::string> missingCharacters;
        if (auto characters = object.find(PackKeys::characters); characters != object.end() && characters->is_array()) {
            for (const json& character : *characters) {
                if (character.is_string()) {
                    _characters.push_back(character.get<std::string>());
                    classifyCharacter(_characters.back(), VornLib::swrDataMissing != 0, swrMissing, missingCharacters);
                }
            }
        } else {
            showMessageBox(
                    "Warning: Trial pack " + folder +
                            " does not define the character list used.\nIf some Vorn2 or SWR characters are used, "
                            "you might encounter some crashes if they are not available.",
                    caption::trialPackWarning, warningBox);
        }

        // Kept for the editor whether or not the pack can be played; only a playable pack shows it.
        if (const json* author = stringMember(object, PackKeys::author)) {
            _author = author->get<std::string>();
        }
        std::string requiredVersion = ownVersion;
        if (const json* minVersion = stringMember(object, PackKeys::minVersion)) {
            requiredVersion = _minVersion = minVersion->get<std::string>();
        }
        if (!isVersionSupported(requiredVersion)) {
            setCompatibilityError(*this, swrMissing, missingCharacters, &requiredVersion);
        } else if (!missingCharacters.empty() || swrMissing) {
            setCompatibilityError(*this, swrMissing, missingCharacters, nullptr);
        } else {
            const json* author = stringMember(object, PackKeys::author);
            _shownAuthor = author != nullptr ? author->get<std::string>() : placeholderAuthors[std::rand() % 13];
            setLowerCorners(_nameSprite, DxVornColor(160, 160, 255, 255));
        }

        auto scenarios = object.find(PackKeys::scenarios);
        if (scenarios == object.end() || !scenarios->is_array()) {
            showMessageBox("Trial pack " + folder + " is not valid: pack.json doesn't contain a valid scenarios list",
                           caption::trialPackLoadingError, errorBox);
            return;
        }
        readEntries(*this, *scenarios, source);
        _scenariosRead = true;
    } catch (const std::exception& e) {
        showMessageBox("Trial pack " + folder + " is not valid: pack.json: " + e.what(), caption::trialPackLoadingError,
                       errorBox);
    }
}

Pack::~Pack() = default;

void Pack::prepareSprites() {
    if (_spritesMade) {
        return;
    }
    _spritesMade = true;
    setTextSprite(_nameSprite, _category + ": " + _name, menuFont, {256, 30}, true);
    if (_shownAuthor) {
        setAuthorText(*this, *_shownAuthor);
    }
    setTextSprite(_descriptionSprite, _description, menuFont, {300, 150}, false);
    _descriptionSprite.setPosition({356, 286});
}

void readEntries(Pack& pack, const json& scenarios) {
    readEntries(pack, scenarios, PackSource{});
}

void readEntries(Pack& pack, const json& scenarios, const PackSource& source) {
    // Every box of this pack goes where its source says.
    const auto showMessageBox = [&source](const std::string& text, const std::string& caption, std::uint32_t type) {
        reportPackProblem(source, text, caption, type);
    };
    for (std::size_t i = 0; i < scenarios.size(); i++) {
        const json& element = scenarios[i];
        auto entry = std::make_unique<TrialEntry>(-1, pack._folder, element, source);
        if (entry->_filePath.empty()) {
            const json* file = element.is_object() ? stringMember(element, PackKeys::Scenario::file) : nullptr;
            if (file != nullptr && isPathUnsafe(file->get<std::string>())) {
                showMessageBox("Warning: Trial pack " + pack._folder + " has an invalid scenario file path \"" +
                                       file->get<std::string>() + "\".",
                               caption::trialPackWarning, warningBox);
            } else {
                showMessageBox("Warning: Trial pack " + pack._folder + ": scenario file #" + std::to_string(i) +
                                       " is invalid.\n",
                               caption::trialPackWarning, warningBox);
            }
            continue;
        }
        if (pack._errorSprite.texture.hasTexture()) {
            entry->_nameSprite.tint = DxVornColor(255, 0, 0, 255);
        }
        pack._entries.push_back(std::move(entry));
    }
    std::stable_sort(pack._entries.begin(), pack._entries.end(),
                     [](const auto& a, const auto& b) { return compareEntries(*a, *b); });
    // A server pack's ranks are the player's once it is installed; its link names no file.
    std::vector<std::int8_t> ranks;
    if (!source.server) {
        ranks = readScoreFile(pack._scorePath, pack._entries.size());
    }
    for (std::size_t i = 0; i < ranks.size(); i++) {
        // The rank picture is loaded by prepareSprites, when the entry is shown.
        pack._entries[i]->_score = ranks[i];
    }
}
