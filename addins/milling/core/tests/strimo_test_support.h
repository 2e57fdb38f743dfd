// Fixtures of the milling add-in's tests: the recording host answering like
// the host would (recording_host_support.h), the host's document with
// services that reach the add-in's class factory and the built entity
// component, and a program folder with the shipped resources and the built
// plug-ins; scripted answers to file dialogs and message boxes.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "addins/milling/core/addin/class_factory.h"
#include "addins/milling/core/addin/milling_addin.h"
#include "addins/milling/core/job/milling_job.h"
#include "addins/milling/core/tests/recording_host_support.h"
#include "addins/milling/features/documentmoveentities.h"
#include "host/document/tests/document_test_support.h"
#include "ihost.h"
#include "platform/user/commdlg.h"

// The host's document services, reaching the add-in's class factory for
// the module's class id and the registered entity component for its own.
class StrimoServices final : public TestServices {
public:
    StrimoServices();
    ~StrimoServices();
    IClassFactory* GetClassFactoryForClsid(const CLSID& clsid) override;
    IHostApplication* GetHostApplication() override { return host; }
    // The add-in record 0 is the milling add-in with the module's factory.
    IClassFactory* GetAddinClassFactory(int32_t addinIndex) override
    {
        return addinIndex == 0 ? strimoFactory.Get() : nullptr;
    }

    IHostApplication* host = nullptr;
    ComPtr<IClassFactory> strimoFactory;
    ComPtr<IClassFactory> entityFactory;
};

// A registry of its own in a fresh folder while it lives.
class ScopedRegistry {
public:
    ScopedRegistry();
    ~ScopedRegistry();
    ScopedRegistry(const ScopedRegistry&) = delete;
    ScopedRegistry& operator=(const ScopedRegistry&) = delete;

private:
    TempFolder m_folder;
    std::string m_old;
    bool m_hadOld = false;
};

// Every test gets a registry of its own with the entity component
// registered, a program folder with the shipped language file, tool store
// and machine store, the add-in object connected to a recording host and
// the postprocessor plug-in loaded, and a document of the host.
class StrimoTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file under the program folder.
    void WriteProgramFile(const std::string& relative, const std::string& text) const;
    std::string ProgramFile(const std::string& relative) const { return m_folder.Path() + "/" + relative; }
    // A new document of the host on the same services.
    std::unique_ptr<CNuvexDoc> NewDocument();

    TempFolder m_folder;
    std::unique_ptr<ScopedRegistry> m_registry;
    HMODULE m_entities = nullptr;
    RecordingHost m_host;
    // The add-in object, held for the test; m_addin borrows it.
    ComPtr<CMillingAddin> m_addinReference;
    CMillingAddin* m_addin = nullptr;
    StrimoServices m_services;
    TestOutput m_output;
    std::unique_ptr<CNuvexDoc> m_document;
};

// A pocket of a square outline with a square island, and a contour of a
// square, made through the features' own computation, with mills of the
// shipped tool store (6 and 3 mm), so that their programs can call them.
std::unique_ptr<CMillingFeature> MakeSquarePocket(double size, double islandSize, CMoveEntityFactory* factory);
std::unique_ptr<CMillingFeature> MakeSquareContour(double size, CMoveEntityFactory* factory);
// The shipped tool store's flat end mill of that diameter (3, 6 or 10 mm)
// with its name, type and dimensions as the store holds them, so that a
// program calls it as the same mill; its speeds and steps are left at 0.
CToolRecord ShippedMill(double diameter);

// The line and arc entities of a document, in its order, with the ids of
// the records that hold them.
struct DrawnEntity {
    uintptr_t id = 0;
    CMoveEntityView view;
};
std::vector<DrawnEntity> DrawnEntities(IHostDocument* document);

// Every entry of a folder (hidden ones too) with its bytes; folders as
// "<folder>", symbolic links as "-> <target>", pipes and devices as
// "<special>".
std::map<std::string, std::string> FolderSnapshot(const std::string& folder);

// Where a row of a failure table runs: in the test, or in a child that
// switched to an ordinary user, for faults root never meets (a file it may
// not read or write).
enum class RunAs { Test, OrdinaryUser };
// Runs `body` as `who` and hands back its answer. For an ordinary user the
// `owned` paths are given to that user first. Nothing when the test cannot
// switch users: the row named `row` is then passed over, and the test,
// once its other rows ran, ends skipped for want of a second user, naming
// the row, or failed where the run requires one (NUVEX_SKIP_WITHOUT,
// machine_parts.h).
std::optional<std::string> RunRowAs(RunAs who, const std::vector<std::string>& owned, const std::string& row,
                                    const std::function<std::string()>& body);

// The source tree's path of a file.
std::string SourcePath(const std::string& relative);
std::string ReadText(const std::string& path);

// Answers every file dialog with `path` (or cancels with an empty one),
// every question (a Yes or No message box) with `question` and every other
// message box with OK, recording what was asked.
class DialogAnswers {
public:
    explicit DialogAnswers(std::string path, int question = IDOK) : m_path(std::move(path))
    {
        SetDialogAnswerHook([this, question](const DialogRequest& request) -> std::optional<DialogAnswer> {
            requests.push_back(request);
            DialogAnswer answer;
            if (request.kind != DialogRequestKind::MessageBox) {
                answer.button = m_path.empty() ? IDCANCEL : IDOK;
                answer.path = m_path;
            } else if ((request.type & 0xF) == MB_YESNO) {
                answer.button = question;
            }
            return answer;
        });
    }
    ~DialogAnswers() { SetDialogAnswerHook(nullptr); }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const DialogRequest& request : requests)
            if (request.kind == DialogRequestKind::MessageBox)
                texts.push_back(request.text);
        return texts;
    }
    std::vector<DialogRequest> requests;

private:
    std::string m_path;
};
