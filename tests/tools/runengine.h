// Runs the tamsel-engine executable on literal input lines and returns what
// it printed, as another program driving it would see it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "uciprocess.h"

// The whole input at once, then end of input (which ends whatever runs, as
// quit does): for commands answered at once.
inline std::string runEngine(const std::string& input) {
    // ctest runs tests in parallel processes: each input file gets its own name.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string path = ::testing::TempDir() + "engine_input_" + test->test_suite_name() +
                             "_" + test->name() + "_" + std::to_string(getpid()) + ".txt";
    std::ofstream(path) << input;
    const std::string command = std::string(TAMSEL_ENGINE_PATH) + " < " + path + " 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
        pclose(pipe);
    }
    std::remove(path.c_str());
    return output;
}

// A conversation: each line is sent in turn, except that a line "< text"
// waits until the engine has printed `text` after what the previous wait
// matched. Then the input ends and the engine must exit. Returns everything
// it printed; a wait that is never answered fails the test.
inline std::string runSession(const std::string& script) {
    UciProcess engine;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("< ", 0) == 0) {
            EXPECT_TRUE(engine.expect(line.substr(2)))
                << "no '" << line.substr(2) << "' in:\n" << engine.output();
        } else if (!line.empty()) {
            engine.send(line);
        }
    }
    engine.closeInput();
    EXPECT_TRUE(engine.waitExit()) << "the engine did not end with its input:\n"
                                   << engine.output();
    return engine.output();
}
