// The profile-modelling window: opening by command, adding and deleting elements, the tree
// and the parameter editor with its three messages, the name, the refresh of model, labels
// and residual, saving, loading and appending .kvp files through the file dialogs.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "MainWindowTest.h"
#include "ScriptedPrompts.h"
#include "core/common/FileUtil.h"
#include "core/common/IniFile.h"
#include "core/model/ShapeTable.h"
#include "gui/fitting/UModelProfile.h"
#include "gui/shell/Application.h"
#include "gui/shell/Frame.h"
#include "gui/shell/QtText.h"
#include "gui/widgets/KVChart.h"
#include "gui/widgets/KVComb.h"
#include "gui/widgets/KVStringGrid.h"

using rpgui::TFModelProfile;
using rpgui::TMainForm;

namespace {

// Flattens the list into one QStringList, so a single QCOMPARE checks the count, the order and the
// text of the rows together.
QStringList Lines(const QListWidget* lb) {
    QStringList out;
    for (int i = 0; i < lb->count(); ++i) out << lb->item(i)->text();
    return out;
}

// Reads column 0 of the top-level nodes only. The text carries both the number and the name, as in
// "№1 Симметричный Гаусс", so a comparison also catches wrong renumbering.
QStringList Nodes(const QTreeWidget* tv) {
    QStringList out;
    for (int i = 0; i < tv->topLevelItemCount(); ++i) out << tv->topLevelItem(i)->text(0);
    return out;
}

}  // namespace

// Drives the modelling window the way a user would, through its edits, actions and selections,
// then checks the model, the widgets and the recorded prompts against each other. Messages pile up
// in `prompts` until Clear(), and several slots compare the whole list, so each slot relies on
// starting with an empty record and a new message anywhere shifts later checks.
class TestModel : public MainWindowTest {
    Q_OBJECT
  public:
    TestModel() : MainWindowTest(1300, 900) {}

  private:
    // Opens the window by its command and takes whatever child is active afterwards; the result is
    // null if that child is of another type. A second call in the same slot gives another window
    // with its own model: in savesLoadsAndAppends its first element is №1 although the earlier
    // window already holds two.
    TFModelProfile* Open() {
        main->Execute(QStringLiteral("AModelProfile"));
        auto* w = qobject_cast<TFModelProfile*>(main->ActiveChild());
        if (w) w->resize(w->sizeHint());
        return w;
    }
    // Adds an element of `kind` at x with height y and width w.
    void Add(TFModelProfile* w, int kind, const QString& x, const QString& y, const QString& wd) {
        // The combo is set by the kind's number written as text, not by a list row. The two differ
        // by one: opensWithItsDefaults finds row 0 with the text "1".
        w->LCB->SetComboText(QString::number(kind));
        w->edx->setText(x);
        w->edy->setText(y);
        w->edw->setText(wd);
        // The edits keep their texts after the add, so a later APADD that changes only one of them
        // reuses the rest.
        w->APADD->trigger();
    }

