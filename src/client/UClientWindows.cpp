#include "UClientWindows.h"

#include "UGlobals.h"

#include <QString>

TEditSigns* TEditSignsInstance = nullptr;
TEditSigns::TEditSigns(QWidget* parent) : QDialog(parent) { setObjectName(QStringLiteral("EditSigns")); }
TLinkList* TLinkListInstance = nullptr;
TLinkList::TLinkList(QWidget* parent) : QDialog(parent) { setObjectName(QStringLiteral("LinkList")); }
TLinkOptions* TLinkOptionsInstance = nullptr;
TLinkOptions::TLinkOptions(QWidget* parent) : QDialog(parent) { setObjectName(QStringLiteral("LinkOptions")); }
TEditBaddy* TEditBaddyInstance = nullptr;
TEditBaddy::TEditBaddy(QWidget* parent) : QDialog(parent) { setObjectName(QStringLiteral("EditBaddy")); }
TShowCodes* TShowCodesInstance = nullptr;
TShowCodes::TShowCodes(QWidget* parent) : QDialog(parent) { setObjectName(QStringLiteral("ShowCodes")); }
TEditPerson* TEditPersonInstance = nullptr;
TEditPerson::TEditPerson(QWidget* parent) : QDialog(parent) { setObjectName(QStringLiteral("EditPerson")); }
TPersonAction* TPersonActionInstance = nullptr;
TPersonAction::TPersonAction(QWidget* parent) : QDialog(parent) { setObjectName(QStringLiteral("PersonAction")); }
TChestEdit* TChestEditInstance = nullptr;
TChestEdit::TChestEdit(QWidget* parent) : QDialog(parent) { setObjectName(QStringLiteral("ChestEdit")); }
TEditFlags* TEditFlagsInstance = nullptr;
TEditFlags::TEditFlags(QWidget* parent) : QDialog(parent) { setObjectName(QStringLiteral("EditFlags")); }
TDebuggerFrame* TDebuggerFrameInstance = nullptr;
TDebuggerFrame::TDebuggerFrame(QWidget* parent) : QDialog(parent) { setObjectName(QStringLiteral("DebuggerFrame")); }
TEditCharacter* TEditCharacterInstance = nullptr;
TEditCharacter::TEditCharacter(QWidget* parent) : QDialog(parent) { setObjectName(QStringLiteral("EditCharacter")); }

void CreateClientWindows() {
    if (!TServerListFrameInstance) TServerListFrameInstance = new TServerListFrame();
    if (!TEditSignsInstance) TEditSignsInstance = new TEditSigns();
    if (!TLinkListInstance) TLinkListInstance = new TLinkList();
    if (!TLinkOptionsInstance) TLinkOptionsInstance = new TLinkOptions();
    if (!TEditBaddyInstance) TEditBaddyInstance = new TEditBaddy();
    if (!TOptionsInstance) TOptionsInstance = new TOptions();
    if (!TShowCodesInstance) TShowCodesInstance = new TShowCodes();
    if (!TLoadLevelInstance) TLoadLevelInstance = new TLoadLevel();
    if (!TEditPersonInstance) TEditPersonInstance = new TEditPerson();
    if (!TPersonActionInstance) TPersonActionInstance = new TPersonAction();
    if (!TChestEditInstance) TChestEditInstance = new TChestEdit();
    if (!TEditFlagsInstance) TEditFlagsInstance = new TEditFlags();
    if (!TOpenURLInstance) TOpenURLInstance = new TOpenURL();
    if (!TReconnectFrameInstance) TReconnectFrameInstance = new TReconnectFrame();
    if (!TDebuggerFrameInstance) TDebuggerFrameInstance = new TDebuggerFrame();
    if (!TControlsFrameInstance) TControlsFrameInstance = new TControlsFrame();
    if (!TPlayerListInstance) TPlayerListInstance = new TPlayerList();
    if (!TEditCharacterInstance) TEditCharacterInstance = new TEditCharacter();
    if (!TServerMessageInstance) TServerMessageInstance = new TServerMessage();
    if (!TProfileEditInstance) TProfileEditInstance = new TProfileEdit();
    if (!TPlayerListOptionsInstance) TPlayerListOptionsInstance = new TPlayerListOptions();
    if (!TShortMessageInstance) TShortMessageInstance = new TShortMessage();
}

void FreeClientWindows() {
    FreeMessageEditors();
    delete TShortMessageInstance;
    TShortMessageInstance = nullptr;
    delete TPlayerListOptionsInstance;
    TPlayerListOptionsInstance = nullptr;
    delete TProfileEditInstance;
    TProfileEditInstance = nullptr;
    delete TServerMessageInstance;
    TServerMessageInstance = nullptr;
    delete TEditCharacterInstance;
    TEditCharacterInstance = nullptr;
    delete TPlayerListInstance;
    TPlayerListInstance = nullptr;
    delete TControlsFrameInstance;
    TControlsFrameInstance = nullptr;
    delete TDebuggerFrameInstance;
    TDebuggerFrameInstance = nullptr;
    delete TReconnectFrameInstance;
    TReconnectFrameInstance = nullptr;
    delete TOpenURLInstance;
    TOpenURLInstance = nullptr;
    delete TEditFlagsInstance;
    TEditFlagsInstance = nullptr;
    delete TChestEditInstance;
    TChestEditInstance = nullptr;
    delete TPersonActionInstance;
    TPersonActionInstance = nullptr;
    delete TEditPersonInstance;
    TEditPersonInstance = nullptr;
    delete TLoadLevelInstance;
    TLoadLevelInstance = nullptr;
    delete TShowCodesInstance;
    TShowCodesInstance = nullptr;
    delete TOptionsInstance;
    TOptionsInstance = nullptr;
    delete TEditBaddyInstance;
    TEditBaddyInstance = nullptr;
    delete TLinkOptionsInstance;
    TLinkOptionsInstance = nullptr;
    delete TLinkListInstance;
    TLinkListInstance = nullptr;
    delete TEditSignsInstance;
    TEditSignsInstance = nullptr;
    delete TServerListFrameInstance;
    TServerListFrameInstance = nullptr;
    delete TMoreOptionsInstance;
    TMoreOptionsInstance = nullptr;
}

bool WindowVisible(const QWidget* window) { return window && window->isVisible(); }
