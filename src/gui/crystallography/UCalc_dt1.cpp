/*
 * Builds a calculator window whose six inputs feed one calculation. Any edit of an index or a
 * constant reaches SEHChange, which runs Calc; Calc hands the raw texts to the core and writes its
 * message and two result texts into labels. The log buttons then read the inputs and those labels
 * without calculating again, so the log holds what the window shows. Two flags steer this:
 * FCreating holds calculations back while the defaults are written, and FInCalc stops Calc from
 * entering itself. FLastKey remembers the inputs of the last run, so that activating the window
 * recalculates only after a difference.
 */
#include "gui/crystallography/UCalc_dt1.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>

#include "core/common/Language.h"
#include "core/crystallography/HexSpacing.h"
#include "gui/shell/AppHint.h"
#include "gui/shell/Commands.h"
#include "gui/shell/Frame.h"
#include "gui/shell/NumberFormat.h"
#include "gui/shell/PromptService.h"
#include "gui/shell/QtText.h"
#include "gui/shell/UDM.h"
#include "gui/widgets/ChartCommands.h"

namespace rpgui {

namespace {

QSpinBox* MakeIndex(QWidget* parent, const QString& name, int value) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    // A spin box starts with the range 0 to 99, which would refuse negative indices. The range is
    // set before the value, because setValue clamps to the range in force.
    s->setRange(INT_MIN, INT_MAX);
    s->setValue(value);
    s->setMinimumWidth(70);
    return s;
}

QLineEdit* MakeEdit(QWidget* parent, const QString& name, const QString& hint) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMinimumWidth(90);
    // The hint strings of this window have two parts split by a bar, a short name and a longer
    // explanation, so a translation has to keep the bar.
    SetHint(e, hint);
    return e;
}

QLabel* MakeResult(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setMinimumWidth(110);
    l->setFrameShape(QFrame::StyledPanel);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = l->font();
    f.setBold(true);
    // The results stand out by size as well as weight: a 10 point window font gives 12.5 points
    // here.
    f.setPointSizeF(f.pointSizeF() * 1.25);
    l->setFont(f);
    // Labels are not selectable by default; this lets the user copy a result with the mouse.
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

}  // namespace

TFCalc_dt1::TFCalc_dt1(QWidget* parent) : TKVFormCommon(parent) {
    setObjectName(QStringLiteral("FCalc_dt1"));
    setWindowTitle(tr("Расчет d и teta"));
    SetHelpPage(QStringLiteral("utilities.html"));

    // The order matters from here on. The Build steps create the widgets that Connect hooks up,
    // and FormCreate comes last because its Calc reads all six inputs and writes all three labels.
    auto* body = new QWidget(this);
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(6);
    v->addWidget(BuildInputs(body));
    v->addLayout(BuildResults(body));
    v->addLayout(BuildButtons(body));
    // Only the log has a stretch factor, so it takes the extra height when the window grows.
    v->addWidget(BuildMemo(body), 1);
    SetCentralWidget(body);
    Connect();

    FormCreate();
    resize(560, 420);
}

// The indices H, K, L and the constants a, c, λ.
QWidget* TFCalc_dt1::BuildInputs(QWidget* parent) {
    auto* input = new QGroupBox(tr("Гексагональная решетка"), parent);
    auto* g = new QGridLayout(input);
    g->setHorizontalSpacing(8);
    SEH = MakeIndex(input, QStringLiteral("SEH"), 1);
    SEK = MakeIndex(input, QStringLiteral("SEK"), 0);
    SEL = MakeIndex(input, QStringLiteral("SEL"), 0);
    EDa = MakeEdit(input, QStringLiteral("EDa"), tr("a|Постоянная решетки a"));
    Edc = MakeEdit(input, QStringLiteral("Edc"), tr("c|Постоянная решетки c"));
    EdL = MakeEdit(input, QStringLiteral("EdL"), tr("λ|Длина волны, в тех же единицах, что a и c"));
    const std::pair<QString, QWidget*> indices[] = {
        {QStringLiteral("H"), SEH}, {QStringLiteral("K"), SEK}, {QStringLiteral("L"), SEL}};
    const std::pair<QString, QWidget*> constants[] = {
        {QStringLiteral("a"), EDa}, {QStringLiteral("c"), Edc}, {QStringLiteral("λ"), EdL}};
    // Each pass fills one label and field pair in both rows. For i = 2 the labels L and λ go to
    // column 4 and their fields to column 5, so every constant stands under an index.
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(indices[i].first, input);
        l->setBuddy(indices[i].second);
        g->addWidget(l, 0, 2 * i, Qt::AlignRight);
        g->addWidget(indices[i].second, 0, 2 * i + 1);
        auto* lc = new QLabel(constants[i].first, input);
        lc->setBuddy(constants[i].second);
        g->addWidget(lc, 1, 2 * i, Qt::AlignRight);
        g->addWidget(constants[i].second, 1, 2 * i + 1);
    }
    return input;
}

