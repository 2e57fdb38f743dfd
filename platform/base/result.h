// The one error model of every module: a fallible function returns
// Result<T>, a value or an Error; TRY passes an error up, naming each
// function it leaves, to the one place that tells the person.
//
// Each module keeps one catalogue of its stable codes: an enum, a function
// giving each code's fixed English message, and a declaration
//     const ErrorCatalogue& CatalogueOf(TheModuleError);
// beside the enum, found by argument-dependent lookup. Tests compare codes,
// never wording.
#pragma once

#include <concepts>
#include <iosfwd>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/base/api.h"

struct ErrorCatalogue {
    const char* module;                // what failed, as a person names it: "tool store"
    const char* (*message)(int code);  // the fixed English message of one code
};

// A code of some module's catalogue; it converts from that module's enum.
class ErrorCode {
public:
    template <typename E>
        requires std::is_enum_v<E> && requires(E e) {
            { CatalogueOf(e) } -> std::same_as<const ErrorCatalogue&>;
        }
    ErrorCode(E code) : m_catalogue(&CatalogueOf(code)), m_value(static_cast<int>(code))
    {
    }

    const ErrorCatalogue& Catalogue() const { return *m_catalogue; }
    int Value() const { return m_value; }
    const char* Message() const { return m_catalogue->message(m_value); }

    friend bool operator==(const ErrorCode&, const ErrorCode&) = default;

private:
    const ErrorCatalogue* m_catalogue;
    int m_value;
};

// Prints "<module> <value>: <message>", so a failed test names the code.
NUVEX_PLATFORM_API std::ostream& operator<<(std::ostream& out, const ErrorCode& code);

// What failed (the code) and where: the file, line, record or offset and the
// functions the error passed through, outermost first.
struct Error {
    ErrorCode code;
    std::string context;
};

// `error` as it passes up through `where` (the function, and what it was
// doing there), which goes in front of the context it already has:
// "CMillingFeature::Load: tool name at offset 96".
inline Error Passed(Error error, const std::string& where)
{
    error.context = error.context.empty() ? where : where + ": " + error.context;
    return error;
}

// The error as a person reads it: the code's message, then its context in
// brackets when it has one.
NUVEX_PLATFORM_API std::string ErrorText(const Error& error);

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Error error) : m_value(std::move(error)) {}
    bool ok() const { return std::holds_alternative<T>(m_value); }
    const T& value() const { return std::get<T>(m_value); }
    T& value() { return std::get<T>(m_value); }
    const Error& error() const { return std::get<Error>(m_value); }

private:
    std::variant<T, Error> m_value;
};

struct Ok {};
using Status = Result<Ok>;

// Returns the error of a Status expression from the enclosing function,
// naming that function in its context.
#define TRY(expr)                                      \
    do {                                               \
        Status status_ = (expr);                       \
        if (!status_.ok())                             \
            return Passed(status_.error(), __func__);  \
    } while (0)
