#pragma once

#include <exception>
#include <string>

// Root of the program's own exceptions; `what` returns the stored message.
class BaseException : public std::exception {
public:
    explicit BaseException(std::string message);
    BaseException(const BaseException& other) = default;
    const char* what() const noexcept override;

protected:
    std::string _message;
};

class NetworkException : public BaseException {
public:
    using BaseException::BaseException;
};

class AlreadyOpenedException : public NetworkException {
public:
    using NetworkException::NetworkException;
};

class ConnectException : public NetworkException {
public:
    using NetworkException::NetworkException;
};

class HostNotFoundException : public NetworkException {
public:
    using NetworkException::NetworkException;
};

class InvalidHTTPAnswerException : public NetworkException {
public:
    using NetworkException::NetworkException;
};

// A request that ran past its deadline, or was cancelled by its caller.
class RequestTimeoutException : public NetworkException {
public:
    using NetworkException::NetworkException;
};

class RequestCancelledException : public NetworkException {
public:
    using NetworkException::NetworkException;
};

// A request the client refuses to send (a path or header that would change the request's meaning).
class InvalidHTTPRequestException : public NetworkException {
public:
    using NetworkException::NetworkException;
};

// An error's text as a box or a console line shows it: the system's messages end with CR LF, which
// would put a line break before the sentence's full stop. Line breaks become blanks; trailing blanks go.
std::string shownErrorText(const char* what);
// The same ending a sentence: with a full stop, unless it ends with one already.
std::string shownErrorSentence(const char* what);

// These put their class name and ": " before the message.
#define VANTREL_PREFIXED_EXCEPTION(Name)                                                      \
    class Name : public NetworkException {                                                    \
    public:                                                                                   \
        explicit Name(const std::string& message) : NetworkException(#Name ": " + message) {} \
        Name(const Name& other) = default;                                                    \
    }

VANTREL_PREFIXED_EXCEPTION(SocketCreationErrorException);
VANTREL_PREFIXED_EXCEPTION(WSAStartupFailedException);
VANTREL_PREFIXED_EXCEPTION(EOFException);
VANTREL_PREFIXED_EXCEPTION(BindFailedException);
VANTREL_PREFIXED_EXCEPTION(ListenFailedException);
VANTREL_PREFIXED_EXCEPTION(AcceptFailedException);

#undef VANTREL_PREFIXED_EXCEPTION
