#pragma once
// An animated GIF from a file or an "http://" URL, drawn as a 200x150 sprite.
//
// The GIF is decoded on a worker thread of its own: each image is composed on a full-size canvas,
// scaled once to 200x150 and kept. The worker creates the texture (holding the game's device lock)
// when the first image arrives; the game thread only steps through the kept frames in update() and
// copies the shown one into the texture. Destroying the image waits for the worker to end, which it
// does at its next image.
#include <windows.h>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>
#include "Images/GifComposer.hpp"
#include "Images/Image.hpp"
#include "VornLib/DrawUtils/RenderingElement.hpp"

struct IDirect3DTexture9;

class AnimatedImage : public Image {
public:
    // Frames kept at most (120,000 bytes each); decoding stops there.
    static constexpr std::size_t maxFrames = 512;

    // The third argument has no effect. A file or download that cannot be read gives an empty image:
    // no frames, no worker, never valid, and its sprite not placed; nothing is thrown.
    AnimatedImage(const std::string& pathOrUrl, VornLib::Vector2<int> position, bool);
    ~AnimatedImage() override;
    AnimatedImage(const AnimatedImage&) = delete;
    AnimatedImage& operator=(const AnimatedImage&) = delete;

    void reset() override;
    void update() override;
    void render() const override;
    bool isValid() const override;
    void setPosition(VornLib::Vector2<int> position) override;

    // Frames decoded so far, and the one shown.
    std::size_t frameCount() const;
    std::uint32_t frameIndex() const;
    // True once the worker has ended (or when there never was one).
    bool isDecoded() const { return _decoded.load(); }

private:
    static DWORD WINAPI gifLoaderThread(LPVOID self);
    static void frameCallback(void* self, const GifFrameHeader* header);
    void decode();
    void onGifFrame(const GifFrameHeader& header);
    void initCanvas(std::int32_t width, std::int32_t height);
    // Copies the current frame into the texture (game thread, framesMutex held).
    void uploadFrame();
    bool readFile();
    void releaseData();

    IDirect3DTexture9** _pphandle = nullptr;
    VornLib::DrawUtils::Sprite _sprite;
    std::vector<GifFrame> _frames;
    GifFrameClock _clock;            // the shown frame and the time spent on it
    std::int32_t _uploaded = -1;     // frame in the texture, -1 for none
    mutable std::mutex _framesMutex; // _frames, _clock, _uploaded, _pphandle and the sprite
    std::mutex _canvasMutex;         // _composer
    std::string _path;
    std::vector<std::uint8_t> _data;
    VornLib::Vector2<int> _gifSize{0, 0};
    WIN32_FILE_ATTRIBUTE_DATA _fileInfo{};
    GifComposer _composer;
    HANDLE _thread = nullptr;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _decoded{true};
    std::mutex _dataMutex;                  // _data
    std::unique_lock<std::mutex> _dataLock; // the worker's hold on _dataMutex
};
