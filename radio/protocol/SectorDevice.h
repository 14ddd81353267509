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

    // False on any I/O error or short transfer.
    bool read(std::uint64_t lba, Sector& sector);
    bool write(std::uint64_t lba, const Sector& sector);
    // Lets go of the disk; later reads and writes fail.
    void close();

private:
    struct FreeBuffer {
        void operator()(std::uint8_t* buffer) const;
    };

    SectorDevice(int fd, bool regularFile, std::unique_ptr<std::uint8_t, FreeBuffer> buffer);
    bool transfer(std::uint64_t lba, bool writing);
    bool dropDirectIo();

    int fd_ = -1;
    bool regularFile_ = false;
    std::unique_ptr<std::uint8_t, FreeBuffer> buffer_;  // one sector, aligned for O_DIRECT
};

}  // namespace tarnwick
