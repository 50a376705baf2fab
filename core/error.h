#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace quillmend {

// Every kind of failure the program produces or tells apart. Code branches on the kind,
// never on a number: several kinds share a number the host shows (a file that cannot be
// loaded and a procedure called wrongly both show 5), and a branch on that number could not
// tell them apart.
enum class ErrorKind
{
    // Files and modules of the program and the user.
    LoadFailed,   // a file or module that is missing or not what it should be
    ReadFailed,   // a file that is there but cannot be read
    WriteFailed,  // a file or folder that cannot be written, created, locked or replaced
    FileExists,   // something is already where a new file should go
    FileNotFound, // a file to open is not there
    FileDamaged,  // a file that is there but whose content cannot be used

    // Failures the host's objects report.
    NotSupported,     // the object lacks the property or method
    InvalidArgument,  // a procedure called with an argument it cannot take
    ObjectRequired,   // an object was needed and there is none
    TypeMismatch,     // a value of the wrong type
    ObjectNotFound,   // the item or folder is gone
    OperationFailed,  // the host could not carry out the operation
    ComponentMissing, // the component cannot be created
    Cancelled,        // a handler cancelled the operation
    ChangedElsewhere, // the item changed on its server since it was read; that change was kept
    DeletedElsewhere, // the item was deleted on its server since it was read; nothing was written
    ItemGone,         // the item was removed while a walk was on it
    NoActiveWindow,   // the host has no explorer window to take a selection from

    // The program's own.
    Usage,        // a command line that cannot be followed
    InvalidValue, // a setting's value outside what the setting takes

    // A CardDAV server, as the user needs to tell the cases apart.
    DavWrongUrl,       // no such host, no such path
    DavLoginRefused,   // 401 or 403
    DavCertificate,    // the server's TLS certificate is not trusted
    DavNotCardDav,     // the server answers, but not as a CardDAV server
    DavConnectionLost, // refused, closed or timed out
    DavServerError,    // any other answer the request did not expect
    DavTooLarge,       // an answer larger than any answer to the request may be
    DavInsecure,       // plain http to another machine, which the user did not allow
};

// The number the host shows for a kind of failure, in error reports and messages. The numbers
// are the host's own (438 for a property the host lacks, negative numbers for errors of the
// secure components); the CardDAV store has numbers of its own from 2001 on.
[[nodiscard]] constexpr long hostNumber(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::LoadFailed:
    case ErrorKind::InvalidArgument:
    case ErrorKind::Usage:
        return 5;
    case ErrorKind::ReadFailed:
    case ErrorKind::WriteFailed:
        return 75; // path/file access error
    case ErrorKind::FileExists:
        return 58;
    case ErrorKind::FileNotFound:
        return 53;
    case ErrorKind::FileDamaged:
        return 1000;
    case ErrorKind::NotSupported:
        return 438;
    case ErrorKind::ObjectRequired:
        return 424;
    case ErrorKind::TypeMismatch:
    case ErrorKind::InvalidValue:
        return 13;
    case ErrorKind::ObjectNotFound:
        return -2147221233;
    case ErrorKind::OperationFailed:
        return -2147467259;
    case ErrorKind::ComponentMissing:
        return 429;
    case ErrorKind::Cancelled:
        return -2147467260;
    case ErrorKind::ChangedElsewhere:
        return -2147221239;
    case ErrorKind::DeletedElsewhere:
        return -2147221238;
    case ErrorKind::ItemGone:
        return 4096;
    case ErrorKind::NoActiveWindow:
        return -1;
    case ErrorKind::DavWrongUrl:
        return 2001;
    case ErrorKind::DavLoginRefused:
        return 2002;
    case ErrorKind::DavCertificate:
        return 2003;
    case ErrorKind::DavNotCardDav:
        return 2004;
    case ErrorKind::DavConnectionLost:
        return 2005;
    case ErrorKind::DavServerError:
        return 2006;
    case ErrorKind::DavTooLarge:
        return 2007;
    case ErrorKind::DavInsecure:
        return 2008;
    }
    return 0; // not reached: the switch names every kind
}

// A failure: its kind and its description. There is no failure without a kind, so an
// Error has no default.
struct Error
{
    Error(ErrorKind errorKind, QString text)
        : kind(errorKind)
        , description(std::move(text))
    {}

    ErrorKind kind;
    QString description;

    friend bool operator==(const Error &, const Error &) = default;
};

// Either a value or the error that kept it from being produced.
template<class T> class [[nodiscard]] Result
{
public:
    Result(T value)
        : mState(std::in_place_index<0>, std::move(value))
    {}
    Result(Error error)
        : mState(std::in_place_index<1>, std::move(error))
    {}

    [[nodiscard]] bool ok() const { return mState.index() == 0; }
    explicit operator bool() const { return ok(); }

    [[nodiscard]] const T &value() const & { return std::get<0>(mState); }
    [[nodiscard]] T &value() & { return std::get<0>(mState); }
    [[nodiscard]] T &&value() && { return std::get<0>(std::move(mState)); }
    [[nodiscard]] T valueOr(T fallback) const & { return ok() ? value() : std::move(fallback); }
    // A result read once gives its value up rather than a copy of it.
    [[nodiscard]] T valueOr(T fallback) &&
    {
        return ok() ? std::get<0>(std::move(mState)) : std::move(fallback);
    }
    [[nodiscard]] const Error &error() const { return std::get<1>(mState); }

    const T &operator*() const & { return value(); }
    T &operator*() & { return value(); }
    const T *operator->() const { return &value(); }
    T *operator->() { return &value(); }

private:
    std::variant<T, Error> mState;
};

// The outcome of a step that produces nothing but may fail.
class [[nodiscard]] Status
{
public:
    Status() = default;
    Status(Error error)
        : mError(std::move(error))
    {}

    [[nodiscard]] bool ok() const { return !mError; }
    explicit operator bool() const { return ok(); }
    // Only a failed status has an error, as only a failed result has one.
    [[nodiscard]] const Error &error() const { return mError.value(); }

private:
    std::optional<Error> mError;
};

} // namespace quillmend
