/*
 * Sets up the inherited data window for .da1 records, all in the constructor: four fields are
 * declared on KVD, two become grid columns, and the chart panel is hidden while the chart stays
 * bound to the data.
 */
#include "gui/windows/UKV_DA1.h"

#include <memory>

#include "core/files/DataWindowRules.h"
#include "gui/shell/Commands.h"
#include "gui/shell/NumberFormat.h"
#include "gui/widgets/KVChart.h"

namespace rpgui {

namespace {

// Size and precision are set before the hand-over, because the dataset then owns the field. The
// returned pointer is borrowed: never delete it or use it after ds is gone.
rp::TField* Declare(rp::TKV_DDataSet& ds, const char* name, rp::TFieldType type) {
    auto f = std::make_unique<rp::TField>(name, type);
    if (type == rp::ftBCD) {
        f->Size = 5;
        f->Precision = 12;
    }
    return &ds.AddField(std::move(f));
}

}  // namespace

TFKV_da1::TFKV_da1(QWidget* parent) : TFKV_datachart(parent) {
    setObjectName(QStringLiteral("FKV_da1"));
    // The record set gives WAVE in degrees, computed from the header's range.
    KVDWAVE = Declare(KVD, "WAVE", rp::ftBCD);
    KVDWAVE->ReadOnly = true;
    // DecimalSeparator() is asked on each call, not captured once, so the text follows the
    // separator in force when it is drawn.
    KVDWAVE->OnGetText = [](rp::TField& f, bool) {
        return rp::Da1PositionText(f.Value(), DecimalSeparator());
    };
    KVDINTENS = Declare(KVD, "INTENS", rp::ftInteger);
    KVDX = Declare(KVD, "X", rp::ftBCD);
    KVDX->ReadOnly = true;
    KVDX->Visible = false;
    KVDY = Declare(KVD, "Y", rp::ftBCD);
    KVDY->ReadOnly = true;
    KVDY->Visible = false;
    SetGridColumns({{QStringLiteral("WAVE"), QString(), QColor()},
                    {QStringLiteral("INTENS"), QString(), QColor()}});

    SetChartBound(true);
    // The chart is not shown; its tool bar goes with it.
    RightPanel->hide();
    SetFileDialogs(QStringLiteral("*.da1|*.da1"), QStringLiteral("da1"));
    SetPreferredSize(QSize(380, 560));
    SetLeftPanelWidth(380);
}

}  // namespace rpgui
