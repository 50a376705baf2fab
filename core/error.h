#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace quillmend {

// A failure as the host reports it: its number and its description. Host numbers are
// kept as they are (438 for a property the host lacks, negative numbers for errors of
// the secure components) because callers branch on them.
struct Error
{
    long number = 0;
    QString description;

    friend bool operator==(const Error &, const Error &) = default;
};

namespace ErrorNumber {
inline constexpr long CannotLoadFile = 5;
inline constexpr long ObjectDoesNotSupportProperty = 438;
inline constexpr long CannotWrite = 75; // path/file access error
inline constexpr long FileExists = 58;
inline constexpr long FileDamaged = 1000;
} // namespace ErrorNumber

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
        , mFailed(true)
    {}

    [[nodiscard]] bool ok() const { return !mFailed; }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const Error &error() const { return mError; }

private:
    Error mError;
    bool mFailed = false;
};

} // namespace quillmend