  private slots:
    void opensWithItsDefaults() {
        TFModelProfile* w = Open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Моделирование профиля"));
        QCOMPARE(w->LCB->ItemIndex(), 0);
        QCOMPARE(w->LCB->ComboText(), QStringLiteral("1"));
        // One row for each entry of the shape table, so a kind added there shows up here without a
        // change to this check.
        QCOMPARE(w->LCB->count(), static_cast<int>(rp::ShapeTable().size()));
        QCOMPARE(w->LCB->itemText(4), QStringLiteral("Симметричный Пирсон"));
        QCOMPARE(w->LCB->itemText(5), QStringLiteral("Симметричный псевдо-Фойгт"));
        QCOMPARE(w->LCB->itemText(10), QStringLiteral("Асимметричный Пирсон"));
        QCOMPARE(w->Model.RunningNumber(), 0);
        QCOMPARE(w->edx->text(), QStringLiteral("5"));
        QCOMPARE(w->edy->text(), QStringLiteral("100"));
        QCOMPARE(w->edw->text(), QStringLiteral("1"));
        QCOMPARE(w->edx0->text(), QStringLiteral("0"));
        QCOMPARE(w->Edit2->text(), QStringLiteral("10"));
        // Numbers are typed and shown with a decimal comma throughout the window; "0,1" is one
        // tenth.
        QCOMPARE(w->Edit3->text(), QStringLiteral("0,1"));
        QCOMPARE(w->SpinEdit1->value(), 100);
        QVERIFY(!w->CB_title->isChecked());
        QCOMPARE(w->RGModyIndex(), 1);
        QCOMPARE(w->RGMody->title(), QStringLiteral("Модификация"));
        QCOMPARE(w->PCSettings->tabText(0), QStringLiteral("Максимум"));
        QCOMPARE(w->PCSettings->tabText(1), QStringLiteral("Профиль"));
        QCOMPARE(w->PCSettings->tabText(2), QStringLiteral("График"));
        // The arrays, offered in component order; the base's table commands are hidden.
        QCOMPARE(w->XY.Caption(), std::string("Модельный массив данных"));
        QCOMPARE(w->KV_Err.Caption(), std::string("Невязка"));
        QCOMPARE(w->KV_Source.Caption(), std::string("Исходный массив"));
        // Compares addresses, so the list must hold the window's own arrays, in this order, not
        // equal copies.
        QCOMPARE(w->OfferedArrays(),
                 (std::vector<rp::TKV_GetXY*>{&w->XY, &w->KV_Err, &w->KV_Source}));
        QCOMPARE(w->SeriesErr.Color, 0xFF0000u);
        QCOMPARE(w->SeriesErr.Title, std::string("Разность"));
        QCOMPARE(w->SeriesSource.Title, std::string("Исходный"));
        QVERIFY(w->SG->isHidden());
        for (QAction* a : {w->APrint, w->AWord, w->AExcel, w->ATLoad, w->ATSave, w->AExcelFile})
            QVERIFY2(!a->isVisible() && !a->isEnabled(), qPrintable(a->objectName()));
        QCOMPARE(w->APADD->text(), QStringLiteral("Добавить элемент"));
        QCOMPARE(w->ACalc->text(), QStringLiteral("Расчет параметров"));
        // The action can be triggered, but it answers only with the message that processing is
        // blocked.
        w->ACalc->trigger();
        QCOMPARE(prompts->Texts(), QStringList{QStringLiteral("Обработка заблокирована!")});
    }

