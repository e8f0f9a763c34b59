/*
 * Shows a row of buttons that move through, edit and refresh the records of a data source. A
 * click, a held button's timer tick or the space key ends in ClickButton, which runs the handler
 * assigned to that button and then, unless the handler replaces it, the built-in action in
 * BtnClick. The data source reports changes through signals, and UpdateButtonStates answers them
 * by enabling the buttons that make sense at that moment. Size changes and changes of the visible
 * set go through Relayout, which applies the widths worked out by ComputeLayout. Button indexes
 * tie the names, pictures, hints, visibility bits and widgets together, so their order must agree
 * everywhere.
 */
#include "gui/widgets/KVDBNavigator.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <utility>

#include "gui/shell/AppHint.h"
#include "gui/shell/PromptService.h"

namespace rpgui {

namespace {

// Indexed by button number. The names also serve as default hints and as part of the buttons'
// object names, so a changed order or spelling shows up in both.
const char* const kButtonNames[kNavButtonCount] = {
    "FIRST",  "PRIOR", "NEXT",  "LAST",  "INSERT", "DELETE", "EDIT",  "POST",  "CANCEL", "REFRESH",
    "LOCATE", "PRINT", "USER1", "USER2", "USER3",  "USER4",  "USER5", "USER6", "USER7",  "USER8"};

// DrawPicture uses fixed coordinates laid out for a 16 by 16 square; another size here would need
// them adapted.
constexpr int kIconSize = 16;

int VisibleCount(TKVButtonSet set) {
    int c = 0;
    for (int i = 0; i < kNavButtonCount; ++i)
        if (set & (TKVButtonSet(1) << i)) ++c;
    return c;
}

// ---- pictures ----------------------------------------------------------------------------

QPolygonF Triangle(double tipX, double baseX, double cy, double half) {
    // The tip may lie on either side of the base, which sets the direction: tip 4 with base 11.5
    // points left, tip 12 with base 4.5 points right.
    return QPolygonF({QPointF(tipX, cy), QPointF(baseX, cy - half), QPointF(baseX, cy + half)});
}

void DrawPicture(QPainter& p, int index, bool enabled) {
    const QColor ink = enabled ? QColor(0x20, 0x20, 0x20) : QColor(0xA0, 0xA0, 0xA0);
    const QColor green = enabled ? QColor(0x1B, 0x8A, 0x2E) : QColor(0xA8, 0xB8, 0xA8);
    const QColor red = enabled ? QColor(0xC6, 0x28, 0x28) : QColor(0xC0, 0xA8, 0xA8);
    const QColor blue = enabled ? QColor(0x1E, 0x5A, 0xB4) : QColor(0xA8, 0xB0, 0xC0);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double c = kIconSize / 2.0;
    auto fill = [&](const QPolygonF& poly, const QColor& col) {
        p.setPen(Qt::NoPen);
        p.setBrush(col);
        p.drawPolygon(poly);
    };
    // Also clears the brush, so a shape that needs a filling sets its brush after this call, as
    // the edit and print pictures do.
    auto pen = [&](const QColor& col, double w) {
        QPen pn(col, w);
        pn.setCapStyle(Qt::RoundCap);
        pn.setJoinStyle(Qt::RoundJoin);
        p.setPen(pn);
        p.setBrush(Qt::NoBrush);
    };
    switch (index) {
        case nbFirst:
            fill(QPolygonF(QRectF(3, 3, 2, 10)), ink);
            fill(Triangle(5.5, 12.5, c, 5), ink);
            break;
        case nbPrior:
            fill(Triangle(4, 11.5, c, 5.5), ink);
            break;
        case nbNext:
            fill(Triangle(12, 4.5, c, 5.5), ink);
            break;
        case nbLast:
            fill(Triangle(10.5, 3.5, c, 5), ink);
            fill(QPolygonF(QRectF(11, 3, 2, 10)), ink);
            break;
        case nbInsert:
            pen(ink, 2.2);
            p.drawLine(QPointF(c, 3), QPointF(c, 13));
            p.drawLine(QPointF(3, c), QPointF(13, c));
            break;
        case nbDelete:
            pen(red, 2.4);
            p.drawLine(QPointF(3, c), QPointF(13, c));
            break;
        case nbEdit: {
            // A pencil from the lower left to the upper right.
            pen(ink, 1.0);
            QPainterPath body;
            body.moveTo(3, 13);
            body.lineTo(4, 10);
            body.lineTo(11, 3);
            body.lineTo(13, 5);
            body.lineTo(6, 12);
            body.closeSubpath();
            p.setBrush(enabled ? QColor(0xF2, 0xC1, 0x4E) : QColor(0xE0, 0xE0, 0xE0));
            p.drawPath(body);
            p.drawLine(QPointF(4, 10), QPointF(6, 12));
            break;
        }
        case nbPost:
            pen(green, 2.4);
            p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
            break;
        case nbCancel:
            pen(red, 2.2);
            p.drawLine(QPointF(4, 4), QPointF(12, 12));
            p.drawLine(QPointF(12, 4), QPointF(4, 12));
            break;
        case nbRefresh: {
            pen(blue, 1.8);
            const QRectF r(3, 3, 10, 10);
            // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three
            // o'clock. The arc starts at 60 degrees and spans 270, which leaves a gap from 330 to
            // 60 degrees on the right.
            p.drawArc(r, 60 * 16, 270 * 16);
            // Arrow head at the open end of the arc (upper right).
            fill(QPolygonF({QPointF(9.2, 1.4), QPointF(13.6, 3.6), QPointF(9.6, 6.6)}), blue);
            break;
        }
        case nbLocate:
            pen(ink, 1.6);
            p.drawEllipse(QRectF(2.5, 2.5, 7.5, 7.5));
            pen(ink, 2.4);
            p.drawLine(QPointF(9.5, 9.5), QPointF(13.5, 13.5));
            break;
        case nbPrint:
            pen(ink, 1.0);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4.5, 1.5, 7, 5));
            p.setBrush(enabled ? QColor(0x90, 0x90, 0x90) : QColor(0xD0, 0xD0, 0xD0));
            // Painted in this order because the parts overlap: the body covers the foot of the
            // upper sheet, and the lower sheet covers the body's bottom edge.
            p.drawRect(QRectF(1.5, 6.5, 13, 5));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4.5, 10.5, 7, 4));
            break;
        default: {
            // User buttons: their number in a rounded box.
            pen(blue, 1.0);
            p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2.5, 2.5);
            QFont f = p.font();
            f.setPixelSize(11);
            f.setBold(true);
            p.setFont(f);
            p.setPen(blue);
            p.drawText(QRectF(0, 0, kIconSize, kIconSize), Qt::AlignCenter,
                       QString::number(index - nbUButton1 + 1));
            break;
        }
    }
}

