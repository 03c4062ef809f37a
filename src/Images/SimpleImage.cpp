/*
 * Loads a still picture once, in the constructor, from a URL or a file, and draws it only while a
 * texture is held; reset() and update() do nothing because there is a single frame.
 */
#include "Images/SimpleImage.hpp"
#include "Images/UrlTexture.hpp"

SimpleImage::SimpleImage(const std::string& pathOrUrl, VornLib::Vector2<int> position) {
    // Searching backwards from position 0 tests the prefix only; a string with another scheme goes
    // to loadFromFile().
    if (pathOrUrl.rfind("http://", 0) == 0) {
        loadTextureFromUrl(texture, pathOrUrl);
    } else {
        texture.loadFromFile(pathOrUrl.c_str());
    }
    const VornLib::Vector2<unsigned int> size = texture.getSize();
    // The source rectangle covers the whole texture, so setSize() below stretches the picture
    // without keeping its proportions.
    rect = VornLib::DrawUtils::TextureRect{0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    setPosition(position);
    setSize(VornLib::Vector2<unsigned int>{200, 150});
}

void SimpleImage::reset() {}

void SimpleImage::update() {}

void SimpleImage::render() const {
    if (texture.hasTexture()) {
        draw();
    }
}

bool SimpleImage::isValid() const {
    return texture.hasTexture();
}

void SimpleImage::setPosition(VornLib::Vector2<int> position) {
    VornLib::DrawUtils::Sprite::setPosition(position);
}