// d and 2θ, and the message beside them.
QLayout* TFCalc_dt1::BuildResults(QWidget* parent) {
    auto* results = new QHBoxLayout;
    Lbd = MakeResult(parent, QStringLiteral("Lbd"));
    Lbt = MakeResult(parent, QStringLiteral("Lbt"));
    results->addWidget(new QLabel(QStringLiteral("d"), parent));
    results->addWidget(Lbd);
    results->addSpacing(16);
    results->addWidget(new QLabel(QStringLiteral("2θ"), parent));
    results->addWidget(Lbt);
    results->addSpacing(16);
    // Calc rewrites this label on every run, so a message disappears as soon as the inputs are
    // usable again. An empty text means there is no complaint, and BBadd_dtClick relies on that.
    LbMessage = new QLabel(parent);
    LbMessage->setObjectName(QStringLiteral("LbMessage"));
    QPalette warn = LbMessage->palette();
    warn.setColor(QPalette::WindowText, QColor(0xC0, 0, 0));
    LbMessage->setPalette(warn);
    QFont bold = LbMessage->font();
    bold.setBold(true);
    LbMessage->setFont(bold);
    results->addWidget(LbMessage);
    results->addStretch(1);
    return results;
}

// The protocol's buttons.
QLayout* TFCalc_dt1::BuildButtons(QWidget* parent) {
    auto* buttons = new QHBoxLayout;
    // "Очиcтить": the fourth letter is the Latin c, as the users know the button.
    BBClear = new QPushButton(tr("Очи"
                                 "c"
                                 "тить"),
                              parent);
    BBClear->setObjectName(QStringLiteral("BBClear"));
    SetHint(BBClear, tr("Очистить|Очистить протокол"));
    BBAdd_acl = new QPushButton(QStringLiteral("a,c"), parent);
    BBAdd_acl->setObjectName(QStringLiteral("BBAdd_acl"));
    SetHint(BBAdd_acl, tr("a,c|Записать в протокол a, c и λ"));
    BBadd_dt = new QPushButton(QStringLiteral("d"), parent);
    BBadd_dt->setObjectName(QStringLiteral("BBadd_dt"));
    SetHint(BBadd_dt, tr("d|Записать в протокол HKL, d и 2θ"));
    SBPrint = new QToolButton(parent);
    SBPrint->setObjectName(QStringLiteral("SBPrint"));
    // The desktop theme's printer icon is used when there is one; otherwise the button shows the
    // drawn letters PRN.
    SBPrint->setIcon(QIcon::fromTheme(
        QStringLiteral("document-print"),
        TChartCommands::TextIcon(QStringLiteral("PRN"), QColor(0x40, 0x40, 0x40))));
    SBPrint->setIconSize(QSize(22, 22));
    SetHint(SBPrint, tr("Печать|Печать протокола"));
    BBSave = new QPushButton(tr("Сохранить"), parent);
    BBSave->setObjectName(QStringLiteral("BBSave"));
    SetHint(BBSave, tr("Сохранить|Сохранить протокол"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{BBClear, BBAdd_acl, BBadd_dt, SBPrint, BBSave})
        buttons->addWidget(w);
    buttons->addStretch(1);
    return buttons;
}

// The protocol.
QWidget* TFCalc_dt1::BuildMemo(QWidget* parent) {
    Memo1 = new QPlainTextEdit(parent);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Long log lines scroll sideways instead of wrapping, which together with the fixed font keeps
    // columns aligned.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    return Memo1;
}

// Both signals also fire when code sets a value, not only when the user types. The index boxes got
// their values before this call, so these raise nothing, but the texts FormCreate writes do, and
// FCreating has to absorb them.
void TFCalc_dt1::Connect() {
    for (QSpinBox* s : {SEH, SEK, SEL})
        connect(s, &QSpinBox::valueChanged, this, [this] { SEHChange(); });
    for (QLineEdit* e : {EDa, Edc, EdL})
        connect(e, &QLineEdit::textChanged, this, [this] { SEHChange(); });
    connect(BBClear, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { BBClearClick(); }); });
    connect(BBAdd_acl, &QPushButton::clicked, this, [this] { BBAdd_aclClick(); });
    connect(BBadd_dt, &QPushButton::clicked, this, [this] { BBadd_dtClick(); });
    connect(SBPrint, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { SBPrintClick(); }); });
    connect(BBSave, &QPushButton::clicked, this, [this] { BBSaveClick(); });
}