QPixmap Picture(int index, bool enabled, qreal dpr) {
    // The pixmap holds physical pixels, 32 by 32 at a ratio of 2. With the ratio set on it, the
    // painter still works in the 16-unit coordinates of DrawPicture.
    QPixmap pm(QSize(kIconSize, kIconSize) * dpr);
    pm.setDevicePixelRatio(dpr);
    // A new pixmap has undefined contents, so it is cleared before the painter starts.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    DrawPicture(p, index, enabled);
    return pm;
}

}  // namespace

QString NavButtonName(int index) {
    return index >= 0 && index < kNavButtonCount ? QString::fromLatin1(kButtonNames[index])
                                                 : QString();
}

// Supplies both states at both ratios, so Qt uses the greyed colours of DrawPicture for disabled
// buttons instead of deriving a grey version itself.
QIcon NavButtonIcon(int index) {
    QIcon icon;
    for (qreal dpr : {1.0, 2.0}) {
        icon.addPixmap(Picture(index, true, dpr), QIcon::Normal);
        icon.addPixmap(Picture(index, false, dpr), QIcon::Disabled);
    }
    return icon;
}

// ---- the repeat timer ----------------------------------------------------------------------

namespace {

class TQtRepeatTimer : public TRepeatTimer {
  public:
    TQtRepeatTimer(QObject* owner, std::function<void()> tick) {
        // The owner is the context object of the connection, so Qt drops the connection when the
        // owner is destroyed and the tick cannot reach a dead button.
        QObject::connect(&FTimer, &QTimer::timeout, owner, std::move(tick));
    }
    void Start(int intervalMs) override { FTimer.start(intervalMs); }
    void SetInterval(int intervalMs) override { FTimer.setInterval(intervalMs); }
    void Stop() override { FTimer.stop(); }

