// CNcFileCommand: "Open NC File" (command 0) and "Save NC File" (command 1),
// one class told apart by the command number given to Create. Both run to
// completion on their start event.
//
// Save asks for a file name and writes the NC program of the job's active
// operation, one line per block; with no toolpath to write it says so and
// asks for no file. Open asks for a file, parses it line by
// line with the active operation's postprocessor (or, without one, the
// first loaded dialect, saying so) and draws the program's moves as
// entities, one undo step.
#pragma once

#include <optional>
#include <string>

#include "addins/milling/core/commands/command_object.h"
#include "addins/milling/core/addin/strimo_error.h"
#include "addins/milling/core/addin/strimo_ids.h"
#include "addins/milling/features/ncfilereader.h"

class CMillingAddin;
class CMillingJob;

// How saving or reading an NC file went.
struct NcFileResult {
    // One of the NcFile codes with the file and the reason; none when the
    // file was saved or read and drawn.
    std::optional<Error> error;
    std::string message;     // for the person, when something went wrong or was chosen for them
    int linesRead = 0;
    int movesDrawn = 0;
    int linesNotUnderstood = 0;
    int linesWithZeroByte = 0; // damaged lines, left out
    int moveLinesAfterEnd = 0; // lines that would move the tool after the program's end, not drawn

    std::optional<ErrorCode> Code() const
    {
        return error ? std::optional<ErrorCode>(error->code) : std::nullopt;
    }
    // Done as asked, or left by the person's choice (a cancelled dialog).
    bool Finished() const { return !error || error->code == StrimoError::NcFileCancelled; }
};

// The save dialog's title.
inline constexpr const char* kSaveNcFileTitle = "Save NC File";
// The name the save dialog proposes for a drawing's program: the drawing's
// file name with ".nc" instead of its extension ("part.nvx" gives
// "part.nc"), or its title for one never saved; empty without either.
std::string ProposedNcFileName(const std::string& pathName, const std::string& title);

// Why the job's active operation has no program to save (NcFileNoOperation
// or NcFileNoToolpath, with the message for the person); none when one of
// its features has moves.
std::optional<NcFileResult> NothingToSave(const CMillingJob& job);
// Writes the active operation's program (unnumbered) to the file, through
// a temporary file and a rename. An operation with nothing to write (none
// active, no feature with moves) is NothingToSave's error, a tool store or
// machine store that cannot be read is NcFileStoreUnreadable (naming the
// store's file and why), and a program that cannot be made is
// NcFileProgramFailed: the file is then left as it was, or not made.
NcFileResult SaveNcProgram(const CMillingJob& job, const std::string& path);
// The active operation's program as SaveNcProgram writes it, in `text`, or
// the same errors; made before a file is asked for, so that a program that
// will be refused is refused before the person names its file.
NcFileResult MakeNcProgram(const CMillingJob& job, std::string& text);
// The postprocessor to read NC files of this document with: the active
// operation's, else the add-in's first; `substituted` tells the latter.
IPostprocessor* ChooseNcReadingPostprocessor(const CMillingJob& job, const CMillingAddin* addin, bool& substituted);
// Reads the file into the document's drawing. The message tells what was
// not read: lines not understood (how many, and the first line numbers),
// lines too long, moves that match no known move or whose entities could
// not be made; a file from which nothing could be drawn is NothingDrawn.
NcFileResult OpenNcProgram(IHostDocument* document, const CMillingJob& job, const CMillingAddin* addin,
                           const std::string& path);

class CNcFileCommand final : public CAddinCommandObject<CLSID_NcFileCommand> {
public:
    CNcFileCommand() = default;

    HRESULT STDMETHODCALLTYPE Create(IHostDocument* document, LONG commandNumber, LONG_PTR context) override;
    // Event 1 saves or opens and answers 2 (commit and end), or 4 (end) when
    // it failed; 0x10 answers 4, 0x100 answers 2; anything else 0.
    HRESULT STDMETHODCALLTYPE OnEvent(LONG event, void* value, LONG final, LONG kind, LONG* result) override;

    // The last run's outcome (tests).
    const NcFileResult& LastResult() const { return m_last; }

private:
    NcFileResult SaveNcFile();
    NcFileResult OpenNcFile();

    bool m_save = false;
    IHostDocument* m_document = nullptr;
    NcFileResult m_last;
};
