/*
 * Turns GIF bytes, read from disk or downloaded, into kept frames on a worker thread and shows
 * them from update() and render(). The constructor gets all the data first and only then starts
 * the worker, which runs decode() and gets each image back through onGifFrame(). The worker lets
 * go of the data lock while it composes a frame, takes the canvas lock before the frames lock, and
 * shares frames, clock and sprite with the callers under the latter. The destructor raises _stop
 * and waits for the worker before it frees anything.
 */
#include "Images/AnimatedImage.hpp"
#include <d3d9.h>
#include <d3dx9.h>
#include <cstring>
#include <exception>
#include <fstream>
#include <limits>
#include <new>
#include "Common/Log.hpp"
#include "Network/Http.hpp"
#include "VornLib/DeviceLock.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/TextureManager.hpp"

namespace {

// Thrown from the frame callback to end the worker at once; the decoder is exception safe.
struct StopDecoding {};

} // namespace

AnimatedImage::AnimatedImage(const std::string& pathOrUrl, VornLib::Vector2<int> position, bool) : _path(pathOrUrl) {
    logLine("AnimatedImage() <-");
    bool loaded = false;
    // Only this exact start means a download; anything else, an https address included, is opened
    // as a file.
    if (_path.rfind("http://", 0) == 0) {
        try {
            HttpResponse response = httpGetImage(_path);
            _fileInfo.nFileSizeLow = static_cast<DWORD>(response.body.size());
            _data.assign(response.body.begin(), response.body.end());
            loaded = true;
        } catch (const std::bad_alloc&) {
            // bad_alloc is itself a std::exception, so this handler has to come first.
            logError("Memory allocation error");
        } catch (const std::exception& error) {
            logLine("%s", error.what());
        }
    } else {
        loaded = readFile();
    }
    // Without data the construction ends here: no worker, and the image stays empty.
    if (!loaded) {
        return;
    }
    _sprite.setPosition(position);
    // Cleared before the thread exists; done afterwards, it could overwrite the true set by a
    // worker that ended quickly.
    _decoded = false;
    _thread = CreateThread(nullptr, 0, &AnimatedImage::gifLoaderThread, this, 0, nullptr);
    if (_thread == nullptr) {
        logError("CreateThread failed with code %lX", GetLastError());
        _decoded = true;
    }
    logLine("AnimatedImage() ->");
}

bool AnimatedImage::readFile() {
    std::ifstream file(_path, std::ios::binary);
    if (!GetFileAttributesExA(_path.c_str(), GetFileExInfoStandard, &_fileInfo)) {
        logError("GetFileAttributesEx(%s) failed with code %lX", _path.c_str(), GetLastError());
        return false;
    }
    // The decoder takes a signed 32-bit length.
    if (_fileInfo.nFileSizeHigh != 0 || _fileInfo.nFileSizeLow > std::numeric_limits<std::int32_t>::max()) {
        logError("%s is too big", _path.c_str());
        return false;
    }
    if (!file) {
        logError("Could not open %s", _path.c_str());
        return false;
    }
    try {
        _data.resize(_fileInfo.nFileSizeLow);
    } catch (const std::bad_alloc&) {
        logError("Memory allocation error");
        return false;
    }
    logLine("Reading file %s", _path.c_str());
    file.read(reinterpret_cast<char*>(_data.data()), static_cast<std::streamsize>(_data.size()));
    // A file that shrank since its size was read keeps what could be read.
    _data.resize(static_cast<std::size_t>(file.gcount()));
    return true;
}

AnimatedImage::~AnimatedImage() {
    logLine("~AnimatedImage() <-");
    _stop = true;
    if (_thread != nullptr) {
        // No mutex of this object may be held across the wait, because the worker may still need
        // it to reach its end.
        WaitForSingleObject(_thread, INFINITE);
        CloseHandle(_thread);
        _thread = nullptr;
    }
    {
        std::lock_guard lock(_canvasMutex);
        _composer.releaseCanvases();
    }
    {
        std::lock_guard lock(_dataMutex);
        releaseData();
    }
    logLine("~AnimatedImage() ->");
}

void AnimatedImage::releaseData() {
    // Swapping with an empty vector gives the memory back, which clear() would not.
    std::vector<std::uint8_t>().swap(_data);
}