  private:
    QTimer FTimer;
};

// Holds the replacement factory inside a function, so it is constructed on first use whatever the
// order of static initialisation. Empty means the Qt timer is used.
RepeatTimerFactory& RepeatTimers() {
    static RepeatTimerFactory factory;
    return factory;
}

std::unique_ptr<TRepeatTimer> MakeRepeatTimer(QObject* owner, std::function<void()> tick) {
    if (RepeatTimers()) return RepeatTimers()(owner, std::move(tick));
    return std::make_unique<TQtRepeatTimer>(owner, std::move(tick));
}

}  // namespace

// Returns the previous factory so that the caller can put it back. A button keeps the timer it
// made at its first repeating press, so a new factory affects buttons that have not made one yet.
RepeatTimerFactory SetRepeatTimerFactory(RepeatTimerFactory factory) {
    return std::exchange(RepeatTimers(), std::move(factory));
}

// ---- the buttons -----------------------------------------------------------------------------

// A speed button of the bar: knows its index, draws the focus mark, and repeats its click
// while held (prior and next).
class TKVNavButton : public QToolButton {
  public:
    TKVNavButton(TKVDBNavigator* nav, int index) : QToolButton(nav), FNav(nav), FIndex(index) {
        // The buttons never take the focus themselves; the bar holds it and remembers which button
        // is marked.
        setFocusPolicy(Qt::NoFocus);
        setToolButtonStyle(Qt::ToolButtonIconOnly);
        setIconSize(QSize(kIconSize, kIconSize));
        setObjectName(QStringLiteral("Button_") + NavButtonName(index));
    }
    // An injected timer is told to stop before it is destroyed along with the button.
    ~TKVNavButton() override { StopRepeat(); }

    bool AutoRepeatFlag = false;

  protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && isEnabled()) {
            // Moves the focus mark before the base class handles the press, so the mark is already
            // on this button when the click arrives.
            FNav->ButtonPressed(FIndex);
            if (AutoRepeatFlag) {
                // Created on the first press that needs it and reused afterwards. Ticks are extra
                // clicks: releasing the mouse over the button still sends the normal one, so a
                // hold with three effective ticks moves four times.
                if (!FRepeat) FRepeat = MakeRepeatTimer(this, [this] { RepeatTick(); });
                FRepeat->Start(TKVDBNavigator::kRepeatDelay);
            }
        }
        QToolButton::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Runs for any mouse button, before the base class emits clicked, so no tick can follow
        // while the click is being handled.
        StopRepeat();
        QToolButton::mouseReleaseEvent(e);
    }
    void paintEvent(QPaintEvent* e) override {
        QToolButton::paintEvent(e);
        // The focus belongs to the bar, so the button asks the bar both whether it has the focus
        // and which button is marked.
        if (!FNav->hasFocus() || FNav->FocusedButton() != FIndex) return;
        QStylePainter p(this);
        QStyleOptionFocusRect o;
        o.initFrom(this);
        o.rect = rect().adjusted(3, 3, -3, -3);
        // Moves the frame by one pixel while the button is pressed, along with the pressed look.
        if (isDown()) o.rect.translate(1, 1);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, o);
    }

  private:
    void StopRepeat() {
        if (FRepeat) FRepeat->Stop();
    }
    void RepeatTick() {
        // The first tick comes after the long delay; from here on the shorter interval applies. It
        // is set before the test below, so a skipped tick switches over too.
        FRepeat->SetInterval(TKVDBNavigator::kRepeatInterval);
        // The timer keeps running, so repeating resumes when the mouse comes back over the button.
        if (!isDown() || !isEnabled()) return;  // held, but no longer under the mouse
        try {
            FNav->ClickButton(TKVNavigateBtn(FIndex));
        } catch (const std::exception& ex) {
            // Ticks bypass the RunGuarded wrapper of the clicked signal, so exceptions are handled
            // here. The timer stops before the report, otherwise a held button could raise the
            // same error again and again.
            StopRepeat();
            ReportException(ex);
        } catch (...) {
            StopRepeat();
            ReportUnknownException();
        }
    }

    TKVDBNavigator* FNav;
    int FIndex;
    std::unique_ptr<TRepeatTimer> FRepeat;
};

