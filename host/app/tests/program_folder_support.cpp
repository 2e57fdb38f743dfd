// A test's program folder and the test add-in's exports.
#include "host/app/tests/program_folder_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "host/app/nuvex_app.h"
#include "host/document/nuvex_doc.h"
#include "platform/framework/docview/doctemplate.h"
#include "host/shell/addin_host/addin_host.h"
#include "host/shell/frames/main_frame.h"
#include "platform/framework/windows/wnd.h"
#include "platform/user/commdlg.h"
#include "platform/user/inspect.h"
#include "platform/kernel/module.h"
#include "platform/kernel/registry.h"

namespace {

// A compile-time path, formed by joining NUVEX_TEST_BIN_DIR to the literal.
constexpr const char* kEntityModule = NUVEX_TEST_BIN_DIR "/AddIns/entities.so";

// Null when the module is null or lacks the export, so each wrapper below does nothing, or gives
// its fallback, for an add-in that failed to load.
template <class Function>
Function Export(HMODULE module, const char* name)
{
    return module != nullptr ? reinterpret_cast<Function>(GetProcAddress(module, name)) : nullptr;
}

} // namespace

// Creates the four subfolders, saves the working directory for the destructor, and registers the
// folder's path as the default value of CLSID\<kProgramFolderClassKey> under HKEY_CLASSES_ROOT; if
// the key cannot be created the path is not registered and nothing is reported.
TestProgramFolder::TestProgramFolder() : m_path(m_config.Path() / "program")
{
    for (const char* folder : {"Language", "AddIns", "AddInsCfg", "help"}) {
        std::filesystem::create_directories(m_path / folder);
    }
    m_previousDirectory = std::filesystem::current_path();
    const std::string key = std::string("CLSID\\") + kProgramFolderClassKey;
    HKEY created = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                        &created, nullptr) == ERROR_SUCCESS) {
        const std::string folder = m_path.string();
        // The size counts the terminating NUL, as a REG_SZ value stores it.
        RegSetValueExA(created, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                       static_cast<DWORD>(folder.size() + 1));
        RegCloseKey(created);
    }
}

// The error_code form keeps a failed restore from throwing out of the destructor.
TestProgramFolder::~TestProgramFolder()
{
    std::error_code ignored;
    std::filesystem::current_path(m_previousDirectory, ignored);
}

// Parent folders are created first, so a nested path such as "help/a/b.txt" works; an existing
// file is overwritten.
void TestProgramFolder::Write(const std::string& relative, const std::string& text) const
{
    const std::filesystem::path file = m_path / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
}

