#include "platform/qt/windows/FormWidget.h"

#include "platform/qt/windows/FormControls.h"
#include "platform/qt/windows/HandlerGuard.h"
#include "platform/qt/windows/Twips.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <optional>
#include <string>

namespace ripple::qt {

namespace {

QEvent::Type paintRequestType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QEvent::Type clickRequestType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// The one local file a drag carries, as the file system names it; none for
// several files, a remote one, or anything but files.
std::optional<std::string> droppedFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return std::nullopt;
    const QString path = urls.front().toLocalFile();
    if (path.isEmpty()) return std::nullopt;
    return QFile::encodeName(path).toStdString();
}

} // namespace

// Marks the widget as in use while Qt code of ours runs on it; the last one
// out deletes a widget that was disposed of meanwhile. It cannot delete at
// once: the Qt event that led here is still being delivered to the widget or
// one of its controls, so it leaves that to the event loop.
class FormWidget::Busy {
public:
    explicit Busy(FormWidget& form) : form_(form) { ++form_.busy_; }
    ~Busy() {
        if (--form_.busy_ == 0 && form_.disposed_) form_.deleteLater();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    FormWidget& form_;
};

FormWidget::FormWidget(const WindowDesign& design, std::shared_ptr<const WindowEvents> events)
    : events_(std::move(events)) {
    setObjectName(QString::fromStdString(design.name));
    setWindowTitle(QString::fromStdString(design.caption));
    applyWindowStyle(design);
    buildControls(design);
    // Drops on the controls come here too: none of them takes drops itself.
    setAcceptDrops(static_cast<bool>(events_->fileDrop));
}

FormWidget::~FormWidget() = default;

void FormWidget::applyWindowStyle(const WindowDesign& design) {
    const LogicalDpi dpi = screenLogicalDpi();
    const QSize client(twipsToPixels(design.clientWidthTwips, dpi.x), twipsToPixels(design.clientHeightTwips, dpi.y));

    Qt::WindowFlags flags = Qt::Window;
    if (design.border == BorderStyle::None) {
        flags |= Qt::FramelessWindowHint;
        resize(client);
    } else {
        // A title bar with only the buttons the design asks for; the system
        // menu and the buttons come only with the control box.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (design.controlBox) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (design.minButton) flags |= Qt::WindowMinimizeButtonHint;
            if (design.maxButton) flags |= Qt::WindowMaximizeButtonHint;
        }
        setFixedSize(client);
    }
    setWindowFlags(flags);

    if (design.positionTwips)
        move(twipsToPixels(design.positionTwips->first, dpi.x), twipsToPixels(design.positionTwips->second, dpi.y));
}

void FormWidget::buildControls(const WindowDesign& design) {
    const LogicalDpi dpi = screenLogicalDpi();
    QWidget* previousInTabOrder = nullptr;
    for (const ControlDesign& controlDesign : design.controls) {
        QWidget* control = buildControl(controlDesign, this, dpi);
        controls_.emplace(controlDesign.name, control);

        if (controlDesign.takesFocus) {
            if (previousInTabOrder == nullptr) control->setFocus(); // the window opens with the focus here
            else QWidget::setTabOrder(previousInTabOrder, control);
            previousInTabOrder = control;
        }

        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            const auto handler = events_->controlClick.find(controlDesign.name);
            if (handler != events_->controlClick.end())
                connect(button, &QAbstractButton::clicked, this, [this, h = handler->second] { dispatch(h); });
        }
    }
}

void FormWidget::dispatch(const std::function<void()>& handler) {
    if (disposed_ || !handler) return;
    Busy busy(*this);
    runHandler(handler);
}

void FormWidget::dispose() {
    if (disposed_) return;
    disposed_ = true;
    hide();
    if (busy_ == 0) delete this;
}

QWidget* FormWidget::control(std::string_view name) const {
    const auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second;
}

bool FormWidget::event(QEvent* event) {
    if (event->type() == paintRequestType()) {
        paintRequested_ = false;
        dispatch(events_->paint);
        return true;
    }
    if (event->type() == clickRequestType()) {
        dispatch(events_->click);
        return true;
    }
    return QWidget::event(event);
}

void FormWidget::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    requestPaint();
}

void FormWidget::requestPaint() {
    // Many paints before the next pump pass make one paint request.
    if (!events_->paint || disposed_ || paintRequested_) return;
    paintRequested_ = true;
    QCoreApplication::postEvent(this, new QEvent(paintRequestType()));
}

void FormWidget::requestClick() {
    if (events_->click && !disposed_) QCoreApplication::postEvent(this, new QEvent(clickRequestType()));
}

void FormWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    dispatch(events_->click);
}

void FormWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (events_->fileDrop && !disposed_ && droppedFile(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void FormWidget::dropEvent(QDropEvent* event) {
    const std::optional<std::string> path = droppedFile(event->mimeData());
    if (!path || !events_->fileDrop) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    dispatch([this, &path] { events_->fileDrop(*path); });
}

void FormWidget::closeEvent(QCloseEvent* event) {
    event->accept();
    if (disposed_) return;
    Busy busy(*this);
    runHandler(onClosedByPlatform);
}

} // namespace ripple::qt
