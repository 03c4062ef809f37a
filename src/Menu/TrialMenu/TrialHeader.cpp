#include "Menu/TrialMenu/TrialHeader.hpp"
#include <cmath>
#include <stdexcept>
#include "Menu/Packs/Characters.hpp"
#include "Common/StdErrors.hpp"

namespace {

using json = nlohmann::json;

// The library's tree builder, refusing documents nested too deeply (copying or comparing such a
// document would recurse once per level).
class DepthLimitedBuilder {
public:
    explicit DepthLimitedBuilder(json& result) : _builder(result) {}

    bool null() { return _builder.null(); }
    bool boolean(bool value) { return _builder.boolean(value); }
    bool number_integer(json::number_integer_t value) { return _builder.number_integer(value); }
    bool number_unsigned(json::number_unsigned_t value) { return _builder.number_unsigned(value); }
    bool number_float(json::number_float_t value, const json::string_t& text) {
        return _builder.number_float(value, text);
    }
    bool string(json::string_t& value) { return _builder.string(value); }
    bool binary(json::binary_t& value) { return _builder.binary(value); }
    bool start_object(std::size_t size) {
        enter();
        return _builder.start_object(size);
    }
    bool key(json::string_t& value) { return _builder.key(value); }
    bool end_object() {
        _depth--;
        return _builder.end_object();
    }
    bool start_array(std::size_t size) {
        enter();
        return _builder.start_array(size);
    }
    bool end_array() {
        _depth--;
        return _builder.end_array();
    }
    template <typename Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
        return _builder.parse_error(position, token, error);
    }

private:
    void enter() {
        if (++_depth > maxTrialNesting) {
            throw std::invalid_argument("arrays and objects are nested more than " + std::to_string(maxTrialNesting) +
                                        " levels deep");
        }
    }

    nlohmann::detail::json_sax_dom_parser<json> _builder;
    int _depth = 0;
};

// The integer value of a JSON number as the host's 32-bit conversion gives it.
std::int64_t hostInteger(const json& number) {
    if (number.is_number_float()) {
        double value = std::trunc(number.get<double>());
        if (!(value >= -2147483648.0 && value < 2147483648.0)) {
            return INT32_MIN;
        }
        return static_cast<std::int64_t>(value);
    }
    if (number.is_number_unsigned()) {
        return static_cast<std::int64_t>(number.get<std::uint64_t>() & 0xFFFFFFFFu);
    }
    return number.get<std::int64_t>();
}

} // namespace

json readTrialJson(std::istream& stream) {
    json result;
    DepthLimitedBuilder builder(result);
    json::sax_parse(stream, &builder, json::input_format_t::json, false);
    return result;
}

std::uint8_t lowByte(const json& number) {
    return static_cast<std::uint8_t>(hostInteger(number) & 0xFF);
}

std::uint8_t musicByte(const json& music) {
    if (music.is_number()) {
        return lowByte(music);
    }
    const std::string& path = music.get_ref<const std::string&>();
    static const std::string prefix = "data/bgm/st";
    static const std::string suffix = ".ogg";
    if (path.size() != prefix.size() + 2 + suffix.size() || path.compare(0, prefix.size(), prefix) != 0 ||
        path.compare(prefix.size() + 2, suffix.size(), suffix) != 0) {
        return 6;
    }
    try {
        return static_cast<std::uint8_t>(stoulChecked(path.substr(prefix.size(), 2)) & 0xFF);
    } catch (const std::exception&) {
        return 6;
    }
}

std::vector<int> deckCards(const json& deck) {
    std::vector<int> cards;
    cards.reserve(deck.size());
    for (const json& card : deck) {
        if (card.is_number_float()) {
            double value = std::trunc(card.get<double>());
            if (!(value >= -2147483648.0 && value < 2147483648.0)) {
                throw std::out_of_range("card " + card.dump() + " is out of range");
            }
            cards.push_back(static_cast<int>(value));
        } else {
            cards.push_back(card.get<int>());
        }
    }
    return cards;
}

bool findCharacterId(const std::string& name, bool swrInstalled, int& id) {
    for (auto& [key, shortName] : coreCharacterNames) {
        if (shortName == name) {
            id = key;
            return true;
        }
    }
    if (swrInstalled) {
        for (auto& [key, shortName] : swrCharacters) {
            if (shortName == name) {
                id = key;
                return true;
            }
        }
    }
    return false;
}
