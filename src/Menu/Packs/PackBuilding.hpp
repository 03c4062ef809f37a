#pragma once
// What the pack constructor, its entries and its icon share: the sprites made of text, the
// compatibility error, and the readers of untrusted numbers and flags.
#include <string>
#include <vector>
#include <nlohmann/json_fwd.hpp>
#include "VornLib/DrawUtils/RenderingElement.hpp"
#include "VornLib/SWRFont.hpp"

class Pack;
struct PackSource;

// Shown for a pack that names no author.
extern const std::vector<std::string> placeholderAuthors;

// "By " + author into _authorSprite, sized to the drawn text.
void setAuthorText(Pack& pack, const std::string& author);
// The red error line of a pack that cannot be played, and its name turned light red at the bottom.
void setCompatibilityError(Pack& pack, bool swrMissing, const std::vector<std::string>& missingCharacters,
                           const std::string* requiredVersion);

// Text rendered into a sprite's texture in a box. drawnSize: the sprite's size and rectangle are the
// drawn text's size, else the texture's.
void setTextSprite(VornLib::DrawUtils::Sprite& sprite, const std::string& text, VornLib::SWRFont& font,
                   VornLib::Vector2<unsigned int> box, bool drawnSize);

// A pack's picture given as a path: fetched over HTTP for a pack served from a URL, else read from
// the pack folder; a server pack's picture never comes from a file.
void loadPackPicture(VornLib::DrawUtils::Texture& texture, const std::string& folder, const std::string& path,
                     const PackSource& source);
// A picture of the game's data named by a pack: a relative name of the game's only (isGameDataPath).
void loadGamePicture(VornLib::DrawUtils::Texture& texture, const std::string& path);

// "isPath" of an "icon" or "stand" object: false when absent; a value that is not a boolean throws
// the JSON library's type error.
bool isPathMember(const nlohmann::json& object);

// Float to integer with the fraction cut off, held inside the target's range.
int saturatedInt(double value);
unsigned int saturatedUnsigned(double value);