    void addsSelectsAndDeletes() {
        TFModelProfile* w = Open();
        w->APADD->trigger();  // the defaults: Gauss at 5, 100, 1
        QCOMPARE(Nodes(w->TV), QStringList{QStringLiteral("№1 Симметричный Гаусс")});
        // The first node is selected and shown.
        QCOMPARE(w->CurrentElement(), 0);
        // Rows read "name = value" in parameter order. The row number is also the index taken by
        // GetParam, ParamStep and ParamMode, as editsParametersAndName shows with row 2.
        QCOMPARE(Lines(w->LB),
                 (QStringList{QStringLiteral("Position = 5"), QStringLiteral("Multiplier = 100"),
                              QStringLiteral("Width = 1")}));
        QCOMPARE(w->LB->currentRow(), 0);
        QCOMPARE(w->EParam->text(), QStringLiteral("5"));
        QCOMPARE(w->EStep->text(), QStringLiteral("1"));
        QCOMPARE(w->EdName->text(), QStringLiteral("Симметричный Гаусс"));
        QCOMPARE(w->StatusPanelText(1), QStringLiteral("Симметричный Гаусс"));
        // This expected text differs from the one above by a single look-alike letter. Retyping
        // it, or copying the line above, makes the comparison fail.
        QCOMPARE(w->StatusPanelText(2), QStringLiteral("Симметричный Гауcс"));  // Latin c

        Add(w, rp::pkPirson_A, QStringLiteral("31,5"), QStringLiteral("250"),
            QStringLiteral("0,4"));
        QCOMPARE(w->TV->topLevelItemCount(), 2);
        QCOMPARE(w->CurrentElement(), 0);  // a selection stays where it was
        // Copies of one icon share a cacheKey, so different keys show that the two kinds got
        // different pictures.
        QVERIFY(w->TV->topLevelItem(1)->icon(0).cacheKey() !=
                w->TV->topLevelItem(0)->icon(0).cacheKey());
        w->TV->setCurrentItem(w->TV->topLevelItem(1));
        // An asymmetric kind turns the single width from the edit into two equal ones, 0,4 on the
        // left and on the right. The degree has no edit in Add and starts at 1,5.
        QCOMPARE(
            Lines(w->LB),
            (QStringList{QStringLiteral("Position = 31,5"), QStringLiteral("Multiplier = 250"),
                         QStringLiteral("Width_Left = 0,4"), QStringLiteral("Width_Right = 0,4"),
                         QStringLiteral("Degree = 1,5")}));
        QCOMPARE(w->StatusPanelText(2), QStringLiteral("Асимметричный Пирсон VII"));

        // Bad input: the message, and the elements stay as they were.
        w->edw->setText(QStringLiteral("abc"));
        w->APADD->trigger();
        QCOMPARE(prompts->Texts(), QStringList{QStringLiteral("Ошибочные параметры !!!!")});
        w->edw->setText(QStringLiteral("0"));  // a width the shapes refuse
        w->APADD->trigger();
        // The count grows from one to two, so the zero width was refused with a message of its
        // own, although it is a valid number.
        QCOMPARE(prompts->Texts().size(), 2);
        QCOMPARE(w->TV->topLevelItemCount(), 2);
        // A refused add must not use up a number: after two good adds and two refused ones the
        // counter is still 2, so the next element becomes №3.
        QCOMPARE(w->Model.RunningNumber(), 2);

        // Deleting does not renumber; the editor follows the new selection.
        w->APDel->trigger();
        // The second element was the selected one, so it is removed and the selection falls back
        // to the first.
        QCOMPARE(w->Model.Count(), 1);
        QCOMPARE(w->CurrentElement(), 0);
        QCOMPARE(w->EdName->text(), QStringLiteral("Симметричный Гаусс"));
        // With one element left the new one is still №3, because numbers come from the running
        // counter and not from the count.
        Add(w, rp::pkKoshi, QStringLiteral("7"), QStringLiteral("10"), QStringLiteral("1"));
        QCOMPARE(Nodes(w->TV), (QStringList{QStringLiteral("№1 Симметричный Гаусс"),
                                            QStringLiteral("№3 Симметричный Коши")}));
        w->APDel->trigger();
        w->APDel->trigger();
        QCOMPARE(w->Model.Count(), 0);
        // With the last element gone the index is -1, and the name, the status panel and the
        // parameter list must be emptied too, or they would show an element that no longer exists.
        QCOMPARE(w->CurrentElement(), -1);
        QVERIFY(w->EdName->text().isEmpty());
        QVERIFY(w->StatusPanelText(1).isEmpty());
        QCOMPARE(w->LB->count(), 0);
        w->APDel->trigger();  // nothing selected: nothing happens
    }