// ---- the bar -------------------------------------------------------------------------------

TKVDBNavigator::TKVDBNavigator(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("KVDBNavigator"));
    setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < kNavButtonCount; ++i) {
        auto* b = new TKVNavButton(this, i);
        b->AutoRepeatFlag = i == nbPrior || i == nbNext;
        b->setAutoRaise(FFlat);
        b->setVisible((FVisible >> i) & 1u);
        // RunGuarded wraps the whole click, including user handlers and the data source's own
        // action.
        connect(b, &QToolButton::clicked, this,
                [this, i] { RunGuarded([this, i] { ClickButton(TKVNavigateBtn(i)); }); });
        FButtons[size_t(i)] = b;
    }
    LoadPictures();
    ApplyHints();
    resize(241, 25);
    // Qt delays the resize event of a widget that is not shown yet, so the buttons are placed
    // explicitly here.
    Relayout();
    UpdateButtonStates();
}

TKVDBNavigator::~TKVDBNavigator() = default;

// ---- data source ---------------------------------------------------------------------------

void TKVDBNavigator::SetDataSource(TDataSource* ds) {
    if (FDataSource == ds) return;
    // Cuts the destroyed connection as well; otherwise the end of the old source would clear the
    // pointer to the new one.
    if (FDataSource) disconnect(FDataSource, nullptr, this, nullptr);
    FDataSource = ds;
    if (ds) {
        auto update = [this] { UpdateButtonStates(); };
        connect(ds, &TDataSource::DataChanged, this, update);
        connect(ds, &TDataSource::EditingStateChanged, this, update);
        connect(ds, &TDataSource::ActiveStateChanged, this, update);
        // A data source destroyed first leaves the bar without one.
        connect(ds, &QObject::destroyed, this, [this] {
            // Cleared before the update: when destroyed is emitted, the TDataSource part of the
            // object is already gone and IsActive must not be called on it.
            FDataSource = nullptr;
            UpdateButtonStates();
        });
    }
    UpdateButtonStates();
}

// ---- buttons -------------------------------------------------------------------------------

void TKVDBNavigator::SetVisibleButtons(TKVButtonSet set) {
    // Drops bits above the last button, so that sets differing in those bits alone compare equal
    // and cause no new layout.
    set &= (TKVButtonSet(1) << kNavButtonCount) - 1;
    if (set == FVisible) return;
    FVisible = set;
    for (int i = 0; i < kNavButtonCount; ++i) FButtons[size_t(i)]->setVisible((set >> i) & 1u);
    // The size hints depend on the number of visible buttons, so a surrounding layout has to ask
    // for them again.
    updateGeometry();
    Relayout();
}

// The index is not checked here; it must lie between 0 and kNavButtonCount - 1.
bool TKVDBNavigator::ButtonEnabled(int index) const {
    return FButtons[size_t(index)]->isEnabled();
}

bool TKVDBNavigator::ButtonVisible(int index) const {
    // Reads the chosen set, not the widget's state, so the answer is also right while the bar
    // itself is hidden.
    return (FVisible >> index) & 1u;
}

void TKVDBNavigator::SetGlyph(int index, const QPixmap& pixmap) {
    if (index < 0 || index >= kNavButtonCount) return;
    FGlyphButtons.FGlyphs[size_t(index)] = pixmap.copy();
    LoadPictures();
}

void TKVDBNavigator::SetFlat(bool flat) {
    FFlat = flat;
    // The cast holds because the constructor fills the array with TKVNavButton objects, which
    // derive from QToolButton.
    for (QAbstractButton* b : FButtons) static_cast<QToolButton*>(b)->setAutoRaise(flat);
}

void TKVDBNavigator::LoadPictures() {
    for (int i = 0; i < kNavButtonCount; ++i) {
        // An assigned glyph takes precedence over the built-in picture. It comes as a single
        // pixmap, so Qt derives the disabled look from it.
        QIcon icon = FGlyphButtons.IsEmpty(i) ? NavButtonIcon(i) : QIcon(FGlyphButtons.Glyph(i));
        FButtons[size_t(i)]->setIcon(icon);
    }
}

