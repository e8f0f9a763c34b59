// The typical request, end to end, driven only as a user drives the program: mouse clicks
// on the menus, buttons and controls, keys typed into the fields and the real file dialogs.
// A .da3 made from a real powder pattern is opened, "Стандартная обработка" runs on a
// fragment typed into the array selection, the smoothing and the background are accepted,
// "Параметры одиночного максимума" measures the processed array, and "Сохранить данные
// как..." writes it. The file must hold, point for point, what the batch tool's smoothing and
// background steps make of the same fragment.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QWindow>
#include <QtTest>
#include <cmath>
#include <functional>
#include <vector>

#include "app/CommandWiring.h"
#include "core/common/FileUtil.h"
#include "core/files/TextFormats.h"
#include "core/files/max2data.h"
#include "core/formats/ProfileFormats.h"
#include "core/preprocessing/UKVCalcExp.h"
#include "gui/fitting/UCalcMaxOne.h"
#include "gui/preprocessing/USelectCalc.h"
#include "gui/preprocessing/Ukv_StandartCalc.h"
#include "gui/shell/Application.h"
#include "gui/shell/Frame.h"
#include "gui/shell/QtText.h"
#include "gui/shell/USelectData.h"
#include "gui/widgets/KVComb.h"
#include "gui/widgets/KVStringGrid.h"
#include "gui/windows/Ukv_DA3.h"

using namespace rpgui;

namespace {

const char* const kPattern = "/usr/share/fityk/samples/SiC_Zn.dat";
// The fragment typed into the array selection: the strongest maximum of the pattern.
const char* const kFrom = "41,5";
const char* const kTo = "45";

// Messages nobody expected (an error box would hold the test): their texts, then closed.
QStringList gUnexpected;

// One dialog of a command: it is taken when it is of class T and worked by `act`.
struct TDialogStep {
    std::function<bool(QWidget*)> take;
};
template <class T>
TDialogStep Step(std::function<void(T&)> act) {
    return {[act](QWidget* w) {
        auto* d = qobject_cast<T*>(w);
        if (d) act(*d);
        return d != nullptr;
    }};
}

// What a file dialog shows: its typed name and whether its button takes it.
QString FileDialogState(QFileDialog& d) {
    auto* edit = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* box = d.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* accept = box ? qobject_cast<QPushButton*>(box->buttons().value(0)) : nullptr;
    return QStringLiteral(" (name '%1', button %2)")
        .arg(edit ? edit->text() : QString(),
             accept ? (accept->isEnabled() ? "enabled" : "disabled") : "absent");
}

// Runs `trigger` (a click that runs a command and returns when the command has ended); the
// modal dialogs the command shows are worked by `steps`, in order. Progress dialogs are
// waited for; any other modal widget is taken for a message nobody expected, noted and
// closed. A dialog still open long after its step was done (a click or key that did not
// reach it) is noted and closed too, so that the test fails with its name instead of
// waiting for ever. Returns the number of steps that found their dialog.
int Drive(const std::function<void()>& trigger, const std::vector<TDialogStep>& steps) {
    size_t next = 0;
    QPointer<QWidget> last, unexposed;
    QElapsedTimer sinceStep, sinceShown;
    QTimer timer;
    timer.setInterval(25);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal == last && modal->isVisible() && sinceStep.elapsed() > 60000) {
            auto* files = qobject_cast<QFileDialog*>(modal);
            gUnexpected << QStringLiteral("left open after its step: ") +
                               QString::fromLatin1(modal->metaObject()->className()) +
                               (files ? FileDialogState(*files) : QString());
            last = nullptr;
            modal->close();
            return;
        }
        if (!modal || modal == last || qobject_cast<QProgressDialog*>(modal)) return;
        // Under a real display the window shows a moment after it is asked to. On a loaded
        // machine Xvfb's exposure of a dialog can go missing altogether (the dialog stays an
        // unpainted black box); its widgets take the test's clicks and keys all the same, so
        // after a few seconds it is worked unexposed.
        if (!modal->isVisible() || !modal->windowHandle()) return;
        if (!modal->windowHandle()->isExposed()) {
            if (unexposed != modal) {
                unexposed = modal;
                sinceShown.start();
            }
            if (sinceShown.elapsed() < 3000) return;
        }
        // A dialog Xvfb never exposed is not made the active window either (there is no
        // window manager), and keys typed without focus are taken differently (a file dialog
        // then keeps a folder its completion selected on the way, and Enter opens that folder
        // instead of taking the name): it is made active, as a window manager would.
        if (QApplication::activeWindow() != modal) QApplication::setActiveWindow(modal);
        if (next < steps.size() && steps[next].take(modal)) {
            last = modal;  // a dialog reused for the next call is seen again once hidden
            sinceStep.start();
            ++next;
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) gUnexpected << box->text();
        modal->close();
    });
    timer.start();
    trigger();
    timer.stop();
    return int(next);
}

template <class T>
bool Drive(const std::function<void()>& trigger, std::function<void(T&)> act) {
    return Drive(trigger, {Step<T>(std::move(act))}) == 1;
}

