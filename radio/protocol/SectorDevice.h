#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "radio/protocol/LinkSectors.h"

namespace tarnwick {

// Whole-sector I/O on a block device or an image file. Block devices bypass the page cache
// (O_DIRECT), or the radio's replies would be hidden behind cached sectors; image files use
// O_DIRECT where their filesystem allows it. Other kinds of file (fifos, directories, character
// devices) are refused, without blocking on them.
class SectorDevice {
public:
    enum class Access {
        ReadOnly,
        ReadWrite,           // shared with other openers
        ReadWriteExclusive,  // a block device is refused while mounted or held exclusively
    };

    // Nothing when path cannot be opened so, with errno saying why (ENOTBLK: not a disk or an
    // image file).
    static std::optional<SectorDevice> Open(const std::string& path, Access access);

    SectorDevice(SectorDevice&& other) noexcept;
    SectorDevice& operator=(SectorDevice&& other) noexcept;
    SectorDevice(const SectorDevice&) = delete;
    SectorDevice& operator=(const SectorDevice&) = delete;
    ~SectorDevice();

    // False on any I/O error or short transfer; failure() then says which.
    bool read(std::uint64_t lba, Sector& sector);
    bool write(std::uint64_t lba, const Sector& sector);
    // Why the last read or write failed: the system's error, or that the transfer came up short.
    std::string failure() const;
    // The size of a block device's logical sectors (its I/O is in whole ones); an image file's are
    // the link's 512 bytes. 0 when the device does not say.
    int logicalSectorSize() const;
    // Lets go of the disk; later reads and writes fail.
    void close();

private:
    struct FreeBuffer {
        void operator()(std::uint8_t* buffer) const;
    };

    // The open disk or file: a descriptor on Linux, a HANDLE on Windows.
    static constexpr std::intptr_t kClosed = -1;

    SectorDevice(std::intptr_t handle, bool regularFile,
                 std::unique_ptr<std::uint8_t, FreeBuffer> buffer);
    bool transfer(std::uint64_t lba, bool writing);
    // Notes why a transfer failed (error 0: it moved only done bytes); returns false.
    bool failed(bool writing, int error, std::int64_t done);
    bool dropDirectIo();

    std::intptr_t handle_ = kClosed;
    bool regularFile_ = false;
    int error_ = 0;  // the system's error of the last failed transfer; 0 when it came up short
    std::int64_t done_ = 0;  // the bytes the last short transfer did move
    bool writing_ = false;   // the last failed transfer was a write
    std::unique_ptr<std::uint8_t, FreeBuffer> buffer_;  // one sector, aligned for O_DIRECT
};

}  // namespace tarnwick
