/*
 * Holds the texts of one language file at a time and a table of the windows that show them.
 * SetLanguage looks the file up, ApplyLanguageFile swaps in the loaded texts and then runs the
 * registered Translate routines in slot order. Those routines call back into the Translate helpers
 * here, which read each key through LanguageValue from the shared gTexts, so the texts must be in
 * place before the first routine runs. Qt's own translator is exchanged last, and only when the
 * game's file could be applied.
 */
#include "ULanguage.h"

#include "UConnectFrame.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UText.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
std::unique_ptr<TConfigFile> gTexts;
// The slots borrow their windows. A window has to empty its slot before it is destroyed, or the
// next Run calls through a dangling pointer.
std::array<TTranslatable*, static_cast<size_t>(TLanguageSlot::Count)> gRoutines{};

void Run(TLanguageSlot slot) {
    if (TTranslatable* w = gRoutines[static_cast<size_t>(slot)]) w->Translate();
}
}  // namespace

void SetLanguageRoutine(TLanguageSlot slot, TTranslatable* window) { gRoutines[static_cast<size_t>(slot)] = window; }

void ClearLanguageRoutine(TLanguageSlot slot, TTranslatable* window) {
    // When a newer window has already taken the slot, the late destructor of the older one must
    // not empty it.
    if (gRoutines[static_cast<size_t>(slot)] == window) gRoutines[static_cast<size_t>(slot)] = nullptr;
}

const TConfigFile* LanguageTexts() { return gTexts.get(); }

bool LanguageValue(std::string_view key, std::string& value) {
    // The output is written only on success, so a caller can pass a variable that already holds
    // its default.
    if (!gTexts) return false;
    std::string v = gTexts->Value(key);
    if (v.empty()) return false;
    value = std::move(v);
    return true;
}

std::string LanguageString(std::string_view key, std::string_view fallback) {
    std::string v;
    return LanguageValue(key, v) ? v : std::string(fallback);
}

void ClearLanguage() { gTexts.reset(); }

bool ApplyLanguageFile(const std::string& path) {
    // Loaded into a separate object first, so that a failed load leaves the present texts
    // untouched.
    auto texts = std::make_unique<TConfigFile>();
    if (path.empty() || !texts->Load(path)) return false;
    gTexts = std::move(texts);
    if (ConnectFrame && ConnectFrame->isVisible()) {
        Run(TLanguageSlot::StartScreen);
        Run(TLanguageSlot::MoreOptions);
        return true;
    }
    for (size_t i = 0; i < gRoutines.size(); ++i) Run(static_cast<TLanguageSlot>(i));
    return true;
}

void SetLanguage(std::string_view name) {
    if (ApplyLanguageFile(FindGameFile("language" + std::string(name) + ".txt"))) ApplyQtTranslations(name);
}

std::string QtLocaleOfLanguage(std::string_view name) {
    // Keys are lower case because the name is trimmed and lowered first: " Deutsch " finds
    // "deutsch" and gives "de". The literals with a hex escape are split since a following letter
    // such as "a" would be read as another hex digit.
    static const std::pair<const char*, const char*> locales[] = {
        {"english", "en"},   {"deutsch", "de"},   {"german", "de"},     {"francais", "fr"},  {"fran\xe7" "ais", "fr"},
        {"french", "fr"},    {"espanol", "es"},   {"espa\xf1" "ol", "es"}, {"spanish", "es"},   {"italiano", "it"},
        {"italian", "it"},   {"nederlands", "nl"}, {"dutch", "nl"},     {"polski", "pl"},    {"polish", "pl"},
        {"portugues", "pt_BR"}, {"portugu\xea" "s", "pt_BR"}, {"dansk", "da"}, {"suomi", "fi"},  {"magyar", "hu"},
        {"cesky", "cs"},     {"russian", "ru"},   {"turkce", "tr"},
    };
    const std::string lower = LowerCase(Trim(name));
    for (const auto& [language, locale] : locales)
        if (lower == language) return locale;
    return {};
}

bool ApplyQtTranslations(std::string_view languageName) {
    static QTranslator* installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    const std::string locale = QtLocaleOfLanguage(languageName);
    if (locale.empty() || !QCoreApplication::instance()) return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + QString::fromStdString(locale),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // The application does not own an installed translator, so the static pointer keeps it until
    // the next call removes and deletes it.
    installed = translator.release();
    QCoreApplication::installTranslator(installed);
    return true;
}

void TranslateCaption(QWidget* window, std::string_view formKey) {
    std::string v;
    if (window && LanguageValue(formKey, v)) window->setWindowTitle(FromGameText(v));
}

void TranslateText(QAbstractButton* control, std::string_view key) {
    std::string v;
    if (control && LanguageValue(key, v)) control->setText(FromGameText(v));
}

void TranslateText(QLabel* control, std::string_view key) {
    std::string v;
    if (control && LanguageValue(key, v)) control->setText(FromGameText(v));
}

void TranslateToolTip(QWidget* control, std::string_view key) {
    std::string v;
    if (control && LanguageValue(key, v)) control->setToolTip(FromGameText(v));
}

void TranslateGroup(QGroupBox* box, std::string_view key) {
    std::string v;
    if (box && LanguageValue(key, v)) box->setTitle(FromGameText(" " + Trim(v) + " "));
}

void TranslateString(std::string& text, std::string_view key) {
    std::string v;
    if (LanguageValue(key, v)) text = std::move(v);
}
