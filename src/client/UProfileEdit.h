// The profile window: the own profile to edit and send, or another player's profile to read, with the
// statistics the server adds. What it shows comes from the account's profile file; received fields are
// plain text.
#pragma once
#include "UGameDialog.h"
#include "ULanguage.h"

#include <array>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TServerPlayer;

inline constexpr int ProfileWideWidth = 618, ProfileNarrowWidth = 350, ProfileHeight = 386;
inline constexpr size_t ProfileQuoteMax = 220;

// The fields of ClProfile (account, the seven personal inputs, the sex, the quote) as the message: each
// as its length + 32 and its bytes.
std::string ProfilePayload(const std::vector<std::string>& fields);

class TProfileEdit : public TGameDialog, public TTranslatable {
public:
    explicit TProfileEdit(QWidget* parent = nullptr);
    ~TProfileEdit() override;
    void Translate() override;

    TServerPlayer* Player = nullptr;

    void EditOwnProfile(bool wide);
    void ViewProfile(TServerPlayer* player);
    void ShowProfile();
    // The profile's fields from the inputs, as stored and sent.
    std::vector<std::string> ProfileFields() const;
    void StoreProfile(bool send);
    void ForgetPlayer(const TServerPlayer* player);
    void Button1Click();  // "&Close"
    void Button2Click();  // "&Send"
    void OpenButtonClick();

    QLabel* Label1 = nullptr;  // account and nickname
    QWidget* PaintBox1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    std::array<QLabel*, 21> Labels{};      // Label2 .. Label20 at their number
    std::array<QLineEdit*, 18> Edits{};    // Edit1 .. Edit17 at their number
    QLineEdit* Edit(int n) const { return Edits[static_cast<size_t>(n)]; }
    QComboBox* ComboBox1 = nullptr;
    QPlainTextEdit* RichEdit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QToolButton* OpenButton = nullptr;

private:
    void SetEditable(bool editable);
    void ClearStats(bool includingOwnValues);
    bool IsLocal() const;
};
extern TProfileEdit* TProfileEditInstance;
