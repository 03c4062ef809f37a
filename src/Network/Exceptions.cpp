/*
 * Keeps the message of the program's exceptions and flattens raw error text into one line, which
 * the sentence form then closes with a full stop.
 */
#include "Network/Exceptions.hpp"

#include <utility>

BaseException::BaseException(std::string message) : _message(std::move(message)) {}

const char* BaseException::what() const noexcept {
    return _message.c_str();
}

std::string shownErrorText(const char* what) {
    std::string text = what != nullptr ? what : "";
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); i++) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // CR LF as one break.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                i++;
            shown += ' ';
        } else {
            shown += c;
        }
    }
    // Runs after breaks became blanks, so "Refused.\r\n" loses its tail and shownErrorSentence
    // sees the full stop already there.
    while (!shown.empty() && (shown.back() == ' ' || shown.back() == '\t'))
        shown.pop_back();
    return shown;
}

std::string shownErrorSentence(const char* what) {
    std::string text = shownErrorText(what);
    // Null or empty text comes out as a lone full stop.
    if (text.empty() || text.back() != '.')
        text += '.';
    return text;
}
