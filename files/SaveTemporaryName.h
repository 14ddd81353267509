#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace tarnwick {

// The names of a save's temporary files, ".NAME.XXXXXX.tarnwick-save", in a platform's file-name
// characters: bytes on Linux, UTF-16 on Windows.
template <typename Char>
struct SaveTemporaryName {
    using String = std::basic_string<Char>;
    using View = std::basic_string_view<Char>;

    static constexpr std::string_view kLetters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static constexpr std::size_t kRandomLetters = 6;
    static constexpr std::string_view kSuffix = ".tarnwick-save";

    // Whether name is ".NAME.XXXXXX.tarnwick-save" for some NAME.
    static bool IsTemporary(View name) {
        constexpr std::size_t kAround = 1 + kRandomLetters + kSuffix.size();
        if (name.size() < 2 + kAround || name.front() != Char('.') || !EndsWithSuffix(name)) {
            return false;
        }
        const std::size_t letters = name.size() - kSuffix.size() - kRandomLetters;
        return name[letters - 1] == Char('.') &&
               std::all_of(name.begin() + letters, name.begin() + letters + kRandomLetters,
                           [](Char c) { return IsLetter(c); });
    }

    // The temporary names of the file at path, whose folders are separated by separator, without
    // their random letters: the folder and ".NAME." before them, the name cut short where the
    // whole would pass maxName, the longest name a folder holds.
    SaveTemporaryName(const String& path, Char separator, std::size_t maxName) {
        const std::size_t nameStart = path.rfind(separator) + 1;  // 0 without a separator
        constexpr std::size_t kAround = 2 + kRandomLetters + kSuffix.size();
        const std::size_t nameLength = std::min(path.size() - nameStart, maxName - kAround);
        folder = path.substr(0, nameStart);
        prefix = Char('.') + path.substr(nameStart, nameLength) + Char('.');
    }

    String folder;  // with its closing separator; empty for the working folder
    String prefix;  // ".NAME."

    // A new name, the random letters drawn by pick(n), a number below n.
    template <typename Pick>
    String make(Pick pick) const {
        String name = folder + prefix;
        for (std::size_t i = 0; i < kRandomLetters; ++i) {
            name += Char(kLetters[pick(kLetters.size())]);
        }
        for (const char c : kSuffix) {
            name += Char(c);
        }
        return name;
    }

    bool matches(View name) const {
        return name.size() == prefix.size() + kRandomLetters + kSuffix.size() &&
               name.substr(0, prefix.size()) == View(prefix) && IsTemporary(name);
    }

private:
    static bool IsLetter(Char c) {
        return static_cast<std::make_unsigned_t<Char>>(c) < 128 &&
               kLetters.find(static_cast<char>(c)) != std::string_view::npos;
    }
    static bool EndsWithSuffix(View name) {
        if (name.size() < kSuffix.size()) return false;
        const View end = name.substr(name.size() - kSuffix.size());
        return std::equal(end.begin(), end.end(), kSuffix.begin(),
                          [](Char a, char b) { return a == Char(b); });
    }
};

}  // namespace tarnwick
