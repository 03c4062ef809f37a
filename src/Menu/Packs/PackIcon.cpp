/*
 * Turns the "icon" value of a pack into a sprite ready to be drawn. The constructor reads the
 * placement values, has the picture loaded from the pack, a web link or the game's data, and then
 * derives the shown part and the sprite's size. The picture comes before the rectangle because its
 * size is the default that "rect" may override. A return on the way leaves the sprite without a
 * texture.
 */
#include "Menu/Packs/PackIcon.hpp"
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include "Images/UrlTexture.hpp"
#include "Common/BoxCaptions.hpp"
#include "Common/MessageBoxes.hpp"
#include "Menu/Packs/PackBuilding.hpp"
#include "Menu/Packs/Pack.hpp"
#include "Common/PathSafety.hpp"
#include "Menu/Packs/PackFileKeys.hpp"

PackIcon::PackIcon(const std::string& folder, const nlohmann::json& icon) : PackIcon(folder, icon, PackSource{}) {}

PackIcon::PackIcon(const std::string& folder, const nlohmann::json& icon, const PackSource& source) {
    if (!icon.is_object()) {
        return;
    }
    auto path = icon.find(PackKeys::Icon::path);
    if (path == icon.end() || !path->is_string()) {
        return;
    }
    auto offset = icon.find(PackKeys::Icon::offset);
    if (offset != icon.end() && offset->is_object()) {
        auto x = offset->find(PackKeys::Icon::x);
        if (x != offset->end() && x->is_number()) {
            _offset.x = x->get<float>();
        }
        auto y = offset->find(PackKeys::Icon::y);
        if (y != offset->end() && y->is_number()) {
            _offset.y = y->get<float>();
        }
    }
    auto scale = icon.find(PackKeys::Icon::scale);
    if (scale != icon.end() && scale->is_number()) {
        _scale = scale->get<float>();
    }
    auto xMirror = icon.find("xMirror");
    if (xMirror != icon.end() && xMirror->is_boolean()) {
        _xMirror = xMirror->get<bool>();
    }
    auto yMirror = icon.find("yMirror");
    if (yMirror != icon.end() && yMirror->is_boolean()) {
        _yMirror = yMirror->get<bool>();
    }
    _sprite.setMirroring(_xMirror, _yMirror);

    std::string p = path->get<std::string>();
    if (isPathMember(icon)) {
        // Checked before _path is set, so a rejected path is neither loaded nor kept: _path stays
        // empty and _isPath false, while offset, scale and mirroring keep what was read.
        if (isPathUnsafe(p)) {
            reportPackProblem(source, "Warning: Trial pack " + folder + " has an invalid icon path \"" + p + "\".",
                              caption::trialPackWarning, warningBox);
            return;
        }
        _path = p;
        loadPackPicture(_sprite.texture, folder, p, source);
        _isPath = true;
    } else {
        _path = p;
        loadGamePicture(_sprite.texture, p);
    }
    // Without a texture _size stays 0 x 0, and the shown part is empty unless "rect" gives a size.
    if (_sprite.texture.hasTexture()) {
        VornLib::Vector2<unsigned int> size = _sprite.texture.getSize();
        _size = {static_cast<float>(size.x), static_cast<float>(size.y)};
    }

    auto rect = icon.find(PackKeys::Icon::rect);
    if (rect != icon.end() && rect->is_object()) {
        auto number = [&](const char* key, auto apply) {
            auto it = rect->find(key);
            if (it != rect->end() && it->is_number()) {
                apply(it->get<double>());
            }
        };
        number(PackKeys::Icon::top, [&](double v) { _rect.top = saturatedInt(v); });
        number(PackKeys::Icon::left, [&](double v) { _rect.left = saturatedInt(v); });
        // Width and height replace the picture's size rather than going into _rect, because the
        // clamp below computes _rect from _size.
        number(PackKeys::Icon::width, [&](double v) { _size.x = static_cast<float>(v); });
        number(PackKeys::Icon::height, [&](double v) { _size.y = static_cast<float>(v); });
    }
    // The limits are in screen pixels, so they are divided by the scale to get picture pixels. A
    // 200 x 40 picture at scale 0.5 has limits of 136 x 56, so 136 x 40 is shown and the sprite
    // becomes 69 x 21.
    _rect.width = saturatedInt(std::min(_size.x, 68 / _scale));
    _rect.height = saturatedInt(std::min(_size.y, 28 / _scale));
    _sprite.setSize({saturatedUnsigned(_rect.width * _scale + 1), saturatedUnsigned(_rect.height * _scale + 1)});
    _sprite.rect = _rect;
    VornLib::DrawUtils::DxVornColor faded = VornLib::DrawUtils::DxVornColor::White * 0.25f;
    _sprite.fillColors[2] = faded;
    _sprite.fillColors[3] = faded;
}

void loadPackPicture(VornLib::DrawUtils::Texture& texture, const std::string& folder, const std::string& path,
                     const PackSource& source) {
    // Matches only at the very start of folder. A link is joined to path as it stands, so it must
    // bring its own separator. A server pack with any other folder loads nothing, which keeps its
    // paths from being looked up on the local disk.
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
