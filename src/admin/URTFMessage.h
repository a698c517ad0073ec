// The history window: a player's message history, newest first, which can be saved as RTF or text.
#pragma once
#include <QWidget>
#include <string>
#include <vector>

#include "UAdminHistory.h"
#include "UAdminWindows.h"

class QTextEdit;

namespace admin {

class TServerPlayer;

class TRTFMessage : public QWidget {
    Q_OBJECT
public:
    explicit TRTFMessage(TAdminWindows& windows, const TAdminHistory& history);

    void ShowHistory(const TServerPlayer& player);
    // Writes the shown history: RTF for a name ending in ".rtf" (any case), else UTF-8 text.
    bool SaveTo(const std::string& path) const;
    QTextEdit* View() const { return FView; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TAdminWindows& W;
    const TAdminHistory& FHistory;
    QTextEdit* FView;
    std::vector<THistoryLine> FLines;
};

}  // namespace admin
