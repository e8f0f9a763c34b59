#pragma once
// The help window: the HTML pages of the doc folder in a browser with back, forward and
// contents. Help contexts of commands and windows map to pages (HelpPageFor).
#include <QString>
#include <QWidget>

class QTextBrowser;

namespace rpgui {

// The folder of the help pages: the first shipped "doc" folder (core/common/ShippedFiles.h)
// that holds index.html (under English its en/ folder, when that holds the page); empty when
// none does.
QString DocDir();
// The page of a help context ("index.html" for 1 and for unknown contexts).
QString HelpPageFor(int helpContext);

class THelpWindow : public QWidget {
    Q_OBJECT
  public:
    explicit THelpWindow(QWidget* parent = nullptr);
    // Shows the page of the context; false (with a message) when the help is missing.
    bool ShowContext(int helpContext);
    bool ShowPage(const QString& page);
    QTextBrowser* Browser() const { return FBrowser; }

  private:
    QTextBrowser* FBrowser;
};

}  // namespace rpgui
