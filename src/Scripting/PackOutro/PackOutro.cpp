/*
 * Plays a pack's outro written in Lua. The constructor runs the script once, and the script queues
 * command lines and loads pictures and an animation through the functions from registerGlobals().
 * update() then moves everything on by one frame and takes the next queued line only when no fade,
 * unfinished text or wait holds it back; scriptCommands maps the line's first word to the method
 * that carries it out. Those methods mostly just change the state that later update() and render()
 * calls read. update() answers false once the outro is over.
 */
#include "Scripting/PackOutro/PackOutro.hpp"
#include <algorithm>
#include <stdexcept>
#include "Common/Log.hpp"
#include "Common/PathSafety.hpp"
#include "Scripting/PackOutro/GeneratedScenario.hpp"
#include "Scripting/PackOutro/OutroCommandText.hpp"
#include "VornLib/Host.hpp"
#include "VornLib/HostPatches.hpp"
#include "VornLib/MusicLoopPoints.hpp"
#include "VornLib/Patch.hpp"
#include "VornLib/Routines.hpp"
#include "Widgets/MenuTheme.hpp"
#include "Widgets/SpriteText.hpp"

using VornLib::DrawUtils::DxVornColor;
using VornLib::DrawUtils::Sprite;

namespace {

// A full fade between 0 and 255 takes 51 frames.
constexpr std::uint8_t fadeStep = 5;
// Counted only once the new text line is fully opaque, so a line holds up the next command for its
// 51 frames of fading and then these 120.
constexpr std::uint32_t textWaitFrames = 120;
constexpr const char* backdropPicture = "data/scenario/effect/EdBack000.png";
constexpr const char* musicCommand = "playBGM";

// The outros' requests for loop points go under this one name.
const char outroMusicOwner = 0;

DxVornColor opaque(const OutroText::Rgb& rgb) {
    return DxVornColor(rgb.r, rgb.g, rgb.b, 255);
}

OutroText::Rgb rgbOf(DxVornColor color) {
    return {color.r, color.g, color.b};
}

std::string forwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Moves the alpha one step towards 255 or 0. fading is set but never cleared here, so one flag can
// collect the result of several sprites.
void fadeTowards(Sprite& sprite, bool in, bool& fading) {
    if (in && sprite.tint.a < 255) {
        // The sum is an int, so 253 + 5 = 258 is cut to 255 instead of wrapping round to 2.
        sprite.tint.a = static_cast<std::uint8_t>(std::min(255, sprite.tint.a + fadeStep));
        fading = true;
    } else if (!in && sprite.tint.a > 0) {
        sprite.tint.a = static_cast<std::uint8_t>(std::max(0, sprite.tint.a - fadeStep));
        fading = true;
    }
}

// A picture that did not load draws nothing: an untextured quad would be a white block.
void drawIfLoaded(const Sprite& sprite) {
    if (sprite.texture.hasTexture()) {
        sprite.draw();
    }
}

} // namespace

bool isPackOutroBgmLoopHookArmed() {
    // The address of outroMusicOwner identifies the request, so arm, disarm and this test must all
    // use the same object.
    return VornLib::MusicLoopPoints::armedBy(&outroMusicOwner);
}

// Names match exactly, including upper and lower case. The "playBGM" entry must stay spelled like
// musicCommand, which update() looks for during the start delay.
const std::map<std::string, PackOutro::Command> PackOutro::scriptCommands = {
        {"end", &PackOutro::endCommand},
        {"text", &PackOutro::textCommand},
        {"clear", &PackOutro::clearCommand},
        {"color", &PackOutro::colorCommand},
        {"playBGM", &PackOutro::playBgmCommand},
        {"background", &PackOutro::backgroundCommand},
        {"playAnimation", &PackOutro::playAnimationCommand},
        {"playGameAnimation", &PackOutro::playGameAnimationCommand},
        {"generateGameAnimation", &PackOutro::generateGameAnimationFile},
};

