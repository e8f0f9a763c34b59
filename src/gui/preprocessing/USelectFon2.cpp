/*
 * Subtracts the line through two freely placed nodes. PlaceMark stores the cursor position in
 * R_Left or R_Right and then calls the index setter, which triggers Recalculate; that reads the
 * nodes' coordinates, not the mark indices.
 */
#include "gui/preprocessing/USelectFon2.h"
#include "gui/shell/QtText.h"

#include <QFrame>

#include "gui/shell/PromptService.h"
#include "gui/widgets/KVRadioGroup.h"

namespace rpgui {

TFSelectFon2::TFSelectFon2(QWidget* parent) : TFSelectCalc(parent) {
    setWindowTitle(tr("Отделение фона   (в ручную)"));
    RGType->setVisible(false);
    RGPlot->setVisible(false);
    Panel2->setVisible(false);
    Panel3->setVisible(false);
    SFon.ShowInLegend = true;
    SFon.Title = ToStdString(tr("Фон"));
    SFon.Style = rp::SeriesStyle::LinePoints;
    SFon.PointSize = 3;
}

QString TFSelectFon2::NodesOnOneAbscissaMessage() {
    return tr(
        "Узловые точки фона лежат на одной вертикали: прямая фона не определена.\n"
        "Переместите одну из меток.");
}

QString TFSelectFon2::GetTitle() {
    return tr("Параметры фона:");
}

QString TFSelectFon2::GetParams() {
    return tr("Узловые точки:");
}

void TFSelectFon2::Recalculate() {
    if (R_Left.Count() == 0 || R_Right.Count() == 0) return;
    const double xL = R_Left.GetX(0), yL = R_Left.GetY(0);
    const double xR = R_Right.GetX(0), yR = R_Right.GetY(0);
    // Only exact equality is refused. Nodes at 20.0 and 20.001 with ordinates 10 apart still give
    // a line, of slope 10000.
    if (xL == xR) {
        Prompts().ShowWarning(NodesOnOneAbscissaMessage());
        return;
    }
    rp::SubtractNodeLine(R_Data, xL, yL, xR, yR, R_Calc, &R_Fon);
}

void TFSelectFon2::PlaceMark() {
    const bool red = RGSelelect->ItemIndex() == 1;
    rp::TKV_GetXYforSeries& mark = red ? R_Right : R_Left;
    // Recalculate reads point 0 of each mark, so the old node has to go before the new one is
    // added.
    mark.Clear();
    mark.AddXY(FCursorX, FCursorY);
    mark.Refresh();
    // FCurIndex may be -1 when no data point is near the cursor. The setter then keeps the stored
    // index but still recalculates, so the moved node takes effect.
    if (red)
        SetRightIndex(FCurIndex);
    else
        SetLeftIndex(FCurIndex);
}

}  // namespace rpgui