DWORD WINAPI AnimatedImage::gifLoaderThread(LPVOID self) {
    static_cast<AnimatedImage*>(self)->decode();
    return 0;
}

void AnimatedImage::frameCallback(void* self, const GifFrameHeader* header) {
    static_cast<AnimatedImage*>(self)->onGifFrame(*header);
}

void AnimatedImage::decode() {
    // Locked on the worker itself, since a mutex has to be unlocked by the thread that locked it.
    _dataLock = std::unique_lock(_dataMutex);
    logLine("Loading GIF file %s", _path.c_str());
    std::int32_t result = 0;
    bool stopped = false;
    try {
        result = decodeGif(_data.data(), static_cast<std::int32_t>(_data.size()), &AnimatedImage::frameCallback,
                           nullptr, this, 0);
    } catch (const StopDecoding&) {
        stopped = true;
    } catch (const std::exception& error) {
        logError("Decoding %s failed: %s", _path.c_str(), error.what());
        result = -1;
    } catch (...) {
        result = -1;
    }
    // A StopDecoding thrown at the top of onGifFrame arrives with the lock released, one thrown at
    // its end with the lock held; the branches below need it held.
    if (!_dataLock.owns_lock()) {
        _dataLock.lock();
    }
    if (stopped) {
        releaseData();
        _dataLock.unlock();
    } else if (result < 0) {
        // decodeGif also answers negative when the trailer is missing: three images delivered
        // without one give -3, the message is logged, and the three frames stay usable.
        logError("Could not load GIF %s", _path.c_str());
        releaseData();
        _dataLock.unlock();
    } else {
        _dataLock.unlock();
        logLine("GIF %dx%d", _gifSize.x, _gifSize.y);
    }
    // Last of all, so whoever sees isDecoded() turn true finds the frames final.
    _decoded = true;
}

void AnimatedImage::onGifFrame(const GifFrameHeader& header) {
    // The decoder's hold on the data is lent out while the frame is composed.
    _dataLock.unlock();
    _gifSize = VornLib::Vector2<int>{header.width, header.height};
    if (_stop) {
        throw StopDecoding{};
    }
    std::unique_lock canvasLock(_canvasMutex);
    // decode() passes a skip of 0, so the first image delivered has index 0 and makes canvas and
    // texture.
    if (header.frameIndex == 0) {
        initCanvas(header.width, header.height);
    }
    if (!_composer.hasCanvas()) {
        // The decoder goes on reading the data after the return, so its lock has to be taken back
        // on every path that returns.
        canvasLock.unlock();
        _dataLock.lock();
        return;
    }
    // frameCount() locks _framesMutex itself, so it must not be held here. With 512 frames kept,
    // image 513 ends the decoding.
    if (frameCount() >= maxFrames) {
        logError("%s has more than %u frames; the first %u are kept", _path.c_str(), static_cast<unsigned>(maxFrames),
                 static_cast<unsigned>(maxFrames));
        canvasLock.unlock();
        _dataLock.lock();
        throw StopDecoding{};
    }
    // Composed into a local first, so that the frames lock is held only for the push and update()
    // is not kept waiting by the scaling.
    GifFrame frame;
    const GifComposer::Status status = _composer.compose(header, frame);
    if (status == GifComposer::Status::OutOfMemory) {
        logError("Memory allocation error");
    } else if (status == GifComposer::Status::Composed) {
        std::lock_guard framesLock(_framesMutex);
        try {
            _frames.push_back(std::move(frame));
        } catch (const std::bad_alloc&) {
            logError("Memory allocation error");
        }
    }
    _dataLock.lock();
    if (_stop) {
        throw StopDecoding{};
    }
}

