// Fixtures of the milling add-in's tests.
#include "addins/milling/core/tests/strimo_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "addins/milling/core/addin/strimo_ids.h"
#include "addins/milling/core/stores/tool_store.h"
#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/pocketfeature.h"
#include "addins/milling/geometry/tests/shapes.h"
#include "ientitycomponent.h"
#include "ientityrecord.h"
#include "platform/base/tests/ordinary_user.h"
#include "platform/kernel/classobject.h"
#include "platform/kernel/module.h"

std::vector<DrawnEntity> DrawnEntities(IHostDocument* document)
{
    std::vector<DrawnEntity> drawn;
    LONG count = 0;
    document->GetObjectCount(&count);
    for (LONG i = 0; i < count; ++i) {
        IEntityRecord* holder = nullptr;
        document->GetObject(i, &holder);
        IUnknown* object = nullptr;
        if (holder == nullptr || FAILED(holder->GetObject(&object)) || object == nullptr)
            continue;
        ComPtr<IEntityBase> entity;
        if (FAILED(object->QueryInterface(IID_IEntityBase, entity.ReceiveVoid())))
            continue;
        DrawnEntity entry;
        // The id is the address of the holder record, so two entries share an id only when they
        // came from the same record of the document.
        entry.id = reinterpret_cast<uintptr_t>(holder);
        if (ReadMoveEntity(entity.Get(), entry.view))
            drawn.push_back(entry);
    }
    return drawn;
}

// Joins the build's test source folder and the relative path with a slash, so
// "resources/Language/strimo.txt" becomes that folder followed by
// "/resources/Language/strimo.txt".
std::string SourcePath(const std::string& relative) { return std::string(NUVEX_TEST_SOURCE_DIR) + "/" + relative; }

// Records only the folder's top-level entries, keyed by file name. A link becomes its target text,
// a subfolder "<folder>", any other non-regular entry "<special>", and a regular file its full
// bytes. Links are tested first because the directory and regular-file tests follow links, so a
// link to a folder would otherwise be recorded as "<folder>". A missing folder makes the iterator
// throw.
std::map<std::string, std::string> FolderSnapshot(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink())
            files[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            files[name] = "<folder>";
        else if (!entry.is_regular_file())
            files[name] = "<special>";
        else
            files[name] = ReadFileBytes(entry.path().string());
    }
    return files;
}

// With RunAs::Test the body runs directly. Otherwise each owned path is handed to the ordinary
// user first, and the first path that cannot be handed over stops the row with a message. Paths
// handed over before it keep their new owner.
std::optional<std::string> RunRowAs(RunAs who, const std::vector<std::string>& owned, const std::string& row,
                                    const std::function<std::string()>& body)
{
    if (who == RunAs::Test)
        return body();
    for (const std::string& path : owned)
        if (::chown(path.c_str(), kOrdinaryUserId, kOrdinaryUserId) != 0)
            return "cannot give " + path + " to the ordinary user";
    // An empty answer means the switch to the ordinary user could not be made.
    const std::optional<std::string> answer = RunAsOrdinaryUser(body);
    if (!answer) {
        // The test goes on with its other rows and ends skipped (or failed
        // where the run requires a second user), naming the row.
        [&] {
            // The macro runs inside a void lambda, so any return it expands to leaves only the
            // lambda and not this function, which returns a value.
            NUVEX_SKIP_WITHOUT(nuvex::testing::MachinePart::OrdinaryUser,
                               "row \"" + row + "\": the test cannot switch to an ordinary user, who alone meets "
                               "this fault");
        }();
    }
    return answer;
}

std::string ReadText(const std::string& path)
{
    // Binary mode keeps line endings unchanged. A file that cannot be opened gives an empty
    // string, because nothing is read from the closed buffer.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

StrimoServices::StrimoServices()
{
    // The add-in's factory is fetched once here and handed out by GetClassFactoryForClsid for the
    // life of these services.
    StrimoGetClassObject(CLSID_StrimoAddin, IID_IClassFactory, strimoFactory.ReceiveVoid());
}

StrimoServices::~StrimoServices() = default;

// The add-in class gets the factory fetched in the constructor. The entity component's factory is
// fetched through COM on its first request and cached. Every other class falls through to the base
// services.
IClassFactory* StrimoServices::GetClassFactoryForClsid(const CLSID& clsid)
{
    if (clsid == CLSID_StrimoAddin)
        return strimoFactory.Get();
    if (clsid == CLSID_EntityComponent) {
        if (!entityFactory)
            CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, entityFactory.ReceiveVoid());
        return entityFactory.Get();
    }
    return TestServices::GetClassFactoryForClsid(clsid);
}

ScopedRegistry::ScopedRegistry()
{
    // m_hadOld separates an unset variable from one set to an empty string, so the destructor can
    // restore exactly what it found.
    if (const char* old = std::getenv("NUVEX_CONFIG_DIR")) {
        m_old = old;
        m_hadOld = true;
    }
    ::setenv("NUVEX_CONFIG_DIR", m_folder.Path().c_str(), 1);
}

ScopedRegistry::~ScopedRegistry()
{
    if (m_hadOld)
        ::setenv("NUVEX_CONFIG_DIR", m_old.c_str(), 1);
    else
        ::unsetenv("NUVEX_CONFIG_DIR");
}

