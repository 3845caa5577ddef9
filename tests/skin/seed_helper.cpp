// One start's seeding, run as a process of its own so that tests can race two of them through
// the real code: waits until the go file exists, then seeds. Prints the error and exits 1 when
// seeding fails.
#include "skin/SkinFiles.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <random>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: seed_helper SHIPPED/ WRITABLE/ GO-FILE\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    while (::access(argv[3], F_OK) != 0) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) {
            std::fprintf(stderr, "no go file\n");
            return 2;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    // A little of its own delay, so that the two starts meet at every step over the rounds.
    std::mt19937 random(std::random_device{}());
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    try {
        torvex::skin::seedWritableFiles({argv[1], argv[2], true});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