void AnimatedImage::initCanvas(std::int32_t width, std::int32_t height) {
    // Without a canvas every frame is dropped, but the texture is still made: the image is valid
    // and shows no frame.
    if (!_composer.initCanvas(width, height)) {
        logError("Memory allocation error");
    }
    std::uint32_t handle = 0;
    IDirect3DTexture9** slot = VornLib::textureMgr.allocate(&handle);
    *slot = nullptr;
    HRESULT result;
    {
        VornLib::DeviceLock lock;
        result = D3DXCreateTexture(VornLib::pd3dDev, GifFrame::kWidth, GifFrame::kHeight, 1, 0, D3DFMT_A8R8G8B8,
                                   D3DPOOL_MANAGED, slot);
    }
    if (FAILED(result)) {
        // On failure _pphandle stays null and the sprite gets no texture, though later frames are
        // still composed and kept.
        VornLib::textureMgr.deallocate(handle);
        logError("D3DXCreateTexture(VornLib::pd3dDev, 200, 150, D3DX_DEFAULT, D3DUSAGE_RENDERTARGET, "
                 "D3DFMT_A8B8G8R8, D3DPOOL_DEFAULT, %p) failed with code %i",
                 static_cast<void*>(slot), static_cast<int>(result));
        return;
    }
    // The device lock has ended by now, so this function never holds it together with
    // _framesMutex.
    std::lock_guard framesLock(_framesMutex);
    _pphandle = slot;
    _sprite.texture.setHandle(handle, VornLib::Vector2<unsigned int>{static_cast<unsigned int>(width),
                                                                     static_cast<unsigned int>(height)});
    _sprite.rect = VornLib::DrawUtils::TextureRect{0, 0, width, height};
    _sprite.setSize(VornLib::Vector2<unsigned int>{GifFrame::kWidth, GifFrame::kHeight});
    _uploaded = -1;
}

void AnimatedImage::uploadFrame() {
    const std::uint32_t index = _clock.frameIndex();
    // Each early return leaves _uploaded as it was, so update() tries again on its next call.
    if (_frames.empty() || index >= _frames.size() || _pphandle == nullptr || *_pphandle == nullptr) {
        return;
    }
    IDirect3DTexture9* texture = *_pphandle;
    D3DLOCKED_RECT r;
    HRESULT result = texture->LockRect(0, &r, nullptr, 0);
    if (FAILED(result)) {
        logError("(*this->_pphandle)->LockRect(0, &r, nullptr, D3DLOCK_DISCARD) failed with code %li",
                 static_cast<long>(result));
        return;
    }
    const std::uint8_t* pixels = _frames[index].pixels.get();
    constexpr std::size_t rowBytes = GifFrame::kWidth * 4;
    // Rows in the texture may be padded: one copy of 120,000 bytes fits only if the pitch is
    // exactly 200 * 4 = 800.
    if (r.Pitch == static_cast<INT>(rowBytes)) {
        std::memcpy(r.pBits, pixels, GifFrame::kBytes);
    } else {
        for (int row = 0; row < GifFrame::kHeight; row++) {
            std::memcpy(static_cast<std::uint8_t*>(r.pBits) + row * r.Pitch, pixels + row * rowBytes, rowBytes);
        }
    }
    result = texture->UnlockRect(0);
    if (FAILED(result)) {
        logError("(*this->_pphandle)->UnlockRect(0) failed with code %li", static_cast<long>(result));
        return;
    }
    _uploaded = static_cast<std::int32_t>(index);
}

void AnimatedImage::update() {
    std::lock_guard lock(_framesMutex);
    _clock.update(_frames);
    // The first frame goes up as soon as it exists, not only after the first step.
    if (!_frames.empty() && _uploaded != static_cast<std::int32_t>(_clock.frameIndex())) {
        uploadFrame();
    }
}

void AnimatedImage::reset() {
    std::lock_guard lock(_framesMutex);
    _clock.reset();
    if (!_frames.empty()) {
        // Uploaded without looking at _uploaded, whereas update() skips a frame that is already in
        // the texture.
        uploadFrame();
    }
}

void AnimatedImage::render() const {
    std::lock_guard lock(_framesMutex);
    // Without a texture the sprite would draw a plain white quad.
    if (_sprite.texture.hasTexture()) {
        _sprite.draw();
    }
}

bool AnimatedImage::isValid() const {
    std::lock_guard lock(_framesMutex);
    return _sprite.texture.hasTexture();
}

void AnimatedImage::setPosition(VornLib::Vector2<int> position) {
    // Needed although only a position changes: the worker sets up the same sprite in initCanvas().
    std::lock_guard lock(_framesMutex);
    _sprite.setPosition(position);
}

std::size_t AnimatedImage::frameCount() const {
    std::lock_guard lock(_framesMutex);
    return _frames.size();
}

std::uint32_t AnimatedImage::frameIndex() const {
    std::lock_guard lock(_framesMutex);
    return _clock.frameIndex();
}
