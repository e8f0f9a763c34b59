/*
 * Runs a demonstration minimisation with one of three methods and shows its protocol as text. The
 * constructor builds the radio buttons, the push button and the memo, and hangs callbacks on
 * FDemo, which does the calculation. A press of the button reaches BCalcClick, which hands the
 * number of the checked method to FDemo.Run; the lines then come back through OnClear and OnLine
 * into Memo1.
 */
#include "gui/fitting/Unit1.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"
#include "gui/shell/NumberFormat.h"
#include "gui/shell/PromptService.h"

namespace rpgui {

TFDemoOpti39* FDemoOpti39 = nullptr;

void ShowMinimiserNotice(const std::string& text) {
    Prompts().ShowMessage(QString::fromStdString(text));
}

TFDemoOpti39::TFDemoOpti39(QWidget* parent)
    : TKVFormCommon(parent), OPTI(FDemo.OPTI), opti46(FDemo.opti46), opti108(FDemo.opti108) {
    setObjectName(QStringLiteral("FDemoOpti39"));
    setWindowTitle(tr("Демонстрационный пример оптимизации"));
    resize(760, 520);

    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* top = new QHBoxLayout;
    rg = new QGroupBox(tr("Метод оптимизации"), body);
    rg->setObjectName(QStringLiteral("rg"));
    auto* items = new QHBoxLayout(rg);  // three columns
    FMethods = new QButtonGroup(this);
    const QString names[] = {tr("Хука-Дживса"), tr("Нелдера-Мида"), tr("Пауэла")};
    // Button ids 0 to 2 follow the order of the names and are what BCalcClick passes to Run, so a
    // changed order here would pick another method.
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(names[i], rg);
        FMethods->addButton(b, i);
        items->addWidget(b);
    }
    FMethods->button(0)->setChecked(true);
    top->addWidget(rg, 1);
    BCalc = new QPushButton(tr("Расчет"), body);
    BCalc->setObjectName(QStringLiteral("BCalc"));
    top->addWidget(BCalc, 0, Qt::AlignVCenter);
    layout->addLayout(top);

    Memo1 = new QPlainTextEdit(body);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);  // both scroll bars
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont mono = Memo1->font();
    mono.setStyleHint(QFont::Monospace);
    mono.setFamily(QStringLiteral("Monospace"));
    Memo1->setFont(mono);
    layout->addWidget(Memo1, 1);
    SetCentralWidget(body);

    // OPTIBeforeCalc clears the protocol and writes the caption; Calc adds one line per
    // evaluation and repaints at once, so the lines appear during the run.
    FDemo.OnClear = [this] { Memo1->clear(); };
    FDemo.OnLine = [this](const std::string& line) {
        Memo1->appendPlainText(QString::fromStdString(line));
        // The run is started from the click handler in the GUI thread, so an update() would wait
        // for the event loop to turn again; repaint() does not.
        Memo1->viewport()->repaint();
    };
    rp::TKV_Optimization* all[] = {&OPTI, &opti46, &opti108};
    for (rp::TKV_Optimization* o : all) o->OnNotice = &ShowMinimiserNotice;

    connect(BCalc, &QPushButton::clicked, this, &TFDemoOpti39::BCalcClick);
}

int TFDemoOpti39::ItemIndex() const {
    return FMethods->checkedId();
}

void TFDemoOpti39::SetItemIndex(int index) {
    // An index without a button leaves the current choice as it is.
    if (QAbstractButton* b = FMethods->button(index)) b->setChecked(true);
}

void TFDemoOpti39::BCalcClick() {
    // Set before each run, so that a separator changed since the last one is used.
    FDemo.DecimalSeparator = DecimalSeparator();
    FDemo.Run(ItemIndex());
}

}  // namespace rpgui
