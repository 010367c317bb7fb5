/*
 * Turns a control's design into a Qt widget owned by its parent. buildControl picks the builder
 * for the kind, which sets what only that kind needs, then applies name, place and focus to the
 * result, whatever its kind.
 */
#include "platform/qt/windows/FormControls.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace ripple::qt {

namespace {

QWidget* buildLabel(const ControlDesign& design, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Plain text: a '<' in the text is a '<', not the start of markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Transparent: the window's background shows through.
    label->setAutoFillBackground(false);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setText(labelText(design.caption));
    return label;
}

QWidget* buildListBox(QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

QWidget* buildButton(const ControlDesign& design, QWidget* parent) {
    auto* button = new QPushButton(
        QString::fromUtf8(design.caption.data(), static_cast<qsizetype>(design.caption.size())), parent);
    // Neither Enter nor Escape presses a button of ours.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

QWidget* buildControl(const ControlDesign& design, QWidget* parent, LogicalDpi dpi) {
    QWidget* control = nullptr;
    // A new kind needs its own case: without one control stays null, and the lines below
    // dereference it.
    switch (design.kind) {
    case ControlKind::Label: control = buildLabel(design, parent); break;
    case ControlKind::ListBox: control = buildListBox(parent); break;
    case ControlKind::Button: control = buildButton(design, parent); break;
    }
    control->setObjectName(QString::fromStdString(design.name));
    control->setGeometry(twipsToPixels(design.place, dpi));
    // Replaces the widget class's own default policy; StrongFocus takes focus by Tab and by click,
    // NoFocus by neither.
    control->setFocusPolicy(design.takesFocus ? Qt::StrongFocus : Qt::NoFocus);
    return control;
}

QString labelText(std::string_view text) {
    // The size is passed because a string_view need not end in a null byte.
    QString result = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Pairs go first: "a\r\nb" becomes "a\nb", whereas replacing lone returns first would give
    // "a\n\nb", with an empty line between.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

} // namespace ripple::qt
