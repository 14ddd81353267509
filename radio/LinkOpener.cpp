#include "radio/LinkOpener.h"

#include <utility>

namespace tarnwick {

LinkOpener::~LinkOpener() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

void LinkOpener::open(std::function<void(std::int32_t)> done) {
    // The last open has handed over its handle, so its thread is at its end.
    if (thread_.joinable()) {
        thread_.join();
    }
    thread_ = std::thread([this, done = std::move(done)] {
        link_.Enum_MassStorage_Dev();
        done(link_.Open_MassStorage_Dev());
    });
}

}  // namespace tarnwick
