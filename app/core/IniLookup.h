#pragma once

#include <QString>

namespace tarnwick {

// The longest value a lookup returns; longer values are cut.
inline constexpr qsizetype kMaxLookupLength = 511;

// The value of key in [section] of the INI file at path, or an empty string when the file, the
// section or the key is missing. Section and key names match case-insensitively; the value is
// taken as written (trimmed of surrounding blanks, no list or escape processing). Reads the file
// anew on every call: the files are small and edited by hand while the program runs.
// Files are UTF-8 (with or without BOM) or UTF-16 (either byte order) with a BOM. Only a regular
// file is read: a FIFO, folder or device at path counts as a missing file.
QString LookUpText(const QString& section, const QString& key, const QString& path);

}  // namespace tarnwick