TFCalc_dt1::~TFCalc_dt1() = default;

void TFCalc_dt1::FormCreate() {
    // The three defaults go in together: a calculation with only some of them written would
    // complain about the empty rest.
    FCreating = true;
    // The defaults are written with the same decimal separator that Calc passes to the core for
    // reading them back.
    const char sep = DecimalSeparator();
    EDa->setText(ToQString(rp::CalcDtDefaultAText(sep)));
    Edc->setText(ToQString(rp::CalcDtDefaultCText(sep)));
    EdL->setText(ToQString(rp::CalcDtDefaultLambdaText(sep)));
    FCreating = false;
    // The handlers stayed silent while the flag was set, so the first results need this explicit
    // call.
    Calc();
}

void TFCalc_dt1::SEHChange() {
    if (!FCreating) Calc();
}

QString TFCalc_dt1::InputsKey() const {
    return QStringList{QString::number(SEH->value()),
                       QString::number(SEK->value()),
                       QString::number(SEL->value()),
                       EDa->text(),
                       Edc->text(),
                       EdL->text()}
        .join(QChar(0x1F));
}

void TFCalc_dt1::Calc() {
    if (FInCalc) return;
    FInCalc = true;
    const rp::TCalcDtResult r =
        rp::CalcDt(SEH->value(), SEK->value(), SEL->value(), EDa->text().toStdString(),
                   Edc->text().toStdString(), EdL->text().toStdString(), DecimalSeparator());
    // Recorded on every run, including one that ends in a message, so unusable inputs are not
    // recalculated at each activation.
    FLastKey = InputsKey();
    LbMessage->setText(ToQString(r.Message));
    Lbd->setText(ToQString(r.DText));
    Lbt->setText(ToQString(r.TwoThetaText));
    update();
    FInCalc = false;
}

void TFCalc_dt1::FormActivate() {
    // Coming back to the window recomputes what changed meanwhile.
    if (FCreating || FInCalc) return;
    // An edit normally recalculates at once and leaves the keys equal, so activation then does
    // nothing.
    if (InputsKey() != FLastKey) Calc();
}

void TFCalc_dt1::BBClearClick() {
    // Asks first because clearing the log also drops its undo history.
    if (Prompts().AskYesNo(QString::fromStdString(rp::Tr(rp::kCalcDtClearQuestion)),
                           MsgKind::Confirmation, Answer::No))
        Memo1->clear();
}

void TFCalc_dt1::BBAdd_aclClick() {
    // The constants are logged as typed, whether or not they give a usable result.
    Memo1->appendPlainText(ToQString(rp::CalcDtLogConstants(
        EDa->text().toStdString(), Edc->text().toStdString(), EdL->text().toStdString())));
}

void TFCalc_dt1::BBadd_dtClick() {
    // Logging an unusable combination is an explicit command: its message comes as a box.
    if (!LbMessage->text().isEmpty()) Prompts().ShowMessage(LbMessage->text());
    // The line is added after the box too. d and 2θ come from the labels, so they match the
    // indices only because every index change has already run Calc.
    Memo1->appendPlainText(
        ToQString(rp::CalcDtLogResult(SEH->value(), SEK->value(), SEL->value(),
                                      Lbd->text().toStdString(), Lbt->text().toStdString())));
}

void TFCalc_dt1::SBPrintClick() {
    DM().PrintMemo(*Memo1);
}

void TFCalc_dt1::BBSaveClick() {
    Prompts().ShowMessage(QString::fromStdString(rp::Tr(rp::kCalcDtSaveNotice)));
}

}  // namespace rpgui
