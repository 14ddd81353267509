// What is the same on every platform: owning the handle, taking a sector out of the aligned
// buffer, and noting why a transfer failed. Opening, transferring and closing are each platform's
// own (linux/, windows/).
#include "radio/protocol/SectorDevice.h"

#include <cstring>
#include <utility>

namespace tarnwick {

SectorDevice::SectorDevice(std::intptr_t handle, bool regularFile,
                           std::unique_ptr<std::uint8_t, FreeBuffer> buffer)
    : handle_(handle), regularFile_(regularFile), buffer_(std::move(buffer)) {}

SectorDevice::SectorDevice(SectorDevice&& other) noexcept
    : handle_(std::exchange(other.handle_, kClosed)),
      regularFile_(other.regularFile_),
      error_(other.error_),
      done_(other.done_),
      writing_(other.writing_),
      buffer_(std::move(other.buffer_)) {}

SectorDevice& SectorDevice::operator=(SectorDevice&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, kClosed);
        regularFile_ = other.regularFile_;
        error_ = other.error_;
        done_ = other.done_;
        writing_ = other.writing_;
        buffer_ = std::move(other.buffer_);
    }
    return *this;
}

SectorDevice::~SectorDevice() {
    close();
}

bool SectorDevice::read(std::uint64_t lba, Sector& sector) {
    if (!transfer(lba, false)) {
        return false;
    }
    std::memcpy(sector.data(), buffer_.get(), kSectorSize);
    return true;
}

bool SectorDevice::failed(bool writing, int error, std::int64_t done) {
    writing_ = writing;
    error_ = error;
    done_ = done;
    return false;
}

}  // namespace tarnwick
