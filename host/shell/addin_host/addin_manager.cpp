// The add-in manager: finding the modules of "AddIns", learning their class
// ids from their configuration files or from the registration they write
// themselves, creating and connecting them, and writing the configuration
// files back at exit.
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>

#include "host/shell/addin_host/addin_config.h"
#include "host/shell/addin_host/addin_host.h"
#include "host/shell/application/host_application.h"
#include "host/shell/addin_host/registry_keys.h"
#include "host/shell/addin_host/shell_error.h"
#include "host/shell/addin_host/shell_files.h"
#include "platform/kernel/file_error.h"
#include "platform/kernel/file_read.h"
#include "platform/kernel/file_write.h"
#include "platform/kernel/classobject.h"
#include "platform/kernel/filefind.h"
#include "platform/kernel/files.h"
#include "platform/kernel/module.h"
#include "platform/kernel/path.h"
#include "platform/kernel/registry.h"

namespace {

constexpr const char* kAddinPattern = "AddIns\\*.dll";
constexpr const char* kAddinFolder = "AddIns\\";
constexpr const char* kServerKey = "InprocServer32";
constexpr const char* kRegisterExport = "DllRegisterServer";
// In-process, local and remote servers.
constexpr DWORD kClassContext = 0x15;
constexpr DWORD kServerPathSize = 520;
// A configuration file longer than this holds no id the host wrote (it
// writes 50 bytes); it is not read.
constexpr uint64_t kMaxConfigBytes = 4096;
// A damaged file, larger ones among them, is kept aside whole up to this.
constexpr uint64_t kMaxConfigCopyBytes = uint64_t{16} << 20;

struct FindCloser {
    void operator()(HANDLE find) const { FindClose(find); }
};

// A configuration file as read: whether it is there, and its first bytes
// (enough for the words the host reads) or why it could not be read.
struct ConfigText {
    bool exists = false;
    Result<std::string> text = std::string();
};

ConfigText ReadConfigFile(const std::string& path)
{
    Result<std::optional<std::string>> read = ReadShellFile(path, kMaxConfigBytes);
    ConfigText config;
    if (!read.ok()) {
        config.exists = true;
        config.text = read.error();
    } else if (read.value()) {
        config.exists = true;
        config.text = std::move(*read.value());
    }
    return config;
}

// The class id of a configuration file that is there, or why it gives none.
Result<CLSID> ClassIdOfConfig(const ConfigText& config)
{
    if (!config.text.ok()) {
        return config.text.error();
    }
    return ReadAddinConfig(config.text.value());
}

// Whether what has a configuration file's name can never be kept aside
// nor written over: no file, or one whose bytes cannot be read.
bool ConfigLeftAlone(const Error& error)
{
    for (const FileError code : {FileError::IsFolder, FileError::IsPipe, FileError::IsDevice, FileError::IsSocket,
                                 FileError::CannotOpen, FileError::ReadFailed, FileError::LinkLoop}) {
        if (IsFileError(error, code)) {
            return true;
        }
    }
    return false;
}

// Why a configuration file that is there gives no class id, as the person
// is told.
std::string ConfigProblem(const std::string& path, const Error& error)
{
    const std::string shown = AbsolutePath(path);
    std::string text;
    if (error.code == ErrorCode(ShellError::ConfigEmpty)) {
        text = "The add-in configuration file \"" + shown + "\" is empty";
    } else if (IsShellError(error)) {
        text = "The add-in configuration file \"" + shown + "\" line 1: does not hold \"" + kAddinConfigKeyword +
               "\" and a class id: " + error.code.Message() + (error.context.empty() ? "" : " (" + error.context + ")");
    } else {
        text = DescribeFileError("add-in configuration file", shown, error);
    }
    if (ConfigLeftAlone(error)) {
        return text + "; the add-in is registered again from its module, and the file is left as it is.";
    }
    return text + "; the add-in is registered again from its module.";
}

// The module's title: its file name without the extension.
std::string TitleOf(const char* fileName)
{
    std::string title(fileName);
    const size_t dot = title.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        title.erase(dot);
    }
    return title;
}