PackOutro::PackOutro(const std::string& packFolder, const std::string& scriptPath, const OutroSide& side)
        : _packFolder(packFolder), _packPath(forwardSlashes(packFolder)), _side(side) {
    _backdrop.texture.loadFromGame(backdropPicture);
    _backdrop.setSize({640, 480});
    const VornLib::Vector2<unsigned> size = _backdrop.texture.getSize();
    // The whole picture is the source area, stretched to the 640 by 480 set above whatever its own
    // size.
    _backdrop.rect = {0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    _backdrop.tint.a = 255;
    _blackScreen.setSize({640, 480});
    _blackScreen.setPosition({0, 0});
    _blackScreen.setFillColor(DxVornColor::Black);
    _blackScreen.setBorderColor(DxVornColor::Transparent);

    _lua = std::make_unique<Scripting::Lua::State>();
    _lua->openLibraries();
    _lua->allowFilesIn(_packFolder);
    registerGlobals();
    // Comes after the globals are registered, because the script calls them at its top level.
    // Commands are only queued here; the first runs in update().
    _lua->runFile(scriptPath.c_str());
}

void PackOutro::registerGlobals() {
    // Without a packScores function the script gets an empty list, not an error.
    _lua->setGlobalFunction("getPackScores",
                            [this] { return _side.packScores != nullptr ? _side.packScores() : std::vector<int>{}; });
    _lua->setGlobal("packPath", _packFolder);
    _lua->setGlobalFunction("loadAnimation", [this](const std::string& path) { loadAnimation(path); });
    _lua->setGlobalFunction("loadBackground", [this](const std::string& path) { return loadBackground(path); });
    // The queued commands and the backgrounds stay until the outro ends: they count against the
    // script's memory limit, as its own heap does.
    _lua->setGlobalFunction("addCommand", [this](const std::string& line) {
        // Charged before the line is stored, so a refused line never enters the queue.
        _lua->sandbox().hold(sizeof(std::string) + line.size());
        _commands.push_back(line);
    });
}

PackOutro::~PackOutro() {
    // The registered functions hold a pointer to this object, so the state goes before the members
    // they use.
    _lua.reset();
    stopGameScenario();
    // Music asked for with loop points that the game has not loaded yet: the menu's own music must
    // not take them.
    VornLib::MusicLoopPoints::disarm(&outroMusicOwner);
    _backgrounds.clear();
    _textLines.clear();
    _animation.reset();
}

void PackOutro::loadAnimation(const std::string& path) {
    // The script is code from the pack: it must come from inside the pack folder.
    const std::optional<std::string> file = fileInsidePack(path, _packFolder);
    if (!file) {
        throw std::invalid_argument(outsidePackText(path));
    }
    // The old animation is destroyed before the new one is built, so its teardown cannot take back
    // hooks the new script sets up. If the new script fails to load, no animation is left.
    _animation.reset();
    // Static because the animation keeps a reference to its host table. Its pointers are all null,
    // which LuaBattleAnimation treats as "not provided".
    static const AnimationHost noHost{};
    _animation = std::make_unique<LuaBattleAnimation>(std::make_pair(_packPath.c_str(), file->c_str()),
                                                      _side.animationHost != nullptr ? *_side.animationHost : noHost);
}

bool PackOutro::loadBackground(const std::string& path) {
    // A picture of the pack from its file, resolved and checked; else a name in the game's data.
    const std::optional<std::string> file = fileInsidePack(path, _packFolder);
    if (!file && !isGameDataPath(path)) {
        throw std::invalid_argument(outsidePackText(path, true));
    }
    auto sprite = std::make_unique<Sprite>();
    const bool loaded = file ? sprite->texture.loadFromFile(file->c_str()) : sprite->texture.loadFromGame(path.c_str());
    _lua->sandbox().hold(sizeof(Sprite) + sprite->texture.pixelBytes()); // refused: the sprite goes
    // The sprite lives on the heap, so this reference stays valid after the pointer moves into the
    // list.
    Sprite& background = *sprite;
    _backgrounds.push_back(std::move(sprite));
    background.setPosition({94, 15});
    background.setSize({480, 368});
    const VornLib::Vector2<unsigned> size = background.texture.getSize();
    background.rect = {0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    // Later backgrounds start invisible and fade in when chosen; the first keeps its initial tint.
    if (_backgrounds.size() > 1) {
        background.tint.a = 0;
    }
    // A picture that failed to load is reported but keeps its place in the list, so the numbers of
    // the backgrounds after it do not shift. drawIfLoaded() skips it.
    return loaded;
}

bool PackOutro::update() {
    const VornLib::KeyInput& keys = VornLib::menuInput.keys;
    // Each pass after a command that starts no fade and no wait runs in the same frame.
    for (;;) {
        // The scenario and the animation come before every early return below, so they keep moving
        // during the start delay, fades and waits.
        if (_gameScenarioPlaying) {
            VornLib::Routine::scenarioAdvance(&_scenarioPlayer);
        }
        if (_animation && _animationPlaying) {
            const bool goesOn = _animation->update();
            if (keys.a == 1 || keys.b != 0) {
                _animation->onKeyPressed();
            }
            // Acted on only after the key call, which still needs the object.
            if (!goesOn) {
                _animation.reset();
            }
        }
        if (_finished) {
            return false;
        }
        if (_startDelay != 0) {
            // During the start delay only music may start, one command a frame, and only while it
            // is at the head of the queue. The 7 is the length of musicCommand and must change
            // with it.
            if (_commandIndex < _commands.size() && _commands[_commandIndex].compare(0, 7, musicCommand) == 0) {
                executeNextCommand();
            }
            _startDelay--;
            return true;
        }
        bool fading = false;
        if (_ended) {
            fadeTowards(_backdrop, false, fading);
        }
        for (std::size_t k = 0; k < _backgrounds.size(); k++) {
            // All backgrounds step in the same frame, so the old one fades out while the new one
            // fades in. After "end", or with an index past the list, every one fades out.
            fadeTowards(*_backgrounds[k], k == _backgroundIndex && !_ended, fading);
        }
        if (fading) {
            return true;
        }
        // Only the last line can still be fading: the next command waits until it is opaque.
        if (!_textLines.empty() && _textLines.back()->tint.a != 255) {
            bool ignored = false;
            fadeTowards(*_textLines.back(), true, ignored);
            return true;
        }
        // Tested before the wait, so after the last command the key ends the outro without the
        // remaining wait frames running down.
        if (_commandIndex >= _commands.size()) {
            if (keys.a == 1) {
                _finished = true;
                return false;
            }
            return true;
        }
        if (_waitFrames != 0) {
            _waitFrames--;
            return true;
        }
        // Each further pass uses up one queued line, so the loop ends at the latest when the queue
        // is empty.
        executeNextCommand();
    }
}

// Draws from back to front: black, backdrop, backgrounds in loading order, text, then the game
// scenario and the script's animation on top.
void PackOutro::render() {
    _blackScreen.draw();
    drawIfLoaded(_backdrop);
    for (const auto& background : _backgrounds) {
        drawIfLoaded(*background);
    }
    for (const auto& line : _textLines) {
        drawIfLoaded(*line);
    }
    if (_gameScenarioPlaying) {
        VornLib::Routine::scenarioDraw(&_scenarioPlayer);
    }
    if (_animation && _animationPlaying) {
        _animation->render();
    }
}

void PackOutro::executeNextCommand() {
    const std::string line = _commands[_commandIndex];
    // Moves on before the command runs, so a command that throws is not run again by a later
    // update().
    _commandIndex++;
    const OutroText::CommandLine command = OutroText::splitCommand(line);
    const auto found = scriptCommands.find(command.name);
    if (found == scriptCommands.end()) {
        throw std::invalid_argument(command.name + " is not a recognized command.");
    }
    logLine("Execute command %s %s", command.name.c_str(), command.args.c_str());
    (this->*found->second)(command.args);
}

void PackOutro::endCommand(const std::string&) {
    // The text goes at once, while update() fades out the backdrop and the backgrounds. Lines
    // queued after "end" still run once that fade is over.
    _ended = true;
    _textLines.clear();
}

void PackOutro::textCommand(const std::string& args) {
    auto sprite = std::make_unique<Sprite>();
    Sprite& line = *sprite;
    _textLines.push_back(std::move(sprite));
    placeText(line, args, menuFont, {640, 20});
    // The line is already in the list, so the count includes it: the first line sits at y = 392,
    // the second at 412.
    line.setPosition({30, 372 + 20 * static_cast<int>(_textLines.size())});
    // Corners 0 and 1 take the upper colour, 2 and 3 the lower one, which makes a vertical
    // gradient.
    line.fillColors[0] = _topColor;
    line.fillColors[1] = _topColor;
    line.fillColors[2] = _bottomColor;
    line.fillColors[3] = _bottomColor;
    // Starts invisible; update() raises the alpha and holds back further commands meanwhile.
    line.tint.a = 0;
    _waitFrames = textWaitFrames;
}

void PackOutro::clearCommand(const std::string&) {
    _textLines.clear();
}

void PackOutro::colorCommand(const std::string& args) {
    // Starts from the current colours, so whatever readColors() does not reach keeps its value.
    OutroText::TextColors colors{rgbOf(_bottomColor), rgbOf(_topColor)};
    try {
        OutroText::readColors(args, colors);
    } catch (...) {
        // A bad upper colour leaves the new lower one set.
        _bottomColor = opaque(colors.bottom);
        throw;
    }
    _bottomColor = opaque(colors.bottom);
    _topColor = opaque(colors.top);
}

// A file the game opens for the outro: in its data, or the pack's (resolved and checked).
std::string PackOutro::gameFile(const std::string& path) const {
    const std::optional<std::string> file = packOrGameFile(path, _packFolder);
    if (!file) {
        throw std::invalid_argument(outsidePackText(path, true));
    }
    return *file;
}

void PackOutro::playBgmCommand(const std::string& args) {
    const OutroText::MusicRequest request = OutroText::readMusicRequest(args);
    // Resolved before the loop points are armed, so a refused path leaves none waiting for some
    // other music.
    const std::string file = gameFile(request.path);
    if (request.loop) {
        // Armed before playMusic(), so the points are in place by the time the game loads the
        // file.
        VornLib::MusicLoopPoints::arm(&outroMusicOwner, request.loop->start, request.loop->end);
    }
    VornLib::playMusic(file.c_str());
}

void PackOutro::backgroundCommand(const std::string& args) {
    // Read before the text is cleared: a bad number throws and leaves the lines on screen.
    _backgroundIndex = OutroText::readBackgroundIndex(args);
    _textLines.clear();
}

void PackOutro::playAnimationCommand(const std::string&) {
    // Only sets the flag; without a loaded animation update() and render() pass over it.
    _animationPlaying = true;
}

void PackOutro::playGameAnimationCommand(const std::string& file) {
    // Checked before the running scenario is stopped, so a refused path does not end it.
    const std::string path = forwardSlashes(gameFile(file));
    stopGameScenario();
    VornLib::Routine::scenarioSetUp(&_scenarioPlayer);
    VornLib::Routine::scenarioPrepare(&_scenarioPlayer);
    // Must be read before the patch is applied, as afterwards the answer would no longer tell who
    // applied it. True means this outro has to remove it.
    _appliedFilesystemPatch = !VornLib::HostPatches::isFilesystemPatchApplied();
    VornLib::HostPatches::applyFilesystemPatch();
    logLine("Loading opening animation %s", path.c_str());
    VornLib::Routine::scenarioLoad(&_scenarioPlayer, path.c_str());
    _gameScenarioPlaying = true;
}

void PackOutro::stopGameScenario() {
    if (!_gameScenarioPlaying) {
        return;
    }
    // The player is stopped and torn down before the patch is taken out, the reverse of the order
    // in which playGameAnimationCommand() set things up.
    VornLib::Routine::scenarioStop(&_scenarioPlayer);
    VornLib::Routine::scenarioTearDown(&_scenarioPlayer);
    // A patch a trial or an editor put in stays theirs.
    if (_appliedFilesystemPatch) {
        VornLib::HostPatches::removeFilesystemPatch();
        _appliedFilesystemPatch = false;
    }
    // Makes a second call do nothing, so both the destructor and the next "playGameAnimation" can
    // call this freely.
    _gameScenarioPlaying = false;
}

void PackOutro::generateGameAnimationFile(const std::string& file) {
    // _packFolder is the boundary the files are checked against; _packPath, the same folder with
    // forward slashes, is the text put into the scenario's lines.
    GameScenario::generateScenarioFile(file, _packFolder, _packPath);
}
