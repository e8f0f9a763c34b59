#pragma once
// TAboutForm: the About box, shown modally by the main window's "О программе" command. The
// same box is reused on every opening (ShowCommonForm).
#include <functional>

#include "gui/shell/uKVFormCommon.h"

class QLabel;
class QPushButton;

namespace rpgui {

class TAboutForm : public TKVFormCommon {
    Q_OBJECT
  public:
    explicit TAboutForm(QWidget* parent = nullptr);

    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Versiontxt;
    QPushButton* OKButton;
    QPushButton* BBInfo;

    // The text of the version label for a program of version major.minor with this build.
    static QString VersionText(int major, int minor, int build);
    static QString VersionText();  // of this program

    // The application's information routine run by "Info" (none is registered by default).
    static void SetInfoRoutine(std::function<void()> routine);

  private:
    void FormCreate();
    void OKButtonClick();
    void BBInfoClick();
};

// Shows the About box modally (created on first use, then reused).
void ShowAboutBox();

}  // namespace rpgui
