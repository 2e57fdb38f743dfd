// The tick counter's seam and starting programs without waiting.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "platform/kernel/process.h"
#include "platform/kernel/tickcount.h"
#include "platform/kernel/tests/kernel_test_support.h"

TEST(TickCount, ScriptedSourcesNestAndUnwind)
{
    DWORD script = 0xFFFFFFF0u;
    {
        ScopedTickSource outer([&] { return script; });
        EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
        script += 0x20; // the counter wraps like the 32-bit one
        EXPECT_EQ(GetTickCount(), 0x10u);
        {
            ScopedTickSource inner([] { return DWORD{7}; });
            EXPECT_EQ(GetTickCount(), 7u);
        }
        EXPECT_EQ(GetTickCount(), 0x10u);
    }
    // Back on the clock: it does not run backwards.
    const DWORD first = GetTickCount();
    const DWORD second = GetTickCount();
    EXPECT_LE(static_cast<DWORD>(second - first), 1000u);
}

TEST(StartProgram, RecorderTakesTheRequest)
{
    std::vector<std::string> seen;
    ScopedProgramStarter starter([&](const std::string& program, const std::vector<std::string>& arguments) {
        seen.push_back(program);
        seen.insert(seen.end(), arguments.begin(), arguments.end());
        return true;
    });
    EXPECT_TRUE(StartProgram("C:\\Vornak\\KVL.exe", {"WORK"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"C:\\Vornak\\KVL.exe", "WORK"}));
}

TEST(StartProgram, StartsWithoutWaiting)
{
    TempFolder folder;
    const std::string script = folder / "driver.sh";
    const std::string gate = folder / "gate";
    const std::string answer = folder / "answer";
    // The program waits at a gate (a FIFO) that the test opens only once
    // StartProgram has returned, then writes its argument and the word it
    // read into a second FIFO: a caller that waited for the program would
    // never return, and each side waits on the other, never on a time.
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(answer.c_str(), 0600), 0);
    folder.Write("driver.sh", "#!/bin/sh\ncd \"$(dirname \"$0\")\"\nread word < gate\necho \"$1 $word\" > answer\n");
    // The shell runs the script, so that a temporary folder mounted without
    // execution rights does not matter; its path is given in the system's form.
    ASSERT_TRUE(StartProgram("\\bin\\sh", {script, "WORK"}));
    {
        std::ofstream open(gate); // opens once the program opens it to read
        open << "started\n";
    }
    std::ifstream done(answer);
    std::string line;
    std::getline(done, line);
    EXPECT_EQ(line, "WORK started");

    EXPECT_FALSE(StartProgram(folder / "missing", {}));
    EXPECT_FALSE(StartProgram("", {}));
}