// ---- hints ---------------------------------------------------------------------------------

QStringList TKVDBNavigator::DefaultHints() {
    QStringList l;
    for (int i = 0; i < kNavButtonCount; ++i) l << NavButtonName(i);
    return l;
}

QStringList TKVDBNavigator::RecordHints() {
    QStringList hints = DefaultHints();
    const QStringList texts = {
        tr("Первая запись"),    tr("Предыдущая запись"),   tr("Следующая запись"),
        tr("Последняя запись"), tr("Новая запись"),        tr("Удалить запись"),
        tr("Изменить запись"),  tr("Сохранить изменения"), tr("Отменить изменения"),
        tr("Обновить"),         tr("Найти запись"),        tr("Печать"),
    };
    // The texts go by position onto the first twelve buttons, FIRST to PRINT. Two user buttons get
    // theirs below; USER3 to USER8 keep their names as hints.
    for (int i = 0; i < texts.size(); ++i) hints[i] = texts[i];
    hints[nbUButton1] = tr("Экспорт в Word");
    hints[nbUButton2] = tr("Экспорт в Excel");
    return hints;
}

void TKVDBNavigator::SetHints(const QStringList& hints) {
    // An empty custom list stands for the defaults, so passing the default names is stored the
    // same way as having set nothing.
    if (hints == DefaultHints())
        FCustomHints.clear();
    else
        FCustomHints = hints;
    ApplyHints();
}

QStringList TKVDBNavigator::Hints() const {
    return FCustomHints.isEmpty() ? DefaultHints() : FCustomHints;
}

QString TKVDBNavigator::ButtonHint(int index) const {
    // Short lists and empty entries fall back to the button name: with {"A", "", "C"} the second
    // button shows PRIOR and the fourth LAST.
    if (index < FCustomHints.size() && !FCustomHints[index].isEmpty()) return FCustomHints[index];
    return NavButtonName(index);
}

void TKVDBNavigator::ApplyHints() {
    for (int i = 0; i < kNavButtonCount; ++i) SetHint(FButtons[size_t(i)], ButtonHint(i));
}

// ---- behaviour -----------------------------------------------------------------------------

void TKVDBNavigator::SetTabStop(bool on) {
    FTabStop = on;
    setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
    // A bar that is no longer a tab stop gives up the focus, or it would go on receiving keys.
    if (!on && hasFocus()) clearFocus();
}

void TKVDBNavigator::SetAligned(bool aligned) {
    FAligned = aligned;
    Relayout();
}

// Null means the button has no event of its own: the four moves, post and cancel. Otherwise the
// pointer leads to a member of this bar, which may still be an empty function, so callers test
// both.
const TKVDBNavigator::TEditEvent* TKVDBNavigator::EventOf(TKVNavigateBtn button) const {
    switch (button) {
        case nbInsert:
            return &OnInsert;
        case nbDelete:
            return &OnDelete;
        case nbEdit:
            return &OnEdit;
        case nbRefresh:
            return &OnRefresh;
        case nbLocate:
            return &OnLocate;
        case nbPrint:
            return &OnPrint;
        case nbUButton1:
            return &OnUserDef1;
        case nbUButton2:
            return &OnUserDef2;
        case nbUButton3:
            return &OnUserDef3;
        case nbUButton4:
            return &OnUserDef4;
        case nbUButton5:
            return &OnUserDef5;
        case nbUButton6:
            return &OnUserDef6;
        case nbUButton7:
            return &OnUserDef7;
        case nbUButton8:
            return &OnUserDef8;
        default:
            return nullptr;
    }
}

void TKVDBNavigator::ClickButton(TKVNavigateBtn button) {
    const TEditEvent* event = EventOf(button);
    const bool replaceable =
        button == nbInsert || button == nbDelete || button == nbEdit || button == nbRefresh;
    // Without a data source the handler is skipped, since it receives the source by reference;
    // BtnClick still runs and reports the click.
    if (event && *event && FDataSource) {
        // Copies: a handler may close the window, or replace itself.
        QPointer<TDataSource> ds = FDataSource;
        TEditEvent handler = *event;
        handler(*this, *ds);
        // With ECleanEnable set, a handler for insert, delete, edit or refresh takes the place of
        // the built-in action, and BeforeAction, the delete question and OnClick are skipped with
        // it. Otherwise the built-in action follows the handler.
        if (replaceable && ECleanEnable) return;
    }
    BtnClick(button);
}

