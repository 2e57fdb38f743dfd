// Replays a fuzz target's seed corpus (a folder of files, or single files) as
// an ordinary test, so that every build checks the inputs the fuzzer keeps.
// Each file is a case of the test's result, written once every file was
// replayed (so that a replay cut short leaves no result) to the file
// NUVEX_TEST_RESULT_FILE names in the run's results folder,
// NUVEX_TEST_RESULTS, as tools/tests/test_result.sh writes a script's: in
// the form of GoogleTest's XML result.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

struct Case {
    std::string name;
    std::string failure; // empty when the case passed
};

Case RunFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return {path.string(), "cannot read " + path.string()};
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty vector's data() may be null; the fuzzer never passes null.
    static const uint8_t kEmpty = 0;
    LLVMFuzzerTestOneInput(bytes.empty() ? &kEmpty : bytes.data(), bytes.size());
    return {path.string(), {}};
}

// Text as XML writes it in an attribute.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\n': out += "&#x0A;"; break;
        default: out += c;
        }
    }
    return out;
}

bool WriteResult(const std::string& file, const std::vector<Case>& cases, size_t failures)
{
    const std::string part = file + ".part";
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<testsuites tests=\"" << cases.size() << "\" failures=\"" << failures
        << "\" disabled=\"0\" errors=\"0\" name=\"AllTests\">\n"
        << "  <testsuite name=\"corpus\" tests=\"" << cases.size() << "\" failures=\"" << failures
        << "\" disabled=\"0\" skipped=\"0\" errors=\"0\">\n";
    for (const Case& c : cases) {
        out << "    <testcase name=\"" << Escaped(c.name) << "\" status=\"run\" result=\"completed\" classname=\"corpus\"";
        if (c.failure.empty())
            out << " />\n";
        else
            out << ">\n      <failure message=\"" << Escaped(c.failure) << "\" type=\"\"/>\n    </testcase>\n";
    }
    out << "  </testsuite>\n</testsuites>\n";
    out.close();
    if (!out || std::rename(part.c_str(), file.c_str()) != 0) {
        std::fprintf(stderr, "cannot write the result %s\n", file.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<Case> cases;
    size_t failures = 0;
    const auto run = [&](const std::filesystem::path& path) {
        cases.push_back(RunFile(path));
        failures += cases.back().failure.empty() ? 0 : 1;
    };
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg)) {
                if (entry.is_regular_file())
                    run(entry.path());
            }
        } else {
            run(arg);
        }
    }
    std::printf("%zu corpus files replayed\n", cases.size());
    if (cases.empty()) {
        std::fprintf(stderr, "no corpus files found\n");
        return 1;
    }
    const char* folder = std::getenv("NUVEX_TEST_RESULTS");
    const char* file = std::getenv("NUVEX_TEST_RESULT_FILE");
    if (folder != nullptr && *folder != '\0' && file != nullptr && *file != '\0') {
        if (!WriteResult(std::string(folder) + "/" + file, cases, failures))
            return 1;
    }
    return failures == 0 ? 0 : 1;
}
