#pragma once

#include <cstdint>
#include <functional>
#include <thread>

#include "radio/RadioLink.h"

namespace tarnwick {

// Opens the radio link on a thread of its own, so that a slow disk (seconds a sector) never
// holds up the caller's thread: looking for radios, checking the descriptor and letting go of an
// earlier handle all happen there.
class LinkOpener {
public:
    explicit LinkOpener(RadioLink& link) : link_(link) {}
    LinkOpener(const LinkOpener&) = delete;
    LinkOpener& operator=(const LinkOpener&) = delete;
    // Waits for an open under way.
    ~LinkOpener();

    // Runs Enum, then Open, and hands the handle (or kNoLink) to done, on the opener's thread.
    // The caller starts one open at a time: it waits for done before the next.
    void open(std::function<void(std::int32_t handle)> done);

private:
    RadioLink& link_;
    std::thread thread_;
};

}  // namespace tarnwick
