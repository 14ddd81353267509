#pragma once

#include <chrono>
#include <thread>

namespace tarnwick::test {

// Polls condition until it holds or limit has passed; the result of its last evaluation.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            return static_cast<bool>(condition());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace tarnwick::test
