#include <QDir>
#include <QRandomGenerator>
#include <algorithm>
#include <vector>

#include "files/SaveTemporary.h"
#include "files/SaveTemporaryName.h"
#include "files/windows/SaveTemporaryFile.h"
#include "files/windows/WindowsPath.h"

namespace tarnwick {
namespace {

using TemporaryName = SaveTemporaryName<wchar_t>;

// The longest name a folder holds on NTFS, FAT and exFAT, in UTF-16 units.
constexpr std::size_t kMaxName = 255;
// A temporary file this much older than its last write, that no save holds, is left over.
constexpr ULONGLONG kStaleSeconds = 5 * 60;
constexpr ULONGLONG kFileTimeUnitsPerSecond = 10'000'000;

TemporaryName NameOf(const std::wstring& file) {
    return TemporaryName(file, L'\\', kMaxName);
}

class Handle {
public:
    explicit Handle(FileCalls& calls, HANDLE handle) : calls_(calls), handle_(handle) {}
    ~Handle() {
        if (valid()) calls_.closeHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

private:
    FileCalls& calls_;
    HANDLE handle_;
};

// Reads up to limit bytes of file from its start; false when a read fails.
bool ReadUpTo(HANDLE file, std::size_t limit, std::vector<char>& bytes) {
    bytes.resize(limit);
    LARGE_INTEGER start{};
    if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) {
        return false;
    }
    std::size_t done = 0;
    while (done < limit) {
        DWORD got = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(limit - done, 1u << 20));
        if (!::ReadFile(file, bytes.data() + done, chunk, &got, nullptr)) {
            return false;
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    bytes.resize(done);
    return true;
}

std::uint64_t SizeOf(HANDLE file) {
    LARGE_INTEGER size{};
    return ::GetFileSizeEx(file, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

// Whether file holds a copy of its own that the temporary is not: it reads without an error, is
// not empty (a disk checker leaves a damaged file so), and differs.
bool HasOwnCopy(FileCalls& calls, const std::wstring& file, HANDLE temporary) {
    const Handle own(calls, calls.createFile(file.c_str(), GENERIC_READ,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL));
    if (!own.valid() || ::GetFileType(own.get()) != FILE_TYPE_DISK) {
        return false;
    }
    const std::uint64_t size = SizeOf(own.get());
    std::vector<char> ours;
    std::vector<char> theirs;
    if (size == 0 || !ReadUpTo(own.get(), size, ours) || ours.size() != size) {
        return false;
    }
    return size != SizeOf(temporary) || (ReadUpTo(temporary, size, theirs) && ours != theirs);
}

// Opens the temporary at path when it is an ordinary file that no save holds: a save opens its
// temporary for no one else, so the open fails with a sharing violation while it lasts. The
// handle keeps it held, and may delete it.
HANDLE OpenUnheld(FileCalls& calls, const std::wstring& path) {
    return calls.createFile(path.c_str(), GENERIC_READ | DELETE, 0, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
}

ULONGLONG Seconds(const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32 | time.dwLowDateTime) /
           kFileTimeUnitsPerSecond;
}

ULONGLONG Now() {
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    return Seconds(now);
}

// The ordinary files in folder (ending in a backslash) whose names pass accept.
template <typename Accept>
std::vector<std::pair<std::wstring, WIN32_FIND_DATAW>> FilesIn(const std::wstring& folder,
                                                               Accept accept) {
    std::vector<std::pair<std::wstring, WIN32_FIND_DATAW>> files;
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = folder + L"*";
    const HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                             FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        return files;
    }
    do {
        constexpr DWORD kNotAFile =
            FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
        if ((found.dwFileAttributes & kNotAFile) == 0 && accept(found.cFileName)) {
            files.emplace_back(folder + found.cFileName, found);
        }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return files;
}

std::wstring WithSeparator(std::wstring folder) {
    if (!folder.ends_with(L'\\')) folder += L'\\';
    return folder;
}

template <typename Accept>
QStringList UnheldTemporaries(const std::wstring& folder, Accept accept) {
    FileCalls system;
    QStringList found;
    for (const auto& [path, data] : FilesIn(folder, accept)) {
        if (const Handle held(system, OpenUnheld(system, path)); held.valid()) {
            found << QString::fromStdWString(path.substr(folder.size()));
        }
    }
    found.sort();
    return found;
}

}  // namespace

HANDLE CreateSaveTemporary(FileCalls& calls, const std::wstring& file, std::wstring& path) {
    constexpr int kAttempts = 100;
    const TemporaryName temporary = NameOf(file);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        path = temporary.make([](std::size_t n) {
            return QRandomGenerator::global()->bounded(static_cast<quint32>(n));
        });
        const HANDLE handle =
            calls.createFile(path.c_str(), GENERIC_WRITE | DELETE, 0, CREATE_NEW,
                             FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        if (handle != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) {
            return handle;
        }
    }
    return INVALID_HANDLE_VALUE;
}

void RemoveLeftOverSaves(FileCalls& calls, const std::wstring& file) {
    const TemporaryName temporary = NameOf(file);
    const ULONGLONG now = Now();
    for (const auto& [path, data] :
         FilesIn(temporary.folder, [&](const wchar_t* name) { return temporary.matches(name); })) {
        if (now - Seconds(data.ftLastWriteTime) < kStaleSeconds) {
            continue;
        }
        const Handle held(calls, OpenUnheld(calls, path));
        if (!held.valid() || !HasOwnCopy(calls, file, held.get())) {
            continue;
        }
        FILE_DISPOSITION_INFO remove{TRUE};
        calls.setFileInformation(held.get(), FileDispositionInfo, &remove, sizeof remove);
    }
}

QStringList LeftOverSavesIn(const QString& folder) {
    const std::wstring where = WithSeparator(WindowsPath(folder));
    const QString shown = QDir::toNativeSeparators(folder);
    QStringList found = UnheldTemporaries(
        where, [](const wchar_t* name) { return TemporaryName::IsTemporary(name); });
    for (QString& name : found) {
        name = shown.endsWith(QLatin1Char('\\')) ? shown + name : shown + QLatin1Char('\\') + name;
    }
    return found;
}

QStringList LeftOverSavesOf(const QString& file) {
    const TemporaryName temporary = NameOf(WindowsPath(file));
    QString shown = QDir::toNativeSeparators(file);
    shown.truncate(shown.lastIndexOf(QLatin1Char('\\')) + 1);
    QStringList found = UnheldTemporaries(
        temporary.folder, [&](const wchar_t* name) { return temporary.matches(name); });
    for (QString& name : found) {
        name.prepend(shown);
    }
    return found;
}

}  // namespace tarnwick