    void editsParametersAndName() {
        TFModelProfile* w = Open();
        Add(w, rp::pkKoshi, QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("2"));
        // Row 2 is the width, after Position in row 0 and Multiplier in row 1.
        w->LB->setCurrentRow(2);
        QCOMPARE(w->EParam->text(), QStringLiteral("2"));
        w->EParam->setText(QStringLiteral("1,5"));
        w->EStep->setText(QStringLiteral("0,5"));
        w->SetRGModyIndex(3);
        // One click applies value, step and mode together to the selected parameter. The list row
        // must be rewritten as well, hence the check of its text below.
        w->SBSetParam->click();
        QVERIFY(prompts->Texts().isEmpty());
        // The reference is used down to the end of the slot, so adding or deleting elements after
        // this point could leave it pointing at a removed or different one.
        const rp::TKV_GetXY_Func& f = w->Model.Func(0);
        QCOMPARE(f.GetParam(2), 1.5);
        QCOMPARE(f.ParamStep(2), 0.5);
        QCOMPARE(f.ParamMode(2), 3);
        QCOMPARE(w->LB->item(2)->text(), QStringLiteral("Width = 1,5"));

        // Three independent steps, each with its own message and its old value back.
        w->EParam->setText(QStringLiteral("0"));
        w->EStep->setText(QStringLiteral("шаг"));
        w->SetRGModyIndex(5);
        w->SBSetParam->click();
        // The value message comes before the step message. The mode 5 is still stored although
        // both texts were refused, so one failure does not stop the steps after it.
        QCOMPARE(prompts->Texts(), (QStringList{QStringLiteral("Недопустимое значение параметра !"),
                                                QStringLiteral("Недопустимое значение шага !")}));
        QCOMPARE(f.GetParam(2), 1.5);
        QCOMPARE(f.ParamStep(2), 0.5);
        QCOMPARE(f.ParamMode(2), 5);
        QCOMPARE(w->EParam->text(), QStringLiteral("1,5"));
        QCOMPARE(w->EStep->text(), QStringLiteral("0,5"));
        // Another parameter shows its own value, step and mode.
        w->LB->setCurrentRow(1);
        QCOMPARE(w->EParam->text(), QStringLiteral("100"));
        QCOMPARE(w->RGModyIndex(), 1);
        // "Принять" with no parameter selected does nothing.
        prompts->Clear();
        // Row -1 clears the selection. The text "x" would be refused for a real parameter, so the
        // silence proves that the click stops before reading the edits.
        w->LB->setCurrentRow(-1);
        w->EParam->setText(QStringLiteral("x"));
        w->SBSetParam->click();
        QVERIFY(prompts->Texts().isEmpty());

        // The name: the node keeps its number, the status bar follows.
        QTest::keyClicks(w->EdName, QStringLiteral(" 111"));
        QCOMPARE(QString::fromStdString(f.Caption()), QStringLiteral("Симметричный Коши 111"));
        QCOMPARE(w->TV->topLevelItem(0)->text(0), QStringLiteral("№1 Симметричный Коши 111"));
        QCOMPARE(w->StatusPanelText(1), QStringLiteral("Симметричный Коши 111"));
    }

