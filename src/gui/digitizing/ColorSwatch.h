#pragma once
// TColorSwatch: the small squares of the start and end colours of the image window's colour
// range (digitizing/GraphWin.h).
#include <QColor>
#include <QWidget>

namespace rpgui {

// A colour swatch: a small square painted in its colour; a click is reported.
class TColorSwatch : public QWidget {
    Q_OBJECT
  public:
    explicit TColorSwatch(QWidget* parent = nullptr);
    QColor Color() const { return FColor; }
    void SetColor(const QColor& c);
    QSize sizeHint() const override;

  signals:
    void Clicked();

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

  private:
    QColor FColor = Qt::black;
};

}  // namespace rpgui
