// Test fixtures of the kernel family: a private temporary folder, and a
// registry file of its own for each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

// Makes a fresh folder and removes it with everything in it at the end.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "nuvex-kernel-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
        }
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    void Write(const std::string& name, const std::string& text) const
    {
        std::filesystem::create_directories(std::filesystem::path(*this / name).parent_path());
        std::ofstream file(*this / name, std::ios::binary);
        file << text;
    }

private:
    std::string m_path;
};

// The names and bytes of everything under a folder, hidden files included:
// folders as "<dir>", links as "-> <target>", pipes and devices as
// "<special>".
inline std::map<std::string, std::string> FolderContents(const std::string& folder)
{
    std::map<std::string, std::string> contents;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::filesystem::directory_entry& entry = *it;
        // Lexically: a name of a link is the link's own.
        const std::string name = entry.path().lexically_relative(folder).string();
        if (entry.is_symlink()) {
            contents[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            contents[name] = "<dir>";
        } else if (!entry.is_regular_file()) {
            contents[name] = "<special>";
        } else {
            std::ifstream file(entry.path(), std::ios::binary);
            contents[name] = std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
    }
    return contents;
}

// Sets an environment variable for the test's lifetime.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (m_old) {
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// Every test of this fixture has a registry of its own in a fresh folder.
class IsolatedRegistry : public ::testing::Test {
protected:
    TempFolder m_config;
    ScopedEnvironment m_configDir{"NUVEX_CONFIG_DIR", m_config.Path()};

    std::string RegistryFile() const { return m_config / "registry"; }
    std::string RegistryText() const
    {
        std::ifstream file(RegistryFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
};
