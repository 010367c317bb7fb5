/*
 * Builds the Qt widget for one control of a form and prepares text for labels. buildControl picks
 * the builder by kind, then applies what the kinds share: name, place and focus. Each widget is
 * created under parent, which owns and deletes it.
 */
#include "platform/qt/FormControls.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace ripple::qt {

namespace {

QWidget* buildLabel(const ControlSpec& spec, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Plain text: a '<' in the text is a '<', not the start of markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Transparent: the window's background shows through.
    label->setAutoFillBackground(false);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setText(labelText(spec.caption));
    return label;
}

QWidget* buildListBox(QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

QWidget* buildButton(const ControlSpec& spec, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(spec.caption.data(), static_cast<qsizetype>(spec.caption.size())),
                                   parent);
    // Neither Enter nor Escape presses a button of ours.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

QWidget* buildControl(const ControlSpec& spec, QWidget* parent, LogicalDpi dpi) {
    QWidget* control = nullptr;
    // Each kind needs a case here: if none matched, control would stay null and the calls below
    // would go through a null pointer.
    switch (spec.kind) {
    case ControlKind::Label: control = buildLabel(spec, parent); break;
    case ControlKind::ListBox: control = buildListBox(parent); break;
    case ControlKind::Button: control = buildButton(spec, parent); break;
    }
    control->setObjectName(QString::fromStdString(spec.name));
    control->setGeometry(twipsToPixels(spec.place, dpi));
    // StrongFocus takes the focus by Tab and by click; NoFocus refuses both.
    control->setFocusPolicy(spec.takesFocus ? Qt::StrongFocus : Qt::NoFocus);
    return control;
}

QString labelText(std::string_view text) {
    QString result = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // The pairs go first: if single carriage returns were replaced before them, "\r\n" would turn
    // into two line breaks.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

} // namespace ripple::qt
