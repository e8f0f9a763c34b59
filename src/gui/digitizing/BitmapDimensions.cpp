/*
 * Asks for a width and a height in two spin boxes and ends with mrOk or mrCancel. It changes no
 * picture itself: the caller runs ShowModal and, on mrOk, reads WidthEdit and HeightEdit directly.
 */
#include "gui/digitizing/BitmapDimensions.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/digitizing/ImageWindowRules.h"
#include "gui/shell/QtText.h"

namespace rpgui {

namespace {

QSpinBox* MakeSideEdit(QWidget* parent, const QString& name, int value) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    // The range must come before the value: a new QSpinBox allows 0 to 99, so a width of 640 set
    // first would be cut to 99. A side above kMaxSide is shown as kMaxSide.
    s->setRange(1, TFBitmapDimensions::kMaxSide);
    s->setValue(value);
    return s;
}

}  // namespace

TFBitmapDimensions::TFBitmapDimensions(int width, int height, QWidget* parent)
    : TKVFormCommon(parent) {
    setWindowTitle(ToQString(rp::graphwin::kDimensionsTitle));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    auto* form = new QFormLayout;
    WidthEdit = MakeSideEdit(body, QStringLiteral("WidthEdit"), width);
    HeightEdit = MakeSideEdit(body, QStringLiteral("HeightEdit"), height);
    auto* wl = new QLabel(ToQString(rp::graphwin::kDimensionsWidth), body);
    wl->setBuddy(WidthEdit);
    auto* hl = new QLabel(ToQString(rp::graphwin::kDimensionsHeight), body);
    hl->setBuddy(HeightEdit);
    form->addRow(wl, WidthEdit);
    form->addRow(hl, HeightEdit);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), body);
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("Отмена"), body);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    SetCentralWidget(body);
    // The buttons have no click handlers here; their results are what ShowModal returns to the
    // caller.
    SetButtonResult(ok, mrOk);
    SetButtonResult(cancel, mrCancel);
}

}  // namespace rpgui
