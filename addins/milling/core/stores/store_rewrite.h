// Rewriting a store file that was read with faults (the tool store, the
// machine store): the person is asked first, and the file as it was is
// kept aside before anything replaces it, so that what it held that could
// not be read is not lost. And the question when another program wrote a
// store since it was read here.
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

// What the person chose for a store another program wrote since it was read
// here.
enum class ChangedStore {
    WriteAnyway, // the list here replaces what the other program wrote
    Reload,      // the store is read again; the changes made here are dropped
    Cancel,      // nothing is written, and the changes here stay
};

// Asks (Yes: write anyway, No: reload, Cancel; Cancel the default) what to
// do with the store at `path`, which another program wrote since it was
// read here; `what` names what would be written ("the list as it is here").
ChangedStore AskAboutChangedStore(HWND owner, const char* caption, const char* storeName, const std::string& path,
                                  const std::string& what);
