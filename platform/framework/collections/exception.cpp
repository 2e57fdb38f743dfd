// CException and the exception kinds our code meets.
#include "platform/framework/collections/exception.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CException)

BOOL CException::GetErrorMessage(char* buffer, UINT size, UINT* helpContext) const
{
    // The help context is cleared before any early return, so it is 0 even when the call gives
    // FALSE.
    if (helpContext != nullptr) {
        *helpContext = 0;
    }
    const char* message = Message();
    if (buffer == nullptr || size == 0) {
        return FALSE;
    }
    // The buffer is emptied before the message check, so with no message it still holds a
    // terminated empty text.
    buffer[0] = '\0';
    if (message == nullptr) {
        return FALSE;
    }
    // This leaves room for the terminator: with size 8, a longer message is cut to its first 7
    // characters.
    const size_t length = std::min<size_t>(std::strlen(message), size - 1);
    std::memcpy(buffer, message, length);
    buffer[length] = '\0';
    return TRUE;
}

const char* CInvalidArgException::Message() const { return "An argument is invalid or out of range."; }
const char* CNotSupportedException::Message() const { return "The operation is not supported."; }
const char* CMemoryException::Message() const { return "Not enough memory."; }

void AfxThrowInvalidArgException() { throw CInvalidArgException(); }
void AfxThrowNotSupportedException() { throw CNotSupportedException(); }
void AfxThrowMemoryException() { throw CMemoryException(); }