void Click(QWidget* w) {
    QVERIFY2(w && w->isVisible() && w->isEnabled(), w ? qPrintable(w->objectName()) : "null");
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

// Opens the menus of `path` with the mouse, from the menu bar, and clicks its last item.
void ClickMenu(QMenuBar* bar, const QStringList& path) {
    QAction* top = nullptr;
    for (QAction* a : bar->actions())
        if (a->text() == path[0] && a->isVisible()) top = a;
    QVERIFY2(top, qPrintable(path[0]));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(top).center());
    QMenu* menu = top->menu();
    QTRY_VERIFY(menu->isVisible());
    for (int i = 1; i < path.size(); ++i) {
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == path[i]) item = a;
        QVERIFY2(item && item->isEnabled(), qPrintable(path[i]));
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(item).center());
        if (!item->menu()) return;  // the click ran the command
        menu = item->menu();
        QTRY_VERIFY(menu->isVisible());
    }
}

// A real file dialog answered as a user would: the full name typed into its name field, Enter.
void TypeFileName(QFileDialog& d, const QString& path) {
    auto* edit = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    Click(edit);
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, path);
    QTest::keyClick(edit, Qt::Key_Return);
}

// A field of the array selection: selected with the mouse, retyped from the keyboard.
void Retype(QLineEdit* edit, const QString& text) {
    Click(edit);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

// Moves the tree's cursor with the arrow keys until it stands on `target`.
void ArrowTo(QTreeWidget* tree, QTreeWidgetItem* target) {
    QVERIFY(target);
    const bool down =
        !tree->currentItem() || tree->indexOfTopLevelItem(tree->currentItem()) < 0 ||
        tree->visualItemRect(target).top() > tree->visualItemRect(tree->currentItem()).top();
    for (int i = 0; i < 50 && tree->currentItem() != target; ++i)
        QTest::keyClick(tree->viewport(), down ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(tree->currentItem(), target);
}

// Clicks the copy mode `mode` on its round mark (a click right of the text misses it).
void ClickMode(TFSelectData& d, int mode) {
    QRadioButton* b = d.RGD->findChildren<QRadioButton*>().value(mode);
    QVERIFY(b && b->isVisible() && b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(b->height() / 2, b->height() / 2));
    QVERIFY(b->isChecked());
}

// The operation of the chooser: its drop-down list opened with the mouse, the item reached
// with the arrow keys and taken with Enter.
void Choose(TKVLookupComboBox* box, const QString& text) {
    Click(box);
    QAbstractItemView* list = box->view();
    QTRY_VERIFY(list->isVisible());
    const int row = box->findText(text);
    QVERIFY(row >= 0);
    for (int i = 0; i < 20 && list->currentIndex().row() != row; ++i)
        QTest::keyClick(list, list->currentIndex().row() < row ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_COMPARE(box->currentText(), text);
}

// The points of a profile file as its reader gives them.
void ReadProfile(const QString& file, rp::TKV_GetXYBuffer& a) {
    rp::LoadByExtension(a, ToFileName(file));
}

}  // namespace

class TestTypicalRequest : public QObject {
    Q_OBJECT
    QTemporaryDir FDir;
    TMainForm* FMain = nullptr;

    QString Path(const QString& name) const { return FDir.filePath(name); }

  private slots:
    void initTestCase() {
        if (!QFile::exists(kPattern)) QSKIP("the fityk sample pattern is not installed");
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        InitApplication(*qApp);
        WireProgramCommands();
        FMain = StartUp();
        FMain->resize(1400, 900);
        FMain->show();
        QVERIFY(QTest::qWaitForWindowExposed(FMain));
        QApplication::setActiveWindow(FMain);
    }
    void cleanupTestCase() {
        if (FMain) ShutDown();
    }

    void typicalRequest() {
        // The .da3 file of the real pattern.
        rp::TKV_GetXYBuffer pattern;
        rp::ReadTXT(pattern, rp::ReadWholeFile(kPattern), kPattern);  // two columns of text
        QCOMPARE(pattern.Count(), 4001);
        const QString da3 = Path("sic_zn.da3");
        rp::SaveToDA3(pattern, ToFileName(da3));

        // "&Open...": the real open dialog, the name typed.
        QVERIFY(Drive<QFileDialog>(
            [&] {
                ClickMenu(FMain->menuBar(), {"&Файл", "&Open..."});
            },
            [&](QFileDialog& d) { TypeFileName(d, da3); }));
        auto* data = qobject_cast<TFKV_DA3*>(FMain->ActiveChild());
        QVERIFY2(data, qPrintable(gUnexpected.join(" | ")));
        QCOMPARE(data->windowTitle(), da3);

        // "Стандартная обработка" on a typed fragment.
        QVERIFY(Drive<TFSelectData>(
            [&] {
                ClickMenu(FMain->menuBar(), {"&Расчет", "Стандартная обработка"});
            },
            [&](TFSelectData& d) {
                ArrowTo(d.TV, d.NodeOf(&data->KV_GetXYforSeries1));
                ClickMode(d, 1);  // "Выделенный фрагмент"
                Retype(d.Lbfx1, kFrom);
                Retype(d.Lbfx2, kTo);
                Click(d.OKButton);
            }));
        auto* standard = qobject_cast<Tf_Standart_calc*>(FMain->ActiveChild());
        QVERIFY(standard);
        QVERIFY(standard->windowTitle().startsWith(QStringLiteral("Стандартная обработка — ")));

        // Smoothing, accepted in its dialog and in the window; then the background the same.
        const struct {
            const char* operation;
        } steps[] = {{"Сглаживание"}, {"Отделение фона (по МНК)"}};
        for (const auto& s : steps) {
            Choose(standard->OperationBox, QString::fromUtf8(s.operation));
            QVERIFY(Drive<TFSelectCalc>([&] { Click(standard->BBExec); },
                                        [&](TFSelectCalc& d) { Click(d.BBOk); }));
            Click(standard->BBAccept);
            QVERIFY(!standard->BBAccept->isEnabled());
        }

        // "Параметры одиночного максимума" on the processed array, then "Обновить".
        QVERIFY(Drive<TFSelectData>(
            [&] {
                ClickMenu(FMain->menuBar(), {"&Расчет", "Параметры одиночного максимума"});
            },
            [&](TFSelectData& d) {
                ArrowTo(d.TV, d.NodeOf(&standard->KV_Calc));
                ClickMode(d, 0);  // "Весь массив"
                Click(d.OKButton);
            }));
        auto* peak = qobject_cast<TFCalcMaxOne*>(FMain->ActiveChild());
        QVERIFY(peak);
        QCOMPARE(peak->XY.Count(), standard->KV_Calc.Count());
        Click(peak->ToolBarTable->widgetForAction(peak->ARefresh));
        QTRY_VERIFY(!peak->SG->Cell(1, 1).isEmpty());  // the position of the maximum

        // "Сохранить данные как...": the processed array of the standard window, to a .txt.
        const QString saved = Path("processed.txt");
        QCOMPARE(
            Drive(
                [&] {
                    ClickMenu(FMain->menuBar(), {"&Файл", "Экспорт", "Сохранить данные как..."});
                },
                {Step<TFSelectData>([&](TFSelectData& d) {
                     ArrowTo(d.TV, d.NodeOf(&standard->KV_Calc));
                     Click(d.OKButton);
                 }),
                 Step<QFileDialog>([&](QFileDialog& f) { TypeFileName(f, saved); })}),
            2);
        QTRY_VERIFY(QFile::exists(saved));
        QVERIFY2(gUnexpected.isEmpty(), qPrintable(gUnexpected.join(" | ")));

        // What the batch tool makes of the same fragment: its smoothing and background steps
        // with their defaults (the dialogs' starting settings), written by the same writer.
        rp::TKV_GetXYBuffer opened;
        rp::LoadByExtension(opened, ToFileName(da3));
        opened.SetXMin(41.5);
        opened.SetXMax(45);
        rp::TKV_GetXYBuffer fragment, smoothed, expected;
        fragment.AddFragment(opened);
        rp::TKV_SmoothALL smooth;
        smooth.SetSmoothMode(1);  // cubic
        smooth.SetWidthOfBase(5);
        smooth.SetSource(&fragment);
        smooth.SetDistance(&smoothed);
        smooth.Execute();
        rp::TKV_DelFon fon;
        fon.SetLeftPoint(0);
        fon.SetRightPoint(smoothed.Count() - 1);
        fon.SetMode(3);
        fon.SetSource(&smoothed);
        fon.SetDistance(&expected);
        fon.Execute();
        rp::SaveByExtension(expected, ToFileName(Path("expected.txt")));

        rp::TKV_GetXYBuffer got, want;
        ReadProfile(saved, got);
        ReadProfile(Path("expected.txt"), want);
        QCOMPARE(got.Count(), fragment.Count());
        QVERIFY(got.Count() > 100);
        QCOMPARE(got.XVector(), want.XVector());
        QCOMPARE(got.YVector(), want.YVector());
        // The window's processed array is the batch result itself, not only as printed; the
        // results the background step lifts above zero are drawn at random in 0.00001 …
        // 0.00002 by each run.
        // The window's dataset and the batch tool's reader may differ in the last bit of an
        // abscissa (WAVE/1000 against WAVE*0.001), hence the relative 1e-12.
        QCOMPARE(standard->KV_Calc.Count(), expected.Count());
        auto close = [](double a, double b) { return std::fabs(a - b) <= 1e-12 * std::fabs(b); };
        for (int i = 0; i < expected.Count(); ++i) {
            QVERIFY2(close(standard->KV_Calc.GetX(i), expected.GetX(i)),
                     qPrintable(QString::number(i)));
            const double a = standard->KV_Calc.GetY(i), b = expected.GetY(i);
            if (b > 2e-5)
                QVERIFY2(close(a, b), qPrintable(QString("%1: %2 %3").arg(i).arg(a).arg(b)));
            else
                QVERIFY(a >= 1e-5 && a <= 2e-5);
        }
    }
};

QTEST_MAIN(TestTypicalRequest)
#include "test_typical_request.moc"
