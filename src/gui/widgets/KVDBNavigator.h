#pragma once
// TKVDBNavigator: a bar of up to 20 buttons that moves through and edits the records of a
// dataset reached through a data source (TDataSource below; widgets/DataSetModel.h has the
// one over rp::TKV_DDataSet, other windows may implement it over their own tables).
//
//     auto* nav = new rpgui::TKVDBNavigator(panel);
//     nav->SetDataSource(ds);                       // a TDataSource (not owned)
//     nav->SetVisibleButtons(rpgui::TKVDBNavigator::kDefaultButtons |
//                            rpgui::NavButtonBit(rpgui::nbUButton1));
//     nav->SetAligned(true);                        // the bar fills the width a layout gives it
//     nav->OnUserDef1 = [](rpgui::TKVDBNavigator&, rpgui::TDataSource& ds) { ... };
//     nav->OnDelete = ...;   // replaces the built-in delete while ECleanEnable is set
//
// Buttons: nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel,
// nbRefresh, nbLocate, nbPrint, nbUButton1..8 (indices 0..19). A click on insert, delete,
// edit or refresh calls the matching event when one is set (and a data source is): with
// ECleanEnable that is all, otherwise the built-in action follows. Locate, print and the user
// buttons call their event and then BtnClick. The built-in action (BtnClick) fires
// BeforeAction, performs the record command (delete asks "Delete record?" first while
// ConfirmDelete is set) and fires OnClick.
//
// Enabled states follow the data source: move buttons by Bof/Eof; delete, insert, edit, post,
// cancel by CanModify and the editing state while OldMode is set (without it insert and edit
// stay enabled on read-only datasets).
//
// Layout: c visible buttons share the width; the remainder of width / c is spread one pixel at
// a time by the rule in ComputeLayout. A bar that is not aligned shrinks to a multiple of c.
//
// Errors of a record command (posting an invalid record, a file that cannot be written) are
// not caught by the bar's actions; the button click shows them in the standard error box.
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QAbstractButton;

namespace rpgui {

// The timer of the auto-repeat of prior and next: Start arms it with an interval, after which
// it calls its tick again and again until Stop. The bar takes its timers from the repeat-timer
// factory (QTimer by default), so a test can install timers it fires itself.
class TRepeatTimer {
  public:
    virtual ~TRepeatTimer() = default;
    virtual void Start(int intervalMs) = 0;  // (re)starts the interval
    virtual void SetInterval(int intervalMs) = 0;
    virtual void Stop() = 0;
};
using RepeatTimerFactory =
    std::function<std::unique_ptr<TRepeatTimer>(QObject* owner, std::function<void()> tick)>;
// Installs the factory used for the buttons made from now on (an empty one restores QTimer's)
// and returns the previous one.
RepeatTimerFactory SetRepeatTimerFactory(RepeatTimerFactory factory);

enum TKVNavigateBtn {
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbDelete,
    nbEdit,
    nbPost,
    nbCancel,
    nbRefresh,
    nbLocate,
    nbPrint,
    nbUButton1,
    nbUButton2,
    nbUButton3,
    nbUButton4,
    nbUButton5,
    nbUButton6,
    nbUButton7,
    nbUButton8
};
constexpr int kNavButtonCount = 20;

// A set of buttons: bit i stands for button i.
using TKVButtonSet = uint32_t;
constexpr TKVButtonSet NavButtonBit(TKVNavigateBtn b) {
    return TKVButtonSet(1) << int(b);
}

// The names of the buttons ("FIRST" ... "USER8"): default hints and picture names.
QString NavButtonName(int index);

// What the navigator needs of a dataset: its state, the record commands and change signals.
class TDataSource : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    virtual bool IsActive() const = 0;
    virtual bool IsBof() const = 0;
    virtual bool IsEof() const = 0;
    virtual bool CanModify() const = 0;
    virtual bool IsEditing() const = 0;  // editing or inserting

    virtual void First() = 0;
    virtual void Prior() = 0;
    virtual void Next() = 0;
    virtual void Last() = 0;
    virtual void Insert() = 0;
    virtual void Delete() = 0;
    virtual void Edit() = 0;
    virtual void Post() = 0;
    virtual void Cancel() = 0;
    virtual void Refresh() = 0;

  signals:
    void DataChanged();          // records, values or the current position changed
    void EditingStateChanged();  // browse / edit / insert
    void ActiveStateChanged();   // opened, closed, or another dataset bound
};

// Replacement pictures of the buttons (GFirst ... GUButton8 in button order). An empty
// pixmap leaves the built-in picture.
class TKVGlyph {
  public:
    const QPixmap& Glyph(int index) const { return FGlyphs[size_t(index)]; }
    bool IsEmpty(int index) const { return FGlyphs[size_t(index)].isNull(); }