// Asks COM for the record's class object and, when there is one, for its
// add-in object.
void ObtainClassObject(CAddinRecord& record)
{
    IClassFactory* factory = nullptr;
    if (FAILED(CoGetClassObject(record.classId, kClassContext, nullptr, IID_IClassFactory,
                                reinterpret_cast<void**>(&factory))) ||
        factory == nullptr) {
        record.classFactory = nullptr;
        return;
    }
    record.classFactory = factory;
    record.classObjectFlag = 1;
    record.classIdKnownFlag = 1;
    IAddin* addin = nullptr;
    if (FAILED(factory->CreateInstance(nullptr, IID_IAddin, reinterpret_cast<void**>(&addin)))) {
        addin = nullptr;
    }
    record.addin = addin;
}

// Loads the module for its registration and unloads it again; a module that
// does not load or exports no registration is left as it is.
void RegisterModule(const CAddinRecord& record)
{
    HMODULE module = LoadLibraryA(record.modulePath.c_str());
    if (module == nullptr) {
        return;
    }
    using RegisterFunction = HRESULT (*)();
    if (auto registerServer = reinterpret_cast<RegisterFunction>(GetProcAddress(module, kRegisterExport))) {
        registerServer();
    }
    FreeLibrary(module);
}

} // namespace

BOOL CAddinHost::LoadAddins()
{
    // 1. Discovery: a record per module, its class object from its file.
    bool allFound = true;
    WIN32_FIND_DATAA found{};
    if (HANDLE find = FindFirstFileA(kAddinPattern, &found); find != INVALID_HANDLE_VALUE) {
        std::unique_ptr<std::remove_pointer_t<HANDLE>, FindCloser> finder(find);
        do {
            CAddinRecord record;
            char fullPath[MAX_PATH] = {};
            const std::string relative = std::string(kAddinFolder) + found.cFileName;
            const DWORD length = GetFullPathNameA(relative.c_str(), sizeof fullPath, fullPath, nullptr);
            record.modulePath = length > 0 && length < sizeof fullPath ? std::string(fullPath) : relative;
            record.moduleTitle = TitleOf(found.cFileName);
            const std::string configPath = AddinConfigPath(record.moduleTitle);
            const ConfigText config = ReadConfigFile(configPath);
            if (config.exists) {
                if (const Result<CLSID> classId = ClassIdOfConfig(config); classId.ok()) {
                    // Kept even when COM cannot use it: it is written back.
                    record.classId = classId.value();
                    ObtainClassObject(record);
                } else {
                    record.configDamaged = true;
                    ReportProblem(ConfigProblem(configPath, classId.error()));
                }
            }
            if (record.classObjectFlag == 0) {
                RegisterModule(record);
                allFound = false;
            }
            m_addins.push_back(std::move(record));
        } while (FindNextFileA(finder.get(), &found));
    }

    // 2. Registry pass: a class whose in-process server is one of the
    // modules not yet known gives it its class id; the first key wins.
    if (!allFound) {
        const BOOL opened = ForEachClassKey([this](HKEY classes, std::string_view name) {
            HKEY server = nullptr;
            const std::string serverKey = std::string(name) + "\\" + kServerKey;
            if (RegOpenKeyExA(classes, serverKey.c_str(), 0, KEY_READ, &server) != ERROR_SUCCESS) {
                return KeyWalk::Continue;
            }
            const OpenedKey serverHandle(server);
            char path[kServerPathSize] = {};
            DWORD type = 0;
            DWORD size = sizeof path - 1;
            if (RegQueryValueExA(serverHandle.get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &size) !=
                ERROR_SUCCESS) {
                return KeyWalk::Continue;
            }
            for (CAddinRecord& record : m_addins) {
                if (record.excludedFlag != 0 || record.classIdKnownFlag != 0 || record.classObjectFlag != 0) {
                    continue;
                }
                if (record.modulePath == path || EqualsIgnoringCase(record.modulePath, path)) {
                    record.classId = ParseClsidText(name.empty() ? name : name.substr(1));
                    record.classIdKnownFlag = 1;
                }
            }
            return KeyWalk::Continue;
        });
        if (!opened) {
            return FALSE;
        }
    }

    // 3. Retry: the records whose id the registry gave.
    for (CAddinRecord& record : m_addins) {
        if (record.excludedFlag == 0 && record.classIdKnownFlag == 1 && record.classObjectFlag == 0) {
            ObtainClassObject(record);
        }
    }
    return TRUE;
}