void TKVDBNavigator::BtnClick(TKVNavigateBtn button) {
    TDataSource* ds = FDataSource.data();
    if (ds && ds->IsActive()) {
        // Called before the delete question, so it also runs for a deletion that the user then
        // declines.
        if (BeforeAction) BeforeAction(*this, button);
        switch (button) {
            case nbFirst:
                ds->First();
                break;
            case nbPrior:
                ds->Prior();
                break;
            case nbNext:
                ds->Next();
                break;
            case nbLast:
                ds->Last();
                break;
            case nbInsert:
                ds->Insert();
                break;
            case nbDelete:
                if (!ConfirmDelete || Prompts().AskOkCancel(QStringLiteral("Delete record?"),
                                                            MsgKind::Confirmation, Answer::Cancel))
                    ds->Delete();
                break;
            case nbEdit:
                ds->Edit();
                break;
            case nbPost:
                ds->Post();
                break;
            case nbCancel:
                ds->Cancel();
                break;
            case nbRefresh:
                ds->Refresh();
                break;
            // Locate, print and the user buttons have no built-in action; their work is done in
            // the handler called by ClickButton.
            default:
                break;
        }
    }
    // Reached without an active source and after a declined deletion too, but not when the action
    // above throws.
    if (OnClick) OnClick(*this, button);
}

void TKVDBNavigator::UpdateButtonStates() {
    TDataSource* ds = FDataSource.data();
    const bool up = isEnabled() && ds && ds->IsActive();
    // Starts with all buttons off, which is the final state when the bar is disabled or the source
    // is missing or inactive.
    std::array<bool, kNavButtonCount> on{};
    if (up) {
        const bool bof = ds->IsBof(), eof = ds->IsEof();
        const bool canModify = ds->CanModify();
        const bool editing = ds->IsEditing();
        on[nbFirst] = on[nbPrior] = !bof;
        on[nbNext] = on[nbLast] = !eof;
        // From locate to the last user button, an active source is all that is needed.
        for (int i = nbLocate; i < kNavButtonCount; ++i) on[size_t(i)] = true;
        on[nbRefresh] = true;
        // Under OldMode deletion needs a modifiable source with records; being at both ends at
        // once counts as empty. Without OldMode, CanModify has no influence on any button.
        on[nbDelete] = OldMode ? canModify && !(bof && eof) : true;
        const bool ins = OldMode ? canModify : true;
        on[nbInsert] = ins;
        on[nbEdit] = ins && !editing;
        // Edit and the pair post/cancel exclude each other. Under OldMode, a modifiable source on
        // its first of several records and not being edited has first, prior, post and cancel off
        // and the others on.
        on[nbPost] = on[nbCancel] = ins && editing;
    }
    for (int i = 0; i < kNavButtonCount; ++i) FButtons[size_t(i)]->setEnabled(on[size_t(i)]);
}

void TKVDBNavigator::SetFocusedButton(int index) {
    if (index < 0 || index >= kNavButtonCount || index == FFocusedButton) return;
    const int old = FFocusedButton;
    FFocusedButton = index;
    // Both buttons are repainted: the old one to lose the mark, the new one to draw it.
    FButtons[size_t(old)]->update();
    FButtons[size_t(index)]->update();
}

void TKVDBNavigator::ButtonPressed(int index) {
    // The focus policy accepts the Tab key alone, so a mouse press has to request the focus
    // explicitly.
    if (FTabStop && !hasFocus()) setFocus(Qt::MouseFocusReason);
    SetFocusedButton(index);
}

// ---- layout --------------------------------------------------------------------------------

