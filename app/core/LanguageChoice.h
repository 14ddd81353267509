#pragma once

#include <QString>
#include <QStringList>

#include "app/core/RuntimeFiles.h"

namespace tarnwick {

// The interface language named by [setup] language in setting.ini.
struct LanguageChoice {
    enum class Font {
        Unset,         // no language: the dialog falls back to the default GUI font
        Arial,         // English: the default GUI font with face Arial, 11 pixels high
        ArialThenGui,  // Chinese: as English, with the default GUI face for the Chinese glyphs
    };

    QString languageFile;  // empty when no language is chosen
    Font font = Font::Unset;
};

// "english" and "chinese" are compared exactly (case-sensitive); anything else chooses nothing.
LanguageChoice ChooseLanguage(const QString& settingsFile,
                              const QStringList& folders = RuntimeFileFolders());

}  // namespace tarnwick
