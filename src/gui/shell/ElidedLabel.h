#pragma once
// TElidedLabel: a label of one line that shows as much of its text as its width holds, cut in
// the middle with "…" (the start and the end of a long name stay in view), the whole text in
// its tool tip. A long text neither widens the label nor wraps onto a second line, so the
// controls below it stay where they are.
//
//     auto* name = new rpgui::TElidedLabel(panel);
//     name->SetFullText(QStringLiteral("массив данных /home/user/pattern.da3"));
//     name->FullText();        // the whole text; text() is what is shown
#include <QLabel>

namespace rpgui {

class TElidedLabel : public QLabel {
    Q_OBJECT
  public:
    explicit TElidedLabel(QWidget* parent = nullptr);

    void SetFullText(const QString& text);
    QString FullText() const { return FFull; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    void Elide();

    QString FFull;
};

}  // namespace rpgui
