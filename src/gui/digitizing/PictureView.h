#pragma once
// TPictureView: the picture of the image window (digitizing/GraphWin.h) at its natural size,
// with the rubber band of the shape being drawn; the mouse on it goes to the window.
#include <QWidget>

namespace rpgui {

class TFGraphWin;

// The picture at its natural size; mouse events go to the window.
class TPictureView : public QWidget {
    Q_OBJECT
  public:
    explicit TPictureView(TFGraphWin* owner, QWidget* parent = nullptr);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    TFGraphWin* FOwner;
};

}  // namespace rpgui
