#pragma once
// What the pack constructor, its entries and its icon share: the sprites made of text, the
// compatibility error, the pictures, and the game's side of the pack reader.
#include <string>
#include <vector>
#include <nlohmann/json_fwd.hpp>
#include "Menu/Packs/PackReader.hpp"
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

// The game's side of reading a pack of this folder: pictures loaded into the icon's and the stand's
// textures (either may be null), the boxes through the source, the console, score.dat (none for a
// server pack) and the installed data. The source must outlive the side.
PackReadSide gamePackReadSide(const std::string& folder, VornLib::DrawUtils::Texture* icon,
                              VornLib::DrawUtils::Texture* stand, const PackSource& source);
