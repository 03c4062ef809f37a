#pragma once
// The small picture at the left of a pack's row.
#include <string>
#include <nlohmann/json_fwd.hpp>
#include "VornLib/DrawUtils/RenderingElement.hpp"
#include "VornLib/Vector2.hpp"

struct PackSource;

class PackIcon {
public:
    // folder: the pack folder with its trailing separator, or an online pack's link; icon: the "icon"
    // value of pack.json, any type. Never fails: without a picture the sprite has no texture.
    PackIcon(const std::string& folder, const nlohmann::json& icon);
    PackIcon(const std::string& folder, const nlohmann::json& icon, const PackSource& source);

    bool _isPath = false;
    std::string _path;
    // Shown part of the picture: at most 68 x 28 screen pixels once scaled.
    VornLib::DrawUtils::TextureRect _rect{0, 0, 0, 0};
    VornLib::Vector2<float> _offset{0, 0};
    // The size before clamping.
    VornLib::Vector2<float> _size{0, 0};
    VornLib::DrawUtils::Sprite _sprite;
    bool _xMirror = false;
    bool _yMirror = false;
    float _scale = 1;
};
