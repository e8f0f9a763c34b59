#pragma once
// The help window: the HTML pages of the doc folder in a browser with back, forward and
// contents; Esc closes it. Help contexts of commands map to pages (HelpPageFor); windows name
// their pages themselves (TKVFormCommon::HelpPage).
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
    // Shows the page of the context, or a page of the doc folder ("radial.html", optionally
    // with "#anchor"); false (with a message) when the help is missing.
    bool ShowContext(int helpContext);
    bool ShowPage(const QString& page);
    // Centres the window over `area` (the main window's work area on the screen), smaller
    // where the area asks for it, its frame's title bar inside too; nothing for an empty area.
    void PlaceIn(const QRect& area);
    QTextBrowser* Browser() const { return FBrowser; }

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    QTextBrowser* FBrowser;
};

}  // namespace rpgui
