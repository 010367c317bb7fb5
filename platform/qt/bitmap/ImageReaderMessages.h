#pragma once

// Collects what Qt's image readers, and the libraries under them, report
// while a picture is read on this thread. Left alone they print their own
// lines on the standard error (several for one broken file, none of which
// names the file); collected, a failure can give their reason in its one
// line, and a picture that loads despite a warning loads quietly.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <string>
#include <vector>

namespace ripple::qt {

class ImageReaderMessages {
public:
    // From here on, messages from this thread are collected; messages from
    // other threads still go to the handler that was in place.
    ImageReaderMessages();
    // Stops collecting. Once no thread collects any more, the handler that
    // was in place before is back.
    ~ImageReaderMessages();
    ImageReaderMessages(const ImageReaderMessages&) = delete;
    ImageReaderMessages& operator=(const ImageReaderMessages&) = delete;

    // The messages collected so far, each once, in one line ("; " between
    // them); empty if there were none.
    std::string reason() const;
    // The warnings and errors of one logging category (a reader plug-in's),
    // in the order they came, each once.
    QStringList warningsOf(const char* category) const;

    // For the handler.
    void add(QtMsgType type, const char* category, const QString& message);

private:
    struct Message {
        bool warning; // a warning or an error, not a debug or an informational message
        QByteArray category;
        QString text;
    };

    std::vector<Message> messages_;
    ImageReaderMessages* outer_;
};

} // namespace ripple::qt
