/*
 * Reads [setup] language from the settings file and maps the two known values to a language file
 * looked up in folders, together with a font choice; any other value, or none, gives the empty
 * default.
 */
#include "app/core/LanguageChoice.h"

#include "app/core/IniLookup.h"

namespace tarnwick {

LanguageChoice ChooseLanguage(const QString& settingsFile, const QStringList& folders) {
    const QString language =
        LookUpText(QStringLiteral("setup"), QStringLiteral("language"), settingsFile);
    if (language == QLatin1String("english"))
        return {LocateRuntimeFile(QStringLiteral("english.lang"), folders),
                LanguageChoice::Font::Arial};
    if (language == QLatin1String("chinese"))
        return {LocateRuntimeFile(QStringLiteral("chinese.lang"), folders),
                LanguageChoice::Font::ArialThenGui};
    return {};
}

}  // namespace tarnwick
