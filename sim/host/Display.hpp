#pragma once
// The game window and its Direct3D 9 device (640 x 480), as the host creates them.
#include <cstdint>
#include <string>

struct IDirect3DDevice9;

namespace Sim::Display {

// Creates the window and the device and stores them where the host keeps them. False on failure.
bool create();
void destroy();
IDirect3DDevice9* device();

void beginFrame();
void endFrame();
void clear(std::uint32_t argb);
// The title screen's menu: the label strips when their texture handles are set, plain bars otherwise;
// only the background while a menu is open over it (cursor -1).
void drawTitle(int cursor, std::uint32_t stripHandle, std::uint32_t highlightHandle);

// Writes the back buffer as a PNG file.
bool screenshot(const std::string& path);
// Takes a screenshot of the frame being drawn, just before it is presented.
void requestScreenshot(const std::string& path);

} // namespace Sim::Display