TKVDBNavigator::TLayout TKVDBNavigator::ComputeLayout(int width, int height, TKVButtonSet visible,
                                                      bool aligned) {
    TLayout l;
    // At least 1, so that an empty set does not divide by zero below.
    const int c = std::max(1, VisibleCount(visible));
    width = std::max(width, c * kMinButtonWidth);
    height = std::max(height, kMinButtonHeight);
    // An unaligned bar gives up the pixels that do not divide evenly: 243 pixels for 10 buttons
    // become 240, and the remainder is 0.
    if (!aligned) width = (width / c) * c;
    const int w = width / c;
    const int r = width - c * w;
    // Spreads the r leftover pixels evenly by carrying an error term. With 10 buttons, an aligned
    // width of 243 and a minimum width of at most 24, w is 24, r is 3 and t starts at 5; t drops
    // below zero at the 2nd, 6th and 9th visible buttons, which become 25 wide. The total is 7 *
    // 24 + 3 * 25 = 243, so the row ends exactly at the right edge.
    int t = c / 2;
    int x = 0;
    for (int i = 0; i < kNavButtonCount; ++i) {
        if (!((visible >> i) & 1u)) {
            // Hidden buttons are parked just beyond the right edge and use up no width.
            l.left[size_t(i)] = width + 1;
            l.buttonWidth[size_t(i)] = w;
            continue;
        }
        int bw = w;
        t -= r;
        if (t < 0) {
            t += c;
            ++bw;
        }
        l.left[size_t(i)] = x;
        l.buttonWidth[size_t(i)] = bw;
        x += bw;
    }
    l.width = width;
    l.height = height;
    return l;
}

void TKVDBNavigator::Relayout() {
    // The resize calls below can come straight back through resizeEvent; the flag ends that nested
    // call, and the outer one places the buttons.
    if (FInLayout) return;
    FInLayout = true;
    const TLayout l = ComputeLayout(width(), height(), FVisible, FAligned);
    // An unaligned bar takes the computed size itself. An aligned one leaves its width to whoever
    // set it and corrects the height alone.
    if (!FAligned && (l.width != width() || l.height != height()))
        resize(l.width, l.height);
    else if (l.height != height())
        resize(width(), l.height);
    for (int i = 0; i < kNavButtonCount; ++i)
        FButtons[size_t(i)]->setGeometry(l.left[size_t(i)], 0, l.buttonWidth[size_t(i)], l.height);
    FInLayout = false;
}

QSize TKVDBNavigator::sizeHint() const {
    const int c = std::max(1, VisibleCount(FVisible));
    // Prefers 24 pixels per visible button, or the minimum width if that is larger.
    return QSize(std::max(c * 24, c * kMinButtonWidth), 25);
}

QSize TKVDBNavigator::minimumSizeHint() const {
    const int c = std::max(1, VisibleCount(FVisible));
    return QSize(c * kMinButtonWidth, kMinButtonHeight);
}

void TKVDBNavigator::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Relayout();
}

// ---- keyboard ------------------------------------------------------------------------------

void TKVDBNavigator::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Space:
            // The key is consumed even when the marked button is disabled, so it does not travel
            // on to the parent.
            if (FButtons[size_t(FFocusedButton)]->isEnabled())
                RunGuarded([this] { ClickButton(TKVNavigateBtn(FFocusedButton)); });
            return;
        case Qt::Key_Left: {
            int n = FFocusedButton;
            if (n > 0) {
                // Steps over hidden buttons: with PRIOR hidden, Left on NEXT marks FIRST. Disabled
                // buttons are not skipped and can carry the mark.
                do {
                    --n;
                } while (n > 0 && !ButtonVisible(n));
            }
            SetFocusedButton(n);
            return;
        }
        case Qt::Key_Right: {
            int n = FFocusedButton;
            if (n < kNavButtonCount - 1) {
                // Mirror of the left step, bounded by the last index.
                do {
                    ++n;
                } while (n < kNavButtonCount - 1 && !ButtonVisible(n));
            }
            SetFocusedButton(n);
            return;
        }
        default:
            QWidget::keyPressEvent(e);
    }
}

void TKVDBNavigator::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    // The mark is drawn by the button but depends on the bar's focus, so the button must be told
    // to repaint; the same holds when the focus leaves.
    FButtons[size_t(FFocusedButton)]->update();
}

void TKVDBNavigator::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    FButtons[size_t(FFocusedButton)]->update();
}

void TKVDBNavigator::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The bar's own enabled state is one of the inputs of UpdateButtonStates, so the buttons are
    // worked out again when it changes.
    if (e->type() == QEvent::EnabledChange) UpdateButtonStates();
}

}  // namespace rpgui
