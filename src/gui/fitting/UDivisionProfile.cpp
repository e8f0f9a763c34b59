#include "gui/fitting/UDivisionProfile.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

#include "gui/shell/AppHint.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"
#include "gui/widgets/KVChart.h"

namespace rpgui {

TFDivisionProfile::TFDivisionProfile(QWidget* parent) : TFModelProfile(parent) {
    setObjectName(QStringLiteral("FDivisionProfile"));
    setWindowTitle(QStringLiteral("Division by Kvorn"));

    // The read-out reports the measured array.
    MoveSeriesLast(&SeriesSource);

    SE_MaxIter = new QSpinBox(TSOptions);
    SE_MaxIter->setObjectName(QStringLiteral("SE_MaxIter"));
    SE_MaxIter->setRange(5, 1000);
    SE_MaxIter->setSingleStep(5);
    SE_MaxIter->setValue(20);
    SetHint(SE_MaxIter, QStringLiteral("Число проходов коррекции параметров"));
    AddOptionsRow(QStringLiteral("Максимальное число итераций"), SE_MaxIter);
    Edit1 = new QLineEdit(QStringLiteral("1e-5"), TSOptions);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    AddOptionsRow(QStringLiteral("Минимальная погрешность"), Edit1);
    PageControl1->setTabVisible(PageControl1->indexOf(TSOptions), true);
}

TFDivisionProfile::~TFDivisionProfile() = default;

void TFDivisionProfile::ACalcExecute() {
    const rp::TModelGrid grid = rp::ParseKvpGrid(GridTexts(), Sep());
    QStringList lines;
    try {
        rp::RunDivision(Model, grid, KV_Source, XY, KV_Err, SE_MaxIter->value(), Sep(),
                        [&lines](const std::string& l) { lines << QString::fromStdString(l); });
    } catch (...) {
        // The passes done so far stay in the memo and in the elements.
        AddMemoLines(lines);
        ShowCurrentElement();
        throw;
    }
    AddMemoLines(lines);
    RefreshAll();
    ShowCurrentElement();
}

}  // namespace rpgui