    void refreshDrawsModelLabelsAndResidual() {
        TFModelProfile* w = Open();
        Add(w, rp::pkGauss, QStringLiteral("3"), QStringLiteral("100"), QStringLiteral("1"));
        Add(w, rp::pkKoshi_A, QStringLiteral("6"), QStringLiteral("50"), QStringLiteral("0,5"));
        w->Edit2->setText(QStringLiteral("999"));  // X2 plays no part
        w->ARefresh->trigger();
        QCOMPARE(w->XY.Count(), 100);
        QCOMPARE(w->XY.GetX(0), 0.0);
        // The grid is start + i * step: 0 + 99 * 0,1 = 9,9 for the last of 100 points. The
        // tolerance allows for rounding, since 0.1 has no exact binary form.
        QVERIFY(qAbs(w->XY.GetX(99) - 9.9) < 1e-12);
        // The model array holds the sum of the elements as ValueAt gives it, taken at the grid's
        // own x rather than at a literal 3.
        QCOMPARE(w->XY.GetY(30), w->Model.ValueAt(w->XY.GetX(30)));
        QCOMPARE(w->KV_Err.Count(), 0);  // no measured array
        QVERIFY(w->LabelTexts().isEmpty());

        // Labels at the tops, and the residual against a measured array.
        w->CB_title->setChecked(true);
        // Twenty points at a constant height of 30, with x from 2 to 6.75. This grid differs on
        // purpose from the model's, so the checks below can tell which one the residual uses.
        for (int i = 0; i < 20; ++i) w->KV_Source.AddXY(2 + 0.25 * i, 30);
        w->ARefresh->trigger();
        QCOMPARE(w->LabelTexts(), (QStringList{QStringLiteral("Симметричный Гаусс"),
                                               QStringLiteral("Асимметричный Коши")}));
        QCOMPARE(w->SeriesLabels.Count(), 2);
        // The label of the second element stands at its position, 6, and at its multiplier, 50.
        QCOMPARE(w->SeriesLabels.X(1), 6.0);
        QCOMPARE(w->SeriesLabels.Y(1), 50.0);
        // The residual has a point for each measured one, 20 here, not for each of the 100 model
        // points.
        QCOMPARE(w->KV_Err.Count(), 20);
        // Point 4 lies at 2 + 0.25 * 4 = 3, the top of the Gauss. The sign is measured minus
        // model, so the residual is negative where the model is higher.
        QCOMPARE(w->KV_Err.GetY(4), 30 - w->Model.ValueAt(3));

        // A grid text that is not a number: the conversion error, and nothing changes.
        w->edx0->setText(QStringLiteral("x1"));
        w->ARefresh->trigger();
        QCOMPARE(prompts->Texts(),
                 QStringList{QStringLiteral("'x1' is not a valid floating point value")});
        // The old curve and labels survive, so the grid texts have to be converted before the
        // arrays are cleared.
        QCOMPARE(w->XY.Count(), 100);
        QCOMPARE(w->LabelTexts().size(), 2);
        w->CB_title->setChecked(false);
        w->edx0->setText(QStringLiteral("0"));
        // Switching the check box off is followed by a refresh before the labels are expected to
        // be gone.
        w->ARefresh->trigger();
        QVERIFY(w->LabelTexts().isEmpty());
        QCOMPARE(w->SeriesLabels.Count(), 0);
    }

