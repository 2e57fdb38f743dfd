// Help requests opened in the desktop's browser.
#include "platform/kernel/help.h"

#include <sys/stat.h>

#include <mutex>

#include "platform/kernel/path.h"
#include "platform/kernel/process.h"

namespace {

struct HelpSeam {
    std::mutex mutex;
    ScopedHelpRecorder::Recorder recorder;
};

HelpSeam& Seam()
{
    static HelpSeam seam;
    return seam;
}

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

// A name with "::" becomes the page in the folder of the file before it: native
// "help/EN/nuvex.chm::/khtml/pocket.htm" gives container "help/EN/nuvex.chm", topic
// "khtml/pocket.htm" and page "help/EN/khtml/pocket.htm"; a name without "::" is used whole.
std::string HelpPageOf(const std::string& requested)
{
    if (requested.empty()) {
        return {};
    }
    const std::string native = NativePath(requested);
    const size_t separator = native.find("::");
    std::string page = native;
    if (separator != std::string::npos) {
        const std::string container = native.substr(0, separator);
        std::string topic = native.substr(separator + 2);
        // Every leading "/" is stripped, so the topic cannot turn the joined page into a root
        // path.
        while (!topic.empty() && topic.front() == '/') {
            topic.erase(0, 1);
        }
        const size_t slash = container.find_last_of('/');
        // A container with no "/" lies in the current folder, so "nuvex.chm::a.htm" gives
        // "./a.htm".
        const std::string folder = slash == std::string::npos ? std::string(".") : container.substr(0, slash);
        page = folder + "/" + topic;
    }
    return ResolveExistingPath(AbsolutePath(page));
}

bool HelpPageExists(const std::string& page) { return !page.empty() && IsRegularFile(page); }

bool HelpRequestsRecorded()
{
    HelpSeam& seam = Seam();
    std::lock_guard lock(seam.mutex);
    return static_cast<bool>(seam.recorder);
}

HWND HtmlHelpA(HWND, LPCSTR file, UINT command, DWORD_PTR)
{
    if (command != HH_DISPLAY_TOPIC || file == nullptr) {
        return nullptr;
    }
    HelpRequest request;
    request.requested = file;
    request.page = HelpPageOf(file);
    request.pageExists = IsRegularFile(request.page);
    request.command = command;

    // The recorder is copied under the lock and called after it is released: a recorder that calls
    // HelpRequestsRecorded or OpenHelpPage would otherwise wait for ever on the same non-recursive
    // mutex.
    ScopedHelpRecorder::Recorder recorder;
    {
        HelpSeam& seam = Seam();
        std::lock_guard lock(seam.mutex);
        recorder = seam.recorder;
    }
    if (recorder) {
        recorder(request);
    } else if (request.pageExists) {
        // There is no window to answer with; ShowHelpPage tells the person
        // when no opener could be started.
        (void)OpenHelpPage(request.page);
    }
    return nullptr;
}

bool OpenHelpPage(const std::string& page)
{
    // While recording, nothing is started and the answer is true.
    if (HelpRequestsRecorded()) {
        return true;
    }
    return StartProgram("xdg-open", {page});
}

HWND HtmlHelp(HWND caller, LPCSTR file, UINT command, DWORD_PTR data) { return HtmlHelpA(caller, file, command, data); }

// The recorder it replaces is kept and put back by the destructor, so guards must end in the
// reverse order of their creation.
ScopedHelpRecorder::ScopedHelpRecorder(Recorder recorder)
{
    HelpSeam& seam = Seam();
    std::lock_guard lock(seam.mutex);
    m_previous = std::move(seam.recorder);
    seam.recorder = std::move(recorder);
}

ScopedHelpRecorder::~ScopedHelpRecorder()
{
    HelpSeam& seam = Seam();
    std::lock_guard lock(seam.mutex);
    seam.recorder = std::move(m_previous);
}
