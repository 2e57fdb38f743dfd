// Rewriting a store file that was read with faults (the tool store, the
// machine store): the person is asked first, and the file as it was is
// kept aside before anything replaces it, so that what it held that could
// not be read is not lost.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

enum class StoreRewrite {
    Write,   // agreed, and the file is kept aside: the store may be written
    Refused, // the person said no: the store stays as it is
    Failed,  // the file could not be kept aside (the person was told): it stays as it is
};

// Asks (Yes or No, No the default) whether the store at `path`, read with
// `faults` (a read message naming the lines), may be written over by
// `what` ("the list as it is now"), naming the copy; on Yes copies the file
// aside (the store is read within `maxBytes`). `storeName` names the store
// in the texts ("tool store"); the message boxes belong to `owner` and
// carry `caption`. `keptCopy` receives the copy's path.
StoreRewrite AskToRewriteDamagedStore(HWND owner, const char* caption, const char* storeName,
                                      const std::string& path, uint64_t maxBytes, const std::string& faults,
                                      const std::string& what, std::string& keptCopy);

// Tells the person, in a message box of `owner` with `caption`, that the
// store at `path` is not written: the file there could not be opened
// (`readMessage` says why), so what it holds was neither shown nor can be
// kept aside, and writing would replace it unseen. Returns the text told.
std::string TellUnopenedStoreNotWritten(HWND owner, const char* caption, const char* storeName,
                                        const std::string& path, const std::string& readMessage);