    void savesLoadsAndAppends() {
        TFModelProfile* w = Open();
        Add(w, rp::pkGauss, QStringLiteral("31,7"), QStringLiteral("1200"), QStringLiteral("0,3"));
        Add(w, rp::pkPirson_A, QStringLiteral("45,1"), QStringLiteral("800"),
            QStringLiteral("0,25"));
        // The point count, the start and the step all differ from the defaults, so the later load
        // can be seen to restore them and the append to leave them alone.
        w->SpinEdit1->setValue(840);
        w->edx0->setText(QStringLiteral("20"));
        w->Edit3->setText(QStringLiteral("0,04"));
        const QString file = Path(QStringLiteral("model.kvp"));

        // Answers must be queued before the action that opens the dialog. The cancelled save comes
        // first, while the file does not exist yet, so its absence proves that nothing was
        // written.
        prompts->QueueFileCancel();
        w->APSave->trigger();
        QVERIFY(!QFile::exists(file));
        prompts->QueueFile(file);
        w->APSave->trigger();
        // Two save dialogs have been asked for by now; last() takes the one that was given the
        // file name.
        const rpgui::FileDialogOptions o =
            prompts->CallsOf(ScriptedPrompts::CallKind::SaveFile).last().file;
        QCOMPARE(o.title, QStringLiteral("Сохранение параметров профиля"));
        QCOMPARE(o.filter, QStringLiteral("KV Profile (*.kvp)|*.kvp"));
        QCOMPARE(o.fileName, QStringLiteral("Export"));
        const rp::TIniFile ini = rp::TIniFile::Open(rpgui::ToFileName(file));
        // Numbers are stored as text with the decimal comma, just as they are typed.
        QCOMPARE(ini.ReadString("PROFILE", "step", ""), std::string("0,04"));
        // Sections count from 0, so ELEM_1 is the second element, the one the tree shows as №2.
        // Its parameter 0 is the position.
        QCOMPARE(ini.ReadString("ELEM_1", "Param_Var_0", ""), std::string("45,1"));
        // Five parameters for the asymmetric Pirson: position, multiplier, left and right width,
        // degree.
        QCOMPARE(ini.ReadInteger("ELEM_1", "Count", 0), 5LL);

        // Appending twice numbers on from the running number; the grid stays.
        TFModelProfile* v = Open();
        v->APADD->trigger();
        // The file holds two elements, so the first pass adds №2 and №3 and the second №4 and №5
        // after the existing №1.
        for (int k = 0; k < 2; ++k) {
            prompts->QueueFile(file);
            v->APAppend->trigger();
        }
        QCOMPARE(Nodes(v->TV), (QStringList{QStringLiteral("№1 Симметричный Гаусс"),
                                            QStringLiteral("№2 Симметричный Гаусс"),
                                            QStringLiteral("№3 Асимметричный Пирсон VII"),
                                            QStringLiteral("№4 Симметричный Гаусс"),
                                            QStringLiteral("№5 Асимметричный Пирсон VII")}));
        // The file says 840 points, yet an append leaves the window's 100.
        QCOMPARE(v->SpinEdit1->value(), 100);
        QCOMPARE(v->CurrentElement(), 0);

        // Loading replaces the elements and the grid, and selects the first element.
        prompts->QueueFile(file);
        v->APLoad->trigger();
        const rpgui::FileDialogOptions lo =
            prompts->CallsOf(ScriptedPrompts::CallKind::OpenFile).last().file;
        QCOMPARE(lo.title, QStringLiteral("Чтение параметров профиля"));
        QCOMPARE(lo.filter, QStringLiteral("Kvorn Profile  (*.kvp)|*.kvp"));
        // Loading starts the numbering again at 1, although the counter had reached 5 in this
        // window.
        QCOMPARE(Nodes(v->TV), (QStringList{QStringLiteral("№1 Симметричный Гаусс"),
                                            QStringLiteral("№2 Асимметричный Пирсон VII")}));
        QCOMPARE(v->SpinEdit1->value(), 840);
        QCOMPARE(v->edx0->text(), QStringLiteral("20"));
        QCOMPARE(v->Edit3->text(), QStringLiteral("0,04"));
        QCOMPARE(v->CurrentElement(), 0);
        QCOMPARE(v->EdName->text(), QStringLiteral("Симметричный Гаусс"));
        // Parameter 2 is the left width, saved as "0,25" and read back as a number.
        QCOMPARE(v->Model.Func(1).GetParam(2), 0.25);
        QVERIFY(prompts->Texts().isEmpty());

        // A file with an element of no known kind: the others load, the message names it.
        {
            rp::TIniFile edit(rpgui::ToFileName(file));
            // Overwrites the kind of the first element only. UpdateFile has to run before the load
            // below, which reads the file from disk.
            edit.WriteInteger("ELEM_0", "ID", 6);
            edit.UpdateFile();
        }
        prompts->QueueFile(file);
        v->APLoad->trigger();
        // The surviving element becomes №1 although it comes from ELEM_1: numbers follow the
        // elements actually loaded, not the sections of the file.
        QCOMPARE(Nodes(v->TV), QStringList{QStringLiteral("№1 Асимметричный Пирсон VII")});
        QCOMPARE(prompts->Texts(),
                 QStringList{
                     QStringLiteral("Элемент ELEM_0 пропущен: неизвестный тип элемента (ID=6)")});

        // A cancelled dialog, or a file that cannot be read, leaves the window as it was.
        prompts->Clear();
        prompts->QueueFileCancel();
        v->APLoad->trigger();
        prompts->QueueFile(Path(QStringLiteral("missing.kvp")));
        v->APLoad->trigger();
        // The single message belongs to the missing file; the cancelled dialog stays silent.
        QCOMPARE(prompts->Texts().size(), 1);
        // The element from the previous load is still there, so the model may be emptied only
        // after the file has been read successfully.
        QCOMPARE(v->Model.Count(), 1);
        QCOMPARE(v->TV->topLevelItemCount(), 1);
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the private slots in the
// order they are declared.
QTEST_MAIN(TestModel)
#include "test_model.moc"
