// CNcFileCommand: Open and Save NC File.
#include "addins/milling/core/commands/nc_file_command.h"

#include <filesystem>

#include "addins/milling/core/commands/command_events.h"
#include "addins/milling/core/addin/milling_addin.h"
#include "addins/milling/core/job/milling_job.h"
#include "addins/milling/core/stores/tool_store.h"
#include "addins/milling/features/featureresult.h"
#include "ipostprocessor.h"
#include "platform/base/boundary.h"
#include "platform/framework/dialogs/filedialog.h"
#include "platform/framework/docview/app.h"
#include "platform/framework/docview/document.h"
#include "platform/framework/docview/framewnd.h"
#include "platform/kernel/file_error.h"
#include "platform/kernel/file_write.h"
#include "platform/user/commdlg.h"

namespace {

// The open dialog uses the same flags; OFN_OVERWRITEPROMPT only has an effect when saving, where
// the dialog asks before an existing file is chosen.
constexpr DWORD kFileDialogFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

// Returns an empty string when there is no postprocessor or GetName fails, so the notes
// OpenNcProgram builds from it then name no dialect.
std::string PostprocessorName(IPostprocessor* postprocessor)
{
    char name[1024] = {};
    if (postprocessor == nullptr || FAILED(postprocessor->GetName(name)))
        return {};
    // Ends the buffer at its last byte, so a name that fills all 1024 bytes still stops inside the
    // array when it is copied into the string.
    name[sizeof name - 1] = '\0';
    return name;
}

// The drawing Save NC File names its program after: the active drawing of
// the program's main window (the document the command runs on); null when
// there is none.
const CDocument* ActiveDrawing()
{
    CWnd* main = AfxGetMainWnd();
    // The IsKindOf check is what makes the static_cast below valid; a main window that is not a
    // frame gives null, and the save dialog then proposes no name.
    if (main == nullptr || !main->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        return nullptr;
    CFrameWnd* active = static_cast<CFrameWnd*>(main)->GetActiveFrame();
    return active != nullptr ? active->GetActiveDocument() : nullptr;
}

// "line 3" or "lines 3, 8, ..." for the first listed of `count` lines.
std::string ListedLines(const std::vector<int>& listed, int count)
{
    std::string lines = count > 1 ? "lines " : "line ";
    for (size_t i = 0; i < listed.size(); ++i)
        lines += (i > 0 ? ", " : "") + std::to_string(listed[i]);
    // The ellipsis shows that more lines were affected than were listed.
    if (count > static_cast<int>(listed.size()))
        lines += ", ...";
    return lines;
}

// Every message of both commands goes through here with the same caption; callers pick the icon by
// how serious the outcome is.
void Tell(const std::string& text, UINT icon)
{
    MessageBoxA(nullptr, text.c_str(), "NC File", MB_OK | icon);
}

// Builds an error result whose counts stay zero; the message may be empty, as for a cancelled
// dialog or a missing job whose warning was already shown.
NcFileResult Failed(StrimoError code, const std::string& context, std::string message)
{
    NcFileResult result;
    result.error = Error{code, context};
    result.message = std::move(message);
    return result;
}

// Writes a program's text in place of the file, through a temporary file
// and a rename: NcFileCannotWrite leaves the file as it was.
NcFileResult WriteNcProgram(const std::string& path, const std::string& text, int lines);

} // namespace

// An operation has something to save as soon as one feature has at least one move; the remaining
// features are not looked at.
std::optional<NcFileResult> NothingToSave(const CMillingJob& job)
{
    const CMillingOperation* operation = job.GetOperation(job.GetActiveOperation());
    if (operation == nullptr)
        return Failed(StrimoError::NcFileNoOperation, {},
                      "This drawing's milling job has no active operation, so there is no NC program to save. "
                      "Add Milling 2.5D Operation makes one.");
    for (size_t i = 0; i < operation->GetFeatureCount(); ++i)
        if (!operation->GetFeature(i)->Moves().empty())
            return std::nullopt;
    // The context carries the operation's name, so the error can be matched without parsing the
    // message.
    return Failed(StrimoError::NcFileNoToolpath, operation->GetName(),
                  "The operation \"" + operation->GetName() + "\"" +
                      " has no toolpath, so there is no NC program to save. Add a pocket or contour milling "
                      "feature to it first.");
}

NcFileResult MakeNcProgram(const CMillingJob& job, std::string& text)
{
    // Cleared first so that `text` is empty on every error return and never holds part of a
    // program.
    text.clear();
    // An empty file would stand in for a program: nothing is written.
    if (std::optional<NcFileResult> nothing = NothingToSave(job))
        return std::move(*nothing);
    std::vector<std::string> lines;
    const Status program = job.WriteNcCode(lines, -1, CMillingJob::Phases::Unnumbered);
    if (!program.ok() && program.error().code == ErrorCode(StrimoError::NcFileStoreUnreadable)) {
        // A program with other mills or switches than the stores show would
        // be worse than none: nothing is written, and the person is told which
        // store and why.
        const std::string why = program.error().context;
        return Failed(StrimoError::NcFileStoreUnreadable, why,
                      "The NC program is not written: " + why + ". Nothing was written.");
    }
    // Any other failure gets the feature error text in the message and the plain error text as
    // context.
    if (!program.ok()) {
        const std::string why = FeatureErrorText(program.error());
        return Failed(StrimoError::NcFileProgramFailed, ErrorText(program.error()),
                      "The NC program cannot be made: " + why + ".");
    }
    // Every line, the last one included, ends with '\n': lines "G0 X0" and "M30" give "G0
    // X0\nM30\n".
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    NcFileResult result;
    // Here linesRead counts the program's lines; WriteNcProgram passes it on unchanged.
    result.linesRead = static_cast<int>(lines.size());
    return result;
}

NcFileResult SaveNcProgram(const CMillingJob& job, const std::string& path)
{
    std::string text;
    // The program is made before the path is touched, so a refused program never replaces an
    // existing file.
    NcFileResult made = MakeNcProgram(job, text);
    if (made.error)
        return made;
    return WriteNcProgram(path, text, made.linesRead);
}

namespace {

NcFileResult WriteNcProgram(const std::string& path, const std::string& text, int lines)
{
    const Status written = ReplaceFile(path, text);
    // The context joins the path and the error text, and the message adds that nothing was
    // written.
    if (!written.ok())
        return Failed(StrimoError::NcFileCannotWrite, path + ": " + ErrorText(written.error()),
                      DescribeFileError("NC file", path, written.error()) + ". Nothing was written.");
    NcFileResult result;
    result.linesRead = lines;
    return result;
}

} // namespace

IPostprocessor* ChooseNcReadingPostprocessor(const CMillingJob& job, const CMillingAddin* addin, bool& substituted)
{
    // Reset first so the flag is false on every return, the null one included.
    substituted = false;
    // An active operation without a postprocessor falls through to the add-in's list rather than
    // failing.
    if (const CMillingOperation* active = job.GetOperation(job.GetActiveOperation()))
        if (active->m_postprocessor != nullptr)
            return active->m_postprocessor;
    if (addin == nullptr || addin->Postprocessors().empty())
        return nullptr;
    substituted = true;
    // The add-in's first loaded postprocessor stands in; with none loaded the caller reports
    // NcFileNoPostprocessor.
    return addin->Postprocessors().front();
}

NcFileResult OpenNcProgram(IHostDocument* document, const CMillingJob& job, const CMillingAddin* addin,
                           const std::string& path)
{
    bool substituted = false;
    IPostprocessor* postprocessor = ChooseNcReadingPostprocessor(job, addin, substituted);
    if (postprocessor == nullptr)
        return Failed(StrimoError::NcFileNoPostprocessor, path,
                      "No postprocessor plug-in is loaded, so NC files cannot be read.");
    // The reader is bound to the document: ReadNcProgram fills it, and Interpret then turns the
    // parsed blocks into entities, so Interpret has to follow a successful read.
    CNcFileReader reader(document);
    const Result<NcReadCounts> reading = ReadNcProgram(path.c_str(), postprocessor, reader);
    // A failed read returns before anything is interpreted, so the drawing is left unchanged.
    if (!reading.ok())
        return Failed(StrimoError::NcFileCannotOpen, reading.error().context,
                      "The NC file cannot be opened (" + reading.error().context + ").");
    const NcReadCounts& read = reading.value();
    const NcInterpretResult drawn = reader.Interpret();
    NcFileResult result;
    result.linesRead = read.linesStored;
    result.movesDrawn = drawn.movesDrawn;
    result.linesNotUnderstood = read.linesNotUnderstood;
    result.linesWithZeroByte = read.linesWithZeroByte;
    result.moveLinesAfterEnd = drawn.moveLinesAfterEnd;
    const std::string dialect = PostprocessorName(postprocessor);
    std::vector<std::string> notes;
    // Notes are collected in this fixed order and joined with single spaces at the end.
    if (substituted)
        notes.push_back("No active operation has a machine, so the file was read as " + dialect + ".");
    if (read.linesWithZeroByte > 0)
        notes.push_back(std::to_string(read.linesWithZeroByte) + (read.linesWithZeroByte > 1 ? " lines" : " line") +
                        " of the file " + (read.linesWithZeroByte > 1 ? "hold" : "holds") +
                        " a zero byte, which no NC line may hold: the file is damaged there, and " +
                        (read.linesWithZeroByte > 1 ? "those lines were" : "that line was") + " left out (" +
                        ListedLines(read.firstWithZeroByte, read.linesWithZeroByte) + ").");
    if (read.linesNotUnderstood > 0)
        notes.push_back(std::to_string(read.linesNotUnderstood) + " of " + std::to_string(read.linesStored) +
                        " lines were not understood as " + dialect + " (" +
                        ListedLines(read.firstNotUnderstood, read.linesNotUnderstood) +
                        "): their unknown words were skipped.");
    if (read.longLinesSkipped > 0)
        notes.push_back(std::to_string(read.longLinesSkipped) + " lines too long for an NC block were skipped.");
    if (drawn.movesUnmatched > 0)
        notes.push_back(std::to_string(drawn.movesUnmatched) +
                        " moves match no move this reader draws (an arc without both centre words, words under "
                        "different motion codes, ...) and were not drawn.");
    if (drawn.entitiesFailed > 0)
        notes.push_back(std::to_string(drawn.entitiesFailed) + " moves could not be made as drawing entities.");
    if (drawn.moveLinesAfterEnd > 0)
        notes.push_back(std::to_string(drawn.moveLinesAfterEnd) +
                        (drawn.moveLinesAfterEnd > 1 ? " lines after the program's end word (M30, M2) move"
                                                     : " line after the program's end word (M30, M2) moves") +
                        " the tool; the program ends at that word, so they were not drawn.");
    // NothingDrawn is set even though the file was read; the counts and other notes still come
    // back, with the nothing-drawn note moved to the front.
    if (drawn.movesDrawn == 0) {
        // Success with nothing drawn would leave the person looking for
        // curves that are not there.
        result.error = Error{StrimoError::NcFileNothingDrawn,
                             path + (read.linesStored == 0 ? ": no NC blocks" : ": no drawable move")};
        notes.insert(notes.begin(), "Nothing could be drawn from the NC file " + path +
                                        (read.linesStored == 0 ? ": it holds no NC blocks." : "."));
    }
    // The first note is added without a leading space, and each later one gets a single space in
    // front of it.
    for (const std::string& note : notes)
        result.message += (result.message.empty() ? "" : " ") + note;
    return result;
}

HRESULT CNcFileCommand::Create(IHostDocument* document, LONG commandNumber, LONG_PTR)
{
    return GuardedCall("CNcFileCommand::Create", [&]() -> HRESULT {
        m_document = document;
        // Only the command number picks Save; every other number makes an Open command.
        m_save = commandNumber == kCommandSaveNcFile;
        return S_OK;
    });
}

HRESULT CNcFileCommand::OnEvent(LONG event, void*, LONG, LONG, LONG* result)
{
    return GuardedCall("CNcFileCommand::OnEvent", [&]() -> HRESULT {
        if (result == nullptr)
            return E_POINTER;
        *result = 0;
        switch (event) {
        case kEventStart:
            // Both commands finish inside the start event. Finished counts a cancelled dialog as
            // done, so only a real failure answers kResultEnd instead of commit.
            m_last = m_save ? SaveNcFile() : OpenNcFile();
            *result = m_last.Finished() ? kResultCommit : kResultEnd;
            break;
        case kEventCancel:
            *result = kResultEnd;
            break;
        case kEventAccept:
            *result = kResultCommit;
            break;
        default:
            break;
        }
        return S_OK;
    });
}

// For example, an unsaved drawing with an empty pathName and the title "Drawing1" gives
// "Drawing1.nc"; with both empty, no name is proposed.
std::string ProposedNcFileName(const std::string& pathName, const std::string& title)
{
    std::string stem = std::filesystem::path(pathName).stem().string();
    if (stem.empty())
        stem = std::filesystem::path(title).stem().string();
    return stem.empty() ? std::string() : stem + ".nc";
}

NcFileResult CNcFileCommand::SaveNcFile()
{
    // Without a job the warning is shown here, so the returned result carries no message.
    CMillingJob* job = FindMillingJob(m_document);
    if (job == nullptr) {
        Tell("This drawing has no milling job to save an NC program of.", MB_ICONWARNING);
        return Failed(StrimoError::NcFileNoJob, {}, {});
    }
    // Nothing to write, or a program that cannot be made: said before a
    // file is asked for, so the person names no file for nothing and no
    // file of the name is touched.
    std::string text;
    NcFileResult made = MakeNcProgram(*job, text);
    if (made.error) {
        // A missing operation or toolpath is shown with a warning icon; a store or program failure
        // is shown with an error icon.
        const bool nothing = made.error->code == ErrorCode(StrimoError::NcFileNoOperation) ||
                             made.error->code == ErrorCode(StrimoError::NcFileNoToolpath);
        Tell(made.message, nothing ? MB_ICONWARNING : MB_ICONERROR);
        return made;
    }
    // With no active drawing, no file name is proposed.
    const CDocument* drawing = ActiveDrawing();
    const std::string proposed =
        drawing != nullptr ? ProposedNcFileName(drawing->GetPathName().GetString(), drawing->GetTitle().GetString())
                           : std::string();
    // nullptr when nothing is proposed, so the dialog starts with no file name.
    CFileDialog dialog(FALSE, ".nc", proposed.empty() ? nullptr : proposed.c_str(), kFileDialogFlags,
                       "NC Files (*.nc)|*.nc|All Files (*.*)|*.*||");
    dialog.m_ofn.lpstrTitle = kSaveNcFileTitle;
    // A cancelled dialog shows nothing and returns NcFileCancelled, which Finished treats as done.
    if (dialog.DoModal() != IDOK)
        return Failed(StrimoError::NcFileCancelled, {}, {});
    // The text made before the dialog is written as it is; the program is not made again after the
    // file is chosen.
    NcFileResult result = WriteNcProgram(static_cast<const char*>(dialog.GetPathName()), text, made.linesRead);
    if (result.error)
        Tell(result.message, MB_ICONERROR);
    return result;
}

NcFileResult CNcFileCommand::OpenNcFile()
{
    // Unlike Save, Open asks for the file before it looks up the job.
    CFileDialog dialog(TRUE, ".nc", nullptr, kFileDialogFlags,
                       "NC Files (*.nc)|*.nc|Text Files (*.txt)|*.txt|All Files (*.*)|*.*||");
    if (dialog.DoModal() != IDOK)
        return Failed(StrimoError::NcFileCancelled, {}, {});
    CMillingJob* job = FindMillingJob(m_document);
    if (job == nullptr) {
        Tell("This drawing cannot take the NC program.", MB_ICONWARNING);
        return Failed(StrimoError::NcFileNoJob, {}, {});
    }
    // Postprocessors are loaded before reading so that ChooseNcReadingPostprocessor can fall back
    // to the add-in's list.
    CMillingAddin* addin = CMillingAddin::FromDocument(m_document);
    if (addin != nullptr)
        addin->LoadPostprocessors();
    NcFileResult result = OpenNcProgram(m_document, *job, addin, static_cast<const char*>(dialog.GetPathName()));
    // Any error, NothingDrawn included, is shown with the error icon. A read with notes warns only
    // for not-understood, damaged or after-end lines; otherwise, for example with only a
    // substituted dialect, it informs.
    if (result.error)
        Tell(result.message, MB_ICONERROR);
    else if (!result.message.empty())
        Tell(result.message,
             result.linesNotUnderstood > 0 || result.linesWithZeroByte > 0 || result.moveLinesAfterEnd > 0
                 ? MB_ICONWARNING
                 : MB_ICONINFORMATION);
    return result;
}
