// Runs the tamsel-engine executable on literal input lines and returns what
// it printed, as another program driving it would see it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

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