  private:
    friend class TKVDBNavigator;
    std::array<QPixmap, kNavButtonCount> FGlyphs;
};

class TKVDBNavigator : public QWidget {
    Q_OBJECT
  public:
    using TEditEvent = std::function<void(TKVDBNavigator& sender, TDataSource& ds)>;
    using EKVNavClick = std::function<void(TKVDBNavigator& sender, TKVNavigateBtn button)>;

    static constexpr TKVButtonSet kDefaultButtons = 1023;  // nbFirst ... nbRefresh
    static constexpr int kMinButtonWidth = 20;
    static constexpr int kMinButtonHeight = 18;

    explicit TKVDBNavigator(QWidget* parent = nullptr);
    ~TKVDBNavigator() override;

    // ---- data source ------------------------------------------------------------------
    void SetDataSource(TDataSource* ds);
    TDataSource* DataSource() const { return FDataSource.data(); }

    // ---- buttons ----------------------------------------------------------------------
    void SetVisibleButtons(TKVButtonSet set);
    TKVButtonSet VisibleButtons() const { return FVisible; }
    QAbstractButton* Button(int index) const { return FButtons[size_t(index)]; }
    bool ButtonEnabled(int index) const;
    bool ButtonVisible(int index) const;
    // Sets the replacement picture of one button (a copy is kept) and reloads all pictures.
    void SetGlyph(int index, const QPixmap& pixmap);
    const TKVGlyph& GlyphButtons() const { return FGlyphButtons; }
    void SetFlat(bool flat);
    bool Flat() const { return FFlat; }

    // ---- hints --------------------------------------------------------------------------
    // Entry i replaces the default hint (the button's name) of button i where it is not
    // empty; entries beyond 20 are ignored. Writing exactly the default list clears the
    // custom one. Reading gives the custom list, or the default list while it is empty.
    void SetHints(const QStringList& hints);
    QStringList Hints() const;
    static QStringList DefaultHints();
    // The hints a window of records gives: what each button does to a record, the export
    // buttons (user buttons 1 and 2) to Word and Excel; the other user buttons keep their
    // names.
    static QStringList RecordHints();
    QString ButtonHint(int index) const;

    // ---- behaviour ----------------------------------------------------------------------
    bool ConfirmDelete = true;
    bool ECleanEnable = true;
    bool OldMode = true;
    void SetTabStop(bool on);  // default false: the bar never takes the keyboard focus
    bool TabStop() const { return FTabStop; }
    // Aligned: the bar takes the width its layout gives; not aligned, it shrinks its width
    // to a multiple of the visible-button count.
    void SetAligned(bool aligned);
    bool Aligned() const { return FAligned; }

    // ---- events -------------------------------------------------------------------------
    EKVNavClick BeforeAction, OnClick;
    TEditEvent OnEdit, OnLocate, OnInsert, OnDelete, OnPrint, OnRefresh;
    TEditEvent OnUserDef1, OnUserDef2, OnUserDef3, OnUserDef4, OnUserDef5, OnUserDef6, OnUserDef7,
        OnUserDef8;

    // ---- operations ---------------------------------------------------------------------
    // A click on a button as the mouse gives it (events, then the built-in action).
    void ClickButton(TKVNavigateBtn button);
    // The built-in action of a button with BeforeAction and OnClick.
    virtual void BtnClick(TKVNavigateBtn button);
    // Recomputes the enabled state of every button.
    void UpdateButtonStates();
    int FocusedButton() const { return FFocusedButton; }
    void SetFocusedButton(int index);

    // The layout of a bar: its size and each button's left edge and width. Invisible buttons
    // are placed just right of the bar.
    struct TLayout {
        int width = 0, height = 0;
        std::array<int, kNavButtonCount> left{}, buttonWidth{};
    };
    static TLayout ComputeLayout(int width, int height, TKVButtonSet visible, bool aligned);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Interval of the auto-repeat timer of prior and next (TRepeatTimer): 400 ms to the first
    // repeat, then 100 ms.
    static constexpr int kRepeatDelay = 400;
    static constexpr int kRepeatInterval = 100;

  protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    friend class TKVNavButton;
    void Relayout();
    void LoadPictures();
    void ApplyHints();
    void ButtonPressed(int index);
    const TEditEvent* EventOf(TKVNavigateBtn button) const;

    std::array<QAbstractButton*, kNavButtonCount> FButtons{};
    QPointer<TDataSource> FDataSource;
    TKVButtonSet FVisible = kDefaultButtons;
    TKVGlyph FGlyphButtons;
    QStringList FCustomHints;
    bool FFlat = false;
    bool FTabStop = false;
    bool FAligned = false;
    bool FInLayout = false;
    int FFocusedButton = 0;
};

// The built-in picture of a button (normal and disabled images).
QIcon NavButtonIcon(int index);

}  // namespace rpgui
