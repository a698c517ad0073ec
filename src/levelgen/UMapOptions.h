// The level generator's one window: the map image, the output folder and the level-name prefix, and
// the button that generates the world.
#pragma once
#include <QWidget>
#include <string>

class QLineEdit;
class QPushButton;

inline constexpr const char* LevelGenCaption = "Orlum Level Generator";

class TMapOptions : public QWidget {
public:
    explicit TMapOptions(QWidget* parent = nullptr);

    QLineEdit* Edit1;  // the map image
    QLineEdit* Edit2;  // the output folder
    QLineEdit* Edit3;  // the level-name prefix
    QPushButton* Button1;  // "&Generate World"
    QPushButton* Button2;  // browse for the image
    QPushButton* Button3;  // browse for the folder

    // Fills the fields from the process's current folder.
    void FormCreate();
    void Button1Click();
    void Button2Click();
    void Button3Click();

protected:
    // A message to the user: the run's report, or why it failed. Tests answer these themselves.
    virtual void ShowMessage(bool failure, const QString& text);
    // A successful run ends the program.
    virtual void Finish();
};
