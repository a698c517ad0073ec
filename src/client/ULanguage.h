// The texts of the chosen language: a language file ("language" + name + ".txt", found through the
// file index) of Name=Value lines replaces the built-in English texts of every window. Each window
// takes its texts in its own Translate; this module loads the file and runs the windows' routines in
// their fixed order.
#pragma once
#include "UConfigFile.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

class QAbstractButton;
class QGroupBox;
class QLabel;
class QWidget;

// The windows' language routines, in the order a language is applied. A window fills its slot when it
// is created; an empty slot (a window that does not exist yet) is skipped.
enum class TLanguageSlot {
    MainWindow, StartScreen, MoreOptions, Controls, PlayerList, MessageWindows, CharacterWizard, EditSigns,
    LinkList, EditLink, EditBaddy, AddObject, Help, SignCodes, LoadLevel, EditNPC, NPCScript, EditChest,
    EditFlags, OpenURL, Reconnect, ServerMessage, Debugger, PlayerListOptions, Profile, ServerList,
    Count
};

class TTranslatable {
public:
    virtual ~TTranslatable() = default;
    virtual void Translate() = 0;
};
// Fills (or, with nullptr, empties) a slot.
void SetLanguageRoutine(TLanguageSlot slot, TTranslatable* window);
// Empties the slot only while it still holds that window.
void ClearLanguageRoutine(TLanguageSlot slot, TTranslatable* window);

// The loaded language file; nothing before the first language was applied.
const TConfigFile* LanguageTexts();
// The language file's value for the key, when it gives one that is not empty.
bool LanguageValue(std::string_view key, std::string& value);
// The key's text: the language file's value, else the fallback.
std::string LanguageString(std::string_view key, std::string_view fallback);

// Loads the language file of that name and applies it. A file that is missing, unreadable or too
// large changes nothing. While the start screen is visible only it and the options window take the
// texts; the other windows get them when a game starts (the start screen applies the language again).
void SetLanguage(std::string_view name);
// Qt's own texts (standard buttons, file dialogs) follow: see ApplyQtTranslations.
// The same on a file of any name (tests, and SetLanguage itself). False when nothing was applied.
bool ApplyLanguageFile(const std::string& path);
// The Qt locale of a language by its name as the language files are named ("deutsch" gives "de");
// "" for a name this table does not know.
std::string QtLocaleOfLanguage(std::string_view name);
// Installs Qt's own translations for the language ("qtbase_<locale>.qm" in Qt's translations folder) in
// place of those installed before; without such a file Qt's texts stay English. False then.
bool ApplyQtTranslations(std::string_view languageName);
// Forgets the loaded texts (tests).
void ClearLanguage();

// The rules every Translate follows: a non-empty value replaces the text, anything else leaves it.
void TranslateCaption(QWidget* window, std::string_view formKey);
void TranslateText(QAbstractButton* control, std::string_view key);
void TranslateText(QLabel* control, std::string_view key);
void TranslateToolTip(QWidget* control, std::string_view key);
// A group box's title is trimmed and gets one blank on each side.
void TranslateGroup(QGroupBox* box, std::string_view key);
void TranslateString(std::string& text, std::string_view key);
