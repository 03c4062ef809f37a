#pragma once
// A pack's scripted ending. The script runs once, in the constructor, and only prepares the scene: it
// loads backgrounds and an animation and queues command lines. update then plays the commands one
// after another over a black screen and the game's ending backdrop (text lines fading in, cross-fading
// backgrounds, text colours, music with loop points, the animation, the game's own scenario player),
// waits for confirm after the last one and then reports its end. The trial menu owns it, drives it
// once a frame and shows what it throws. Game thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "Scripting/LuaBattleAnimation.hpp"
#include "Scripting/Lua/LuaState.hpp"
#include "VornLib/DrawUtils/RenderingElement.hpp"
#include "VornLib/Records.hpp"

// What an outro needs of the menu that plays it.
struct OutroSide {
    // The best rank of each scenario of the menu's current pack, 0 to 3, 255 for none.
    std::vector<int> (*packScores)() = nullptr;
    // The game as the outro's animation sees it.
    const AnimationHost* animationHost = nullptr;
};

class PackOutro {
public:
    // Throws with the Lua message when the script cannot be loaded or fails, or a global it calls
    // fails (an animation whose script fails, a file outside the pack).
    PackOutro(const std::string& packFolder, const std::string& scriptPath, const OutroSide& side);
    ~PackOutro();
    PackOutro(const PackOutro&) = delete;
    PackOutro& operator=(const PackOutro&) = delete;

    // One frame: true while the scene goes on. A bad command throws std::invalid_argument with the
    // text for the player; the command counts as played.
    bool update();
    void render();

    using Command = void (PackOutro::*)(const std::string& args);
    // Every command by name (case-sensitive).
    static const std::map<std::string, Command> scriptCommands;

protected:
    void executeNextCommand();
    void endCommand(const std::string& args);
    void textCommand(const std::string& args);
    void clearCommand(const std::string& args);
    void colorCommand(const std::string& args);
    void playBgmCommand(const std::string& args);
    void backgroundCommand(const std::string& args);
    void playAnimationCommand(const std::string& args);
    void playGameAnimationCommand(const std::string& file);
    void generateGameAnimationFile(const std::string& file);
    void stopGameScenario();

    // The script's globals.
    void loadAnimation(const std::string& path);
    bool loadBackground(const std::string& path);
    std::string gameFile(const std::string& path) const;
    void registerGlobals();

    bool _finished = false;
    bool _ended = false;
    bool _animationPlaying = false;
    bool _gameScenarioPlaying = false;
    // Whether this outro put the filesystem patch in; only then does it take it out again.
    bool _appliedFilesystemPatch = false;
    VornLib::ScenarioPlayer _scenarioPlayer{};
    std::string _packFolder;
    std::string _packPath; // the pack folder with forward slashes
    std::uint32_t _startDelay = 60;
    std::uint32_t _waitFrames = 0;
    std::unique_ptr<Scripting::Lua::State> _lua;
    VornLib::DrawUtils::DxVornColor _topColor = VornLib::DrawUtils::DxVornColor::White;
    VornLib::DrawUtils::DxVornColor _bottomColor = VornLib::DrawUtils::DxVornColor::White;
    VornLib::DrawUtils::RectangleShape _blackScreen;
    std::uint32_t _backgroundIndex = 0;
    std::uint32_t _commandIndex = 0;
    std::vector<std::string> _commands;
    VornLib::DrawUtils::Sprite _backdrop;
    std::unique_ptr<LuaBattleAnimation> _animation;
    std::vector<std::unique_ptr<VornLib::DrawUtils::Sprite>> _textLines;
    std::vector<std::unique_ptr<VornLib::DrawUtils::Sprite>> _backgrounds;
    OutroSide _side;
};

// True while a playBGM with loop points waits for the game's next music load.
bool isPackOutroBgmLoopHookArmed();
