// A file dropped on a window, as the window system delivers the drop: on the
// window or on any of its controls (the list box, say), the window's drop
// handler gets the one local file's path as the file system names it; a drop
// of anything else, and any drop on a window without a handler, is refused.

#include "WindowTestSupport.h"

#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>
#include <QWindow>
#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ripple::qt {
namespace {

class FileDropTest : public ::testing::Test {
protected:
    void makeTheWindow(bool takesDrops) {
        WindowEvents events;
        if (takesDrops) events.fileDrop = [this](const std::string& path) { dropped.push_back(path); };
        window = test::makeWindow(test::optionsLikeDesign(), std::move(events));
        window->show();
    }

    // Drags data over the window at `at` (in the window's coordinates), then
    // drops it there; whether the window took the drag, and the drop.
    struct Outcome {
        bool dragAccepted;
        bool dropAccepted;
    };
    Outcome dragAndDrop(std::function<void(QMimeData&)> fill, QPoint at) {
        QWindow* platformWindow = window->widget()->windowHandle();
        EXPECT_NE(platformWindow, nullptr);
        QMimeData data;
        fill(data);
        const QPlatformDragQtResponse drag =
            QWindowSystemInterface::handleDrag(platformWindow, &data, at, Qt::CopyAction, Qt::LeftButton, {});
        const QPlatformDropQtResponse drop =
            QWindowSystemInterface::handleDrop(platformWindow, &data, at, Qt::CopyAction, Qt::LeftButton, {});
        return {drag.isAccepted(), drop.isAccepted()};
    }
    QPoint middleOf(const char* control) const {
        const QWidget* c = window->widget()->control(control);
        return c->mapTo(window->widget(), c->rect().center());
    }
    static std::function<void(QMimeData&)> files(const QList<QUrl>& urls) {
        return [urls](QMimeData& data) { data.setUrls(urls); };
    }

    QtRuntime runtime{nullptr};
    std::shared_ptr<QtWindow> window;
    std::vector<std::string> dropped;
};

TEST_F(FileDropTest, OneLocalFileReachesTheHandlerOnTheWindowAndOnItsControls) {
    makeTheWindow(true);
    // Table: the file's name, and where it is dropped.
    const QString names[] = {QStringLiteral("/srv/pictures/sea side.png"), QStringLiteral("/srv/Pictures/Größe é.jpg")};
    for (const QString& name : names) {
        for (const QPoint at : {middleOf("List1"), middleOf("Label1"), QPoint(2, 2)}) {
            dropped.clear();
            const Outcome outcome = dragAndDrop(files({QUrl::fromLocalFile(name)}), at);
            EXPECT_TRUE(outcome.dragAccepted && outcome.dropAccepted) << name.toStdString();
            // As the file system names it: the local 8-bit encoding.
            EXPECT_EQ(dropped, std::vector<std::string>{QFile::encodeName(name).toStdString()});
        }
    }
}

TEST_F(FileDropTest, AnythingButOneLocalFileIsRefused) {
    makeTheWindow(true);
    const std::function<void(QMimeData&)> cases[] = {
        files({QUrl::fromLocalFile("/a.png"), QUrl::fromLocalFile("/b.png")}),
        files({QUrl(QStringLiteral("https://example.invalid/photo.png"))}),
        [](QMimeData& data) { data.setText(QStringLiteral("/srv/photo.png")); },
    };
    for (const auto& fill : cases) {
        const Outcome outcome = dragAndDrop(fill, middleOf("List1"));
        EXPECT_FALSE(outcome.dragAccepted);
        EXPECT_FALSE(outcome.dropAccepted);
    }
    EXPECT_TRUE(dropped.empty());
}

TEST_F(FileDropTest, AWindowWithoutADropHandlerTakesNoDrops) {
    makeTheWindow(false);
    EXPECT_FALSE(window->widget()->acceptDrops());
    const Outcome outcome = dragAndDrop(files({QUrl::fromLocalFile("/srv/photo.png")}), QPoint(2, 2));
    EXPECT_FALSE(outcome.dragAccepted || outcome.dropAccepted);
}

} // namespace
} // namespace ripple::qt
