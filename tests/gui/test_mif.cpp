// The MIF 22 window: the main window's command hands the chosen array over (the chart title
// stays), and the window holds its parameter fields with their initial texts.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <memory>

#include "MainWindowTest.h"
#include "ScriptedPrompts.h"
#include "gui/peaks/UCalcMIF.h"
#include "gui/shell/Application.h"
#include "gui/shell/Frame.h"
#include "gui/widgets/KVChart.h"

using rpgui::TFCalcMIF;
using rpgui::TMainForm;

// Checks the MIF22 window from outside: one slot reaches it through the main window's command, the
// other two build it directly and read its widgets. The command path runs from a prepared array
// choice, through the copy into the window's `XY`, to the recorded prompts. A failed QCOMPARE or
// QVERIFY returns from its slot at once, so checks that guard a pointer or an index stand before
// the lines that use it.
class TestMif : public MainWindowTest {
    Q_OBJECT
  public:
    TestMif() : MainWindowTest(1200, 800) {}

  private slots:
    void commandCopiesTheArrayAndKeepsTheChartTitle() {
        rp::TKV_GetXYBuffer src("Аморфный");
        for (int i = 0; i < 10; ++i) src.AddXY(10 + i, 100 + i);
        // Bounds the fragment to be copied: x runs from 10 to 19, and 12 to 14 inclusive leaves
        // three points, so index 0 is x = 12 and index 2 is y = 104.
        src.SetXMin(12);
        src.SetXMax(14);
        ChooseArray(src, rp::cmFragment, QStringLiteral("Аморфный"));
        main->AddChild(new TFCalcMIF);  // AskArray needs an active child window
        main->Execute(QStringLiteral("AMif22"));
        QCOMPARE(askedPrompts, QStringList{QStringLiteral("Выбор массива для обработки MIF22")});
        auto* w = qobject_cast<TFCalcMIF*>(main->ActiveChild());
        QVERIFY(w);
        QCOMPARE(w->XY.Count(), 3);
        QCOMPARE(w->XY.GetX(0), 12.0);
        QCOMPARE(w->XY.GetY(2), 104.0);
        // The chosen array carries a caption, yet the chart title must stay empty: only the points
        // are taken over.
        QVERIFY(w->Chart1->Title().isEmpty());
        // "Обновить" is the base command.
        w->ARefresh->trigger();
        QCOMPARE(prompts->Texts(), QStringList{QStringLiteral("Опция отключена")});
    }

    void parameterFields() {
        auto* w = new TFCalcMIF;
        main->AddChild(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("FCalcMIF"));
        QCOMPARE(w->MergeMenus()[0].menu->title(), QStringLiteral("Таблица"));
        QCOMPARE(w->LbFileName->text(), QStringLiteral("DEFAULT1.DAT"));
        const struct {
            QLineEdit* edit;
            const char* label;
            const char* text;
        } edits[] = {{w->EdIOS, "IOS", "1000"},  {w->EdZ, "Z", "10"},
                     {w->EdU, "U", "0"},         {w->EdSigma, "Sigma", "0"},
                     {w->EdEko, "Eko", "0"},     {w->EdBegin, "Начало", "0"},
                     {w->EdEnd, "Конец", "30,0"}};
        // Finds a field's caption through the label's buddy, not its place on screen. A field
        // without such a label inside `PanelParams` gives an empty string, so the comparison
        // fails.
        auto labelOf = [w](QWidget* field) -> QString {
            for (QLabel* l : w->PanelParams->findChildren<QLabel*>())
                if (l->buddy() == field) return l->text();
            return QString();
        };
        for (const auto& e : edits) {
            QCOMPARE(e.edit->text(), QString::fromUtf8(e.text));
            QCOMPARE(labelOf(e.edit), QString::fromUtf8(e.label));
        }
        QCOMPARE(labelOf(w->SELayers), QStringLiteral("Слоев"));
        QCOMPARE(w->SELayers->minimum(), 2);
        QCOMPARE(w->SELayers->maximum(), 9);
        QCOMPARE(w->SELayers->value(), 4);
        QCOMPARE(labelOf(w->SEPackets), QStringLiteral("Число пакетов"));
        QCOMPARE(w->SEPackets->minimum(), 1);
        QCOMPARE(w->SEPackets->maximum(), 200);
        QCOMPARE(w->SEPackets->value(), 40);
        QCOMPARE(w->LbLamda->text(), QStringLiteral("Lamda"));
        QCOMPARE(w->LbPoints->text(), QStringLiteral("Точек"));
        QCOMPARE(w->ModeNorm->title(), QStringLiteral("Нормировка  графика"));
        const auto items = w->ModeNorm->findChildren<QRadioButton*>();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0]->text(), QStringLiteral("На максимальную I"));
        QCOMPARE(items[1]->text(), QStringLiteral("на IOS"));
        QCOMPARE(w->ModeNormIndex(), 1);
        // The panel sits below the result table.
        QVERIFY(w->PanelLeft->isAncestorOf(w->PanelParams));
    }

    // The text must be fixed while the window is built: the default locale is C only during
    // construction, and "30.0" is still expected after Russian is back. Restoring it before the
    // comparison matters, since a failure leaves the slot and would pass the C locale on to later
    // code. The window never went to `AddChild`, so it is deleted here.
    void rangeEndFollowsTheDecimalSeparator() {
        QLocale::setDefault(QLocale::c());
        auto* w = new TFCalcMIF;
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        QCOMPARE(w->EdEnd->text(), QStringLiteral("30.0"));
        delete w;
    }
};

QTEST_MAIN(TestMif)
#include "test_mif.moc"
