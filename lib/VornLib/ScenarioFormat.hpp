#pragma once
// The game's scenario files (".cv0"): text whose every byte is under a rolling exclusive-or. The game
// fixes three constants; these are ours, chosen for this program and its simulation, and are not
// checked against the game's own files.
#include <cstdint>

namespace VornLib {

struct ScenarioCipher {
    std::uint8_t key;       // the first byte's key
    std::uint8_t step;      // added to the key after each byte
    std::uint8_t decrement; // taken from the step after each byte
};
inline constexpr ScenarioCipher scenarioCipher{0x5B, 0x71, 0x2D};

// Each byte b becomes b ^ key; then key += step and step -= decrement (modulo 256). Coding is its own
// inverse, so the same state decodes. The state runs on across lines and starts afresh with each file.
class ScenarioCoder {
public:
    explicit ScenarioCoder(ScenarioCipher cipher = scenarioCipher)
            : _key(cipher.key), _step(cipher.step), _decrement(cipher.decrement) {}
    std::uint8_t code(std::uint8_t byte) {
        const auto coded = static_cast<std::uint8_t>(byte ^ _key);
        _key = static_cast<std::uint8_t>(_key + _step);
        _step = static_cast<std::uint8_t>(_step - _decrement);
        return coded;
    }

private:
    std::uint8_t _key;
    std::uint8_t _step;
    std::uint8_t _decrement;
};

} // namespace VornLib
