// Texts of the shared error model.
#include "platform/base/result.h"

#include <ostream>

std::ostream& operator<<(std::ostream& out, const ErrorCode& code)
{
    return out << code.Catalogue().module << ' ' << code.Value() << ": " << code.Message();
}

std::string ErrorText(const Error& error)
{
    std::string text = error.code.Message();
    // Brackets are added only for a non-empty context, so an error without one prints just its
    // message.
    if (!error.context.empty())
        text += " (" + error.context + ")";
    return text;
}
