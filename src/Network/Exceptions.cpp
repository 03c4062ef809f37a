#include "Network/Exceptions.hpp"

#include <utility>

BaseException::BaseException(std::string message) : _message(std::move(message)) {}

const char* BaseException::what() const noexcept {
    return _message.c_str();
}