void StrimoTest::SetUp()
{
    // The scoped registry comes first, so the entity library registers itself while
    // NUVEX_CONFIG_DIR points at the test's own folder.
    m_registry = std::make_unique<ScopedRegistry>();
    m_entities = LoadLibraryA((std::string(NUVEX_TEST_BIN_DIR) + "/AddIns/entities.so").c_str());
    // A failed assertion ends SetUp early and leaves later members unset. This is why TearDown
    // checks the library handle before freeing it.
    ASSERT_NE(m_entities, nullptr);
    auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(m_entities, "DllRegisterServer"));
    ASSERT_NE(registerServer, nullptr);
    ASSERT_EQ(registerServer(), S_OK);

    namespace fs = std::filesystem;
    const std::string folder = m_folder.Path();
    fs::create_directories(folder + "/Language");
    fs::create_directories(folder + "/Toolstore");
    fs::create_directories(folder + "/PostProc");
    fs::copy_file(SourcePath("resources/Language/strimo.txt"), folder + "/Language/strimo.txt");
    fs::copy_file(SourcePath("resources/Toolstore/toolstore.dat"), folder + "/Toolstore/toolstore.dat");
    fs::copy_file(SourcePath("resources/Toolstore/poststore.dat"), folder + "/Toolstore/poststore.dat");
    // The post-processor library is linked rather than copied, so the program folder uses the
    // built binary in place.
    fs::create_symlink(std::string(NUVEX_TEST_BIN_DIR) + "/PostProc/yelk.so", folder + "/PostProc/yelk.so");

    m_host.programFolder = folder;
    // m_addinReference owns the add-in's reference, while m_addin and the host only borrow the
    // pointer.
    m_addinReference = ComPtr<CMillingAddin>::Share(new CMillingAddin());
    m_addin = m_addinReference.Get();
    m_host.addin = m_addin;
    ASSERT_EQ(m_addin->Connect(&m_host), S_OK);
    m_services.host = &m_host;
    m_services.fakeAddin = m_addin;
    m_document = NewDocument();
}

// Teardown runs in reverse order: the document before the add-in, the add-in before its library is
// freed, and the environment restored last.
void StrimoTest::TearDown()
{
    m_document.reset();
    m_addin = nullptr;
    m_addinReference.Reset();
    SetStrimoProgramFolder("");
    if (m_entities != nullptr)
        FreeLibrary(m_entities);
    m_registry.reset();
}

void StrimoTest::WriteProgramFile(const std::string& relative, const std::string& text) const
{
    WriteFileBytes(ProgramFile(relative), text);
}

std::unique_ptr<CNuvexDoc> StrimoTest::NewDocument() { return std::make_unique<CNuvexDoc>(m_services, m_output); }

// The name follows the shipped naming, so 6 gives "Flat end mill 6 mm" and 2.5 gives "Flat end
// mill 2.5 mm". The store file is read again on each call.
CToolRecord ShippedMill(double diameter)
{
    CToolRecord tool;
    tool.toolType = 1;
    tool.diameter = diameter;
    char name[64];
    std::snprintf(name, sizeof name, "Flat end mill %g mm", diameter);
    tool.name = name;
    CToolList store;
    store.Read(SourcePath("resources/Toolstore/toolstore.dat"));
    // When no shipped tool has that name, corner radius, lengths and angle keep their default
    // values.
    if (const int found = store.FindByName(tool.name); found >= 0) {
        const CToolRecord& shipped = store[static_cast<size_t>(found)];
        tool.cornerRadius = shipped.cornerRadius;
        tool.cutLength = shipped.cutLength;
        tool.length = shipped.length;
        tool.angle = shipped.angle;
    }
    return tool;
}

namespace {

// A pocket's or contour's parameters with one flat end mill.
CMillingParams SquareParams(double bottom, double step, double diameter, double feed, double plunge, double spindle)
{
    // The cut runs from zTop 0 down to the negative bottom, with the safe plane at 20 and
    // engagement at 2.
    CMillingParams params;
    params.zTop = 0.0;
    params.zBottom = bottom;
    params.zSafePlane = 20.0;
    params.zEngage = 2.0;
    params.tool = ShippedMill(diameter);
    params.tool.verticalStep = step;
    params.tool.radialStep = 40.0;
    params.tool.feedSpeed = feed;
    params.tool.plungeSpeed = plunge;
    params.tool.spindleSpeed = spindle;
    return params;
}

} // namespace

std::unique_ptr<CMillingFeature> MakeSquarePocket(double size, double islandSize, CMoveEntityFactory* factory)
{
    auto pocket = std::make_unique<CPocketFeature>();
    std::vector<std::unique_ptr<CCurveList>> contours;
    contours.push_back(shapes::Rect(0, 0, size, size));
    // The island is centred in the outer square. For size 40 and island 10, a is 15, so the island
    // spans 15 to 25 on both axes.
    const double a = (size - islandSize) / 2.0;
    contours.push_back(shapes::Rect(a, a, a + islandSize, a + islandSize));
    const CMillingParams params = SquareParams(-4.0, 2.0, 6.0, 400.0, 100.0, 12000.0);
    pocket->m_params = params;
    // EXPECT rather than ASSERT, so the feature is returned even when computing its path failed.
    EXPECT_TRUE(pocket->ComputeFromContours(contours, params, factory).ok());
    return pocket;
}

std::unique_ptr<CMillingFeature> MakeSquareContour(double size, CMoveEntityFactory* factory)
{
    auto contour = std::make_unique<CContourFeature>();
    std::vector<std::unique_ptr<CCurveList>> contours;
    contours.push_back(shapes::Rect(0, 0, size, size));
    CMillingParams params = SquareParams(-3.0, 1.5, 3.0, 300.0, 80.0, 15000.0);
    // Setting outside to 1 puts the cut outside the square's edge.
    params.outside = 1;
    contour->m_params = params;
    EXPECT_TRUE(contour->ComputeFromContours(contours, params, factory).ok());
    return contour;
}
