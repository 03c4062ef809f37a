/*
 * Parses JSON text or a stream into a tree, refusing a document that nests too deeply. Both parse
 * functions hand the library's SAX parser a builder that passes its events on to the library's own
 * tree builder and counts the arrays and objects still open. Faults leave as exceptions, so a
 * caller gets a complete value or none.
 */
#include "Common/JsonReading.hpp"
#include <string>

namespace {

using json = nlohmann::json;

// The library's tree builder, counting the levels as they open.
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
        // Throws, since the library's builder has its exceptions on by default; this is why the
        // callers can ignore what sax_parse returns.
        return _builder.parse_error(position, token, error);
    }

private:
    // Must run before the library's builder sees the new level. The 64th open level brings _depth
    // to 64 and passes, the 65th throws. Siblings do not add up, as each close counts back down:
    // [[],[]] reaches 2.
    void enter() {
        if (++_depth > maxJsonNesting) {
            throw JsonNestingError();
        }
    }

    nlohmann::detail::json_sax_dom_parser<json> _builder;
    int _depth = 0;
};

} // namespace

JsonNestingError::JsonNestingError()
        : std::invalid_argument("arrays and objects are nested more than " + std::to_string(maxJsonNesting) +
                                " levels deep") {}

json parseOutsideJson(std::string_view text) {
    json result;
    DepthLimitedBuilder builder(result);
    json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true, false);
    return result;
}

json readOutsideJson(std::istream& stream) {
    json result;
    DepthLimitedBuilder builder(result);
    json::sax_parse(stream, &builder, json::input_format_t::json, false, false);
    return result;
}