std::string TestProgramFolder::Read(const std::string& relative) const
{
    std::ifstream in(m_path / relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool TestProgramFolder::Exists(const std::string& relative) const { return std::filesystem::exists(m_path / relative); }

// Overwriting lets a test copy the same name twice; copy_file throws filesystem_error if the copy
// fails.
std::string TestProgramFolder::AddTestAddin(const std::string& name) const
{
    const std::filesystem::path target = m_path / "AddIns" / (name + ".so");
    std::filesystem::copy_file(NUVEX_TEST_ADDIN_PATH, target, std::filesystem::copy_options::overwrite_existing);
    return target.string();
}

void TestProgramFolder::AddEntityComponent() const
{
    std::filesystem::copy_file(kEntityModule, m_path / "AddIns" / "entities.so",
                               std::filesystem::copy_options::overwrite_existing);
}

TestAddinModule::TestAddinModule(const std::string& path) : m_module(LoadLibraryA(path.c_str())) {}

std::vector<std::string> TestAddinModule::Log() const
{
    using LogFunction = const std::vector<std::string>* (*)();
    auto log = Export<LogFunction>(m_module, "TestAddinLog");
    // A missing export gives a one-entry log whose text says so, so a log comparison fails with a
    // readable value.
    return log != nullptr ? *log() : std::vector<std::string>{"(no test add-in)"};
}

void TestAddinModule::Reset() const
{
    if (auto reset = Export<void (*)()>(m_module, "TestAddinReset")) {
        reset();
    }
}

void TestAddinModule::SetStartAnswer(LONG answer) const
{
    if (auto set = Export<void (*)(LONG)>(m_module, "TestAddinSetStartAnswer")) {
        set(answer);
    }
}

void TestAddinModule::SetWorkshop(bool on) const
{
    // The export takes an int, so the flag travels as 1 or 0.
    if (auto set = Export<void (*)(int)>(m_module, "TestAddinSetWorkshop")) {
        set(on ? 1 : 0);
    }
}

GUID TestAddinModule::ClassId() const
{
    // Returned unchanged when the export is missing.
    GUID id{};
    if (auto get = Export<void (*)(GUID*)>(m_module, "TestAddinClassId")) {
        get(&id);
    }
    return id;
}

IAddin* TestAddinModule::Object() const
{
    auto get = Export<IAddin* (*)()>(m_module, "TestAddinObject");
    return get != nullptr ? get() : nullptr;
}

// The upper-case text form of the GUID.
std::string ClassIdText(const GUID& id) { return GuidToText(id, GuidCase::Upper); }

RunningProgram::RunningProgram(std::vector<std::string> arguments) : m_arguments(std::move(arguments))
{
    // Set before the app exists so rendering runs in software; LP_NUM_THREADS is written with
    // overwrite 0, so a value already in the environment is kept.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    setenv("LP_NUM_THREADS", "2", 0);
    ResetWindowSystem();
    // Until a test installs its own hook, every dialog of any kind is recorded in `messages` and
    // answered with `messageAnswer`.
    SetDialogAnswerHook([this](const DialogRequest& request) -> std::optional<DialogAnswer> {
        messages.push_back(request.text);
        return DialogAnswer{messageAnswer, "", 0};
    });
    m_app = std::make_unique<CNuvexApp>();
    // The pointers point into `m_arguments`, which lives as long as this object.
    std::vector<const char*> argv;
    for (const std::string& argument : m_arguments) {
        argv.push_back(argument.c_str());
    }
    m_app->SetCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Stop first, which does nothing if Run or Stop already ended the program; then the app, the hook,
// the temporary handle maps and finally the window system.
RunningProgram::~RunningProgram()
{
    Stop();
    m_app.reset();
    SetDialogAnswerHook(nullptr);
    AfxDeleteTempMaps();
    ResetWindowSystem();
}

BOOL RunningProgram::Start() { return m_app->InitInstance(); }

void RunningProgram::AnswerMessageBoxesOnly()
{
    // Only message boxes are answered and recorded; every other kind of dialog gets nullopt from
    // the hook.
    SetDialogAnswerHook([this](const DialogRequest& request) -> std::optional<DialogAnswer> {
        if (request.kind != DialogRequestKind::MessageBox) {
            return std::nullopt;
        }
        messages.push_back(request.text);
        return DialogAnswer{messageAnswer, "", 0};
    });
}

int RunningProgram::Run()
{
    const int result = m_app->Run();
    // The loop ran the shut-down; a loop that a test ended early leaves the
    // windows, which go now.
    CloseWindows();
    // Marks the program stopped, so a later Stop returns 0 without a second ExitInstance.
    m_stopped = true;
    return result;
}

void RunningProgram::CloseWindows()
{
    // As a person would before leaving without saving: Esc in every
    // drawing, so that no command keeps it from closing, and its changes
    // given up.
    for (POSITION templates = m_app->GetFirstDocTemplatePosition(); templates != nullptr;) {
        CDocTemplate* drawings = m_app->GetNextDocTemplate(templates);
        for (POSITION documents = drawings->GetFirstDocPosition(); documents != nullptr;) {
            if (auto* document = dynamic_cast<CNuvexDoc*>(drawings->GetNextDoc(documents))) {
                document->CancelCommand();
                document->SetModifiedFlag(FALSE);
            }
        }
    }
    // Called only after every drawing has been cancelled and marked unmodified, so no document is
    // left holding changes.
    m_app->CloseAllDocuments(TRUE);
    // The frame, while it exists (a frame that closed is gone with its
    // window, and the host no longer names it).
    if (CMainFrame* frame = m_app->GetMainFrame(); frame != nullptr && frame->GetSafeHwnd() != nullptr) {
        frame->DestroyWindow();
    }
    // Both are cleared so the app no longer holds the destroyed frame.
    m_app->m_pMainWnd = nullptr;
    m_app->SetMainFrame(nullptr);
}

int RunningProgram::Stop()
{
    // A second call returns 0 rather than the exit code.
    if (m_stopped) {
        return 0;
    }
    m_stopped = true;
    CloseWindows();
    return m_app->ExitInstance();
}

CMainFrame* RunningProgram::Frame() { return m_app->GetMainFrame(); }

// Pumps, makes the frame and all its descendants update their command UI, lays the frame out
// again, then pumps once more for the messages those steps posted.
void IdleUpdate(CMainFrame& frame)
{
    PumpUntilIdle();
    frame.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    frame.SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
    frame.RecalcLayout();
    PumpUntilIdle();
}

CNuvexDoc* RunningProgram::ActiveDocument() { return m_app->GetActiveDocument(); }

RECT WindowRectOf(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return rect;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
