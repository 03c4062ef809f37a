#include "Menu/Packs/PackIcon.hpp"
#include <nlohmann/json.hpp>
#include "Images/UrlTexture.hpp"
#include "Menu/Packs/PackBuilding.hpp"
#include "Menu/Packs/Pack.hpp"
#include "Menu/Packs/PackReader.hpp"
#include "Common/PathSafety.hpp"

PackIcon::PackIcon(const std::string& folder, const nlohmann::json& icon) : PackIcon(folder, icon, PackSource{}) {}

PackIcon::PackIcon(const std::string& folder, const nlohmann::json& icon, const PackSource& source) {
    if (std::optional<PackIconRead> read =
                readPackIcon(folder, icon, gamePackReadSide(folder, &_sprite.texture, nullptr, source))) {
        apply(*read);
    }
}

void PackIcon::apply(const PackIconRead& read) {
    const PackFileIcon& file = read.file;
    _offset = {file.offsetX, file.offsetY};
    _scale = file.scale;
    _xMirror = file.xMirror;
    _yMirror = file.yMirror;
    _sprite.setMirroring(_xMirror, _yMirror);
    _path = file.path;
    _isPath = file.isPath;
    _size = {read.sizeX, read.sizeY};
    _rect = {file.left, file.top, file.width, file.height};
    _sprite.setSize({read.spriteWidth, read.spriteHeight});
    _sprite.rect = _rect;
    VornLib::DrawUtils::DxVornColor faded = VornLib::DrawUtils::DxVornColor::White * 0.25f;
    _sprite.fillColors[2] = faded;
    _sprite.fillColors[3] = faded;
}

void loadPackPicture(VornLib::DrawUtils::Texture& texture, const std::string& folder, const std::string& path,
                     const PackSource& source) {
    if (folder.rfind("http://", 0) == 0) {
        loadTextureFromUrl(texture, folder + path);
    } else if (!source.server) {
        texture.loadFromFile((folder + "/" + path).c_str());
    }
}

void loadGamePicture(VornLib::DrawUtils::Texture& texture, const std::string& path) {
    // The game reads loose files too: any pack's name must stay a relative one of the game's, and name
    // no device (which the game would wait on for good).
    if (!isGameDataPath(path)) {
        return;
    }
    texture.loadFromGame(path.c_str());
}