void CAddinHost::ConnectAddins()
{
    IHostApplication* host = GetHostApplication();
    for (const CAddinRecord& record : m_addins) {
        if (record.addin != nullptr) {
            // What the add-in registers while it connects is its own (file
            // types name only their handler class).
            m_connectingAddin = record.addin;
            record.addin->Connect(host);
            m_connectingAddin = nullptr;
        }
    }
}

void CAddinHost::SaveAddinConfigs()
{
    // What became of each file that could not be written or was kept
    // aside is told in one message, at exit.
    std::string told;
    const auto tell = [&told](const std::string& text) { told += (told.empty() ? "" : "\n") + text; };
    const auto failed = [&tell](const std::string& path, const Error& error) {
        tell(DescribeFileError("add-in configuration file", path, error) + "; the earlier file is kept.");
    };
    for (CAddinRecord& record : m_addins) {
        const std::string path = AddinConfigPath(record.moduleTitle);
        const std::string shown = AbsolutePath(path);
        const std::string text = FormatAddinConfig(record.classId);
        std::string keptAs;
        if (record.configDamaged) {
            // Nothing learned: the file that could not be read stays as it
            // is. So does what cannot be a file the host reads (a pipe, a
            // device, a file the person may not read), as the start said,
            // without a word more.
            if (record.classIdKnownFlag == 0) {
                continue;
            }
            if (const Result<CLSID> now = ClassIdOfConfig(ReadConfigFile(path));
                !now.ok() && ConfigLeftAlone(now.error())) {
                continue;
            }
            // The damaged file is kept aside, under a number of its own,
            // before the class id found in the registry takes its place.
            const Result<std::string> kept = KeepNumberedCopy(path, kMaxConfigCopyBytes);
            if (!kept.ok()) {
                failed(shown, kept.error());
                continue;
            }
            keptAs = AbsolutePath(kept.value());
            record.configDamaged = false;
        } else if (const Result<CLSID> current = ClassIdOfConfig(ReadConfigFile(path));
                   current.ok() && current.value() == record.classId) {
            // A file that names the class id, read as the start reads it
            // (its line ends and a byte-order mark whatever an editor
            // made of them), is not written again: a program folder the
            // person may not write stays quiet.
            continue;
        }
        if (const Status saved = ReplaceFile(path, text); !saved.ok()) {
            failed(shown, saved.error());
        } else if (!keptAs.empty()) {
            tell("The add-in configuration file \"" + shown + "\", which could not be read at the start, is kept as \"" + keptAs +
                 "\" and was written anew with the add-in's class id.");
        }
    }
    if (!told.empty()) {
        ReportProblem(told);
    }
}

int CAddinHost::FindAddinByInterface(IAddin* addin) const
{
    if (addin == nullptr) {
        return -1;
    }
    for (size_t i = 0; i < m_addins.size(); ++i) {
        if (m_addins[i].addin == addin) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CAddinHost::FindAddinByClsid(const GUID& classId) const
{
    for (size_t i = 0; i < m_addins.size(); ++i) {
        if (m_addins[i].classId == classId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
