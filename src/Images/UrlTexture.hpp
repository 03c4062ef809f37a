#pragma once
// Pictures fetched over HTTP straight into a texture.
#include <string>
#include "VornLib/DrawUtils/Texture.hpp"

// Fills the texture from the picture at an "http://" URL. Never throws: any failure is printed and
// leaves the texture as it was.
void loadTextureFromUrl(VornLib::DrawUtils::Texture& texture, const std::string& url);
